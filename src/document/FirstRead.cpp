#include "document/FirstRead.h"

#include "document/FileReading.h"
#include "source/Follower.h"
#include "source/LocalSource.h"
#include "textstore/LineBreaks.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Pieces of the first read: small enough that a cancel is noticed at once and progress moves,
// large enough that a page-cached file reads at memory speed.
constexpr std::int64_t READ_PIECE = std::int64_t { 8 } << 20;
// The file's own last bytes kept for the follower, which samples them to tell a rewrite.
constexpr std::int64_t LAST_BYTES_KEPT = 4096;
} // namespace

CFirstRead::CFirstRead(QByteArray nativePath, QString displayPath, std::int64_t cap,
    std::int64_t maxLines, SLogDecoding decoding, std::function<void()> finished)
    : m_nativePath(std::move(nativePath))
    , m_displayPath(std::move(displayPath))
    , m_cap(cap)
    , m_maxLines(maxLines)
    , m_onFinished(std::move(finished))
    , m_intake(std::move(decoding))
{
    m_worker = std::thread([this] { Run(); });
}

CFirstRead::~CFirstRead()
{
    Cancel();
    if (m_worker.joinable())
        m_worker.join();
}

bool CFirstRead::WaitFor(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_ended.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return Finished(); });
}

int CFirstRead::Percent() const
{
    const std::int64_t total = m_total.load(std::memory_order_relaxed);
    if (total <= 0)
        return 0;
    return static_cast<int>(m_done.load(std::memory_order_relaxed) * 100 / total);
}

void CFirstRead::Run()
{
    m_file = OpenForReading(m_nativePath);
    const FileDescriptor& file = m_file;
    struct stat info = {};
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0)
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(errno));
    else if (!S_ISREG(info.st_mode))
        Error = QStringLiteral("Cannot read %1: Not a regular file.").arg(m_displayPath);
    else {
        FileLength = info.st_size;
        Device = info.st_dev;
        Inode = info.st_ino;
        Modified = info.st_mtim.tv_sec;
        if (!(ReadText(file.Get()) && ConvertText()) && Error.isEmpty())
            Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(errno));
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished.store(true, std::memory_order_release);
    }
    m_ended.notify_all();
    if (m_onFinished)
        m_onFinished();
}

bool CFirstRead::ReadText(int fd)
{
    // A file larger than the cap is held from its end: the last part that fits, starting at
    // the first line boundary within its first half.
    if (FileLength == 0)
        return ReadWhole(fd);
    std::int64_t start = 0;
    if (FileLength > m_cap) {
        start = FindLineStart(fd, FileLength - m_cap, m_cap / 2);
        if (start < 0)
            return false;
    }
    start = StartPastMark(fd, start);
    if (start < 0)
        return false;
    const std::int64_t n = FileLength - start;
    // The skipped head is counted after the read: both make the progress.
    m_total.store(FileLength, std::memory_order_relaxed);
    FileLength = start;
    m_store.DroppedBytes = start - m_markLength;
    if (n == 0)
        return true;
    // Read straight into the store's block: there is no second copy of the file.
    char* room = m_store.ReserveAppend(static_cast<std::int32_t>(n));
    if (room == nullptr) {
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(ENOMEM));
        return false;
    }
    std::int64_t done = 0;
    while (done < n) {
        if (m_cancel.load(std::memory_order_relaxed))
            return true;
        const std::int64_t got
            = ReadAt(fd, room + done, std::min(READ_PIECE, n - done), start + done);
        if (got < 0)
            return false;
        if (got == 0)
            break; // the file shrank under the read: what arrived is what there is
        done += got;
        m_done.store(done, std::memory_order_relaxed);
    }
    if (done == 0) {
        m_store.CancelAppend();
        return true;
    }
    // Of a log with more lines than are held, only its last lines are: what goes before them
    // is skipped like the head of a file larger than the cap.
    if (const std::int64_t skipped = LinesPastTheMost(room, done); skipped > 0) {
        std::memmove(room, room + skipped, static_cast<std::size_t>(done - skipped));
        done -= skipped;
        start += skipped;
        m_store.DroppedBytes = start - m_markLength;
    }
    m_readChanges = m_intake.Changes(room, done);
    if (!m_store.CommitAppend(static_cast<std::int32_t>(done))) {
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(ENOMEM));
        return false;
    }
    FileLength = start + done;
    if (start > 0) {
        // What the store learned from the text it was just given.
        const textstore::Terminator terminator = m_store.LineTerminator();
        std::int64_t counted = done;
        const std::int64_t lines
            = CountTerminatorsBefore(fd, start, terminator, [this, &counted](std::int64_t piece) {
                  counted += piece;
                  m_done.store(counted, std::memory_order_relaxed);
                  return !m_cancel.load(std::memory_order_relaxed);
              });
        if (lines < 0)
            return m_cancel.load(std::memory_order_relaxed);
        m_store.DroppedLines = lines;
    }
    return true;
}

std::int64_t CFirstRead::LinesPastTheMost(const char* room, std::int64_t read) const
{
    const textstore::Terminator terminator
        = textstore::LearnTerminator(room, static_cast<std::size_t>(read));
    return static_cast<std::int64_t>(
        textstore::StartOfLastLines(room, static_cast<std::size_t>(read), terminator, m_maxLines));
}

bool CFirstRead::ReadWhole(int fd)
{
    // The descriptor stays this read's, to be handed over: the source reads through a copy.
    const int copy = ::dup(fd);
    if (copy < 0)
        return false;
    const std::unique_ptr<CLocalSource> file = CLocalSource::Adopt(copy);
    std::string text;
    std::string error;
    bool lost = false;
    if (!ReadWholeFile(*file, text, error, lost))
        return false;
    if (text.empty())
        return true;
    LastBytes = text;
    m_readChanges = m_intake.Changes(text.data(), std::ssize(text));
    if (!m_store.Append(text.data(), static_cast<std::int32_t>(text.size()))) {
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(ENOMEM));
        return false;
    }
    FileLength = std::ssize(text);
    LengthUnknown = true;
    return true;
}

std::int64_t CFirstRead::StartPastMark(int fd, std::int64_t start)
{
    char head[3];
    const std::int64_t got = ReadAt(fd, head, std::min<std::int64_t>(3, FileLength), 0);
    if (got < 0)
        return -1;
    m_markLength = m_intake.ReadMark(head, got);
    start = std::max(start, m_markLength);
    if ((start - m_markLength) % m_intake.UnitBytes() != 0)
        ++start;
    return std::min(start, FileLength);
}

bool CFirstRead::ConvertText()
{
    const std::int64_t length = m_store.TextSize();
    if (LastBytes.empty()) {
        const std::int64_t kept = std::min(length, LAST_BYTES_KEPT);
        LastBytes = m_store.TextRange(length - kept, kept);
    }
    if (!m_readChanges || m_cancel.load(std::memory_order_relaxed))
        return true;
    const std::string_view held = m_store.TextRange(0, length);
    std::string text;
    m_intake.Take(held.data(), length, m_store.DroppedBytes, text);
    CTextStore converted;
    converted.DroppedBytes = m_store.DroppedBytes;
    converted.DroppedLines = m_store.DroppedLines;
    if (std::ssize(text) > m_cap) {
        // Decoded text is longer than its bytes: its oldest lines go as past the cap.
        const std::size_t cut = text.find('\n', text.size() - static_cast<std::size_t>(m_cap)) + 1;
        converted.DroppedBytes += static_cast<std::int64_t>(cut);
        converted.DroppedLines
            += std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut), '\n');
        text.erase(0, cut);
    }
    if (!text.empty() && !converted.Append(text.data(), static_cast<std::int32_t>(text.size()))) {
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(ENOMEM));
        return false;
    }
    m_store.Swap(converted);
    return true;
}

bool CFirstRead::TakeInto(CTextStore& store)
{
    if (!Error.isEmpty())
        return false;
    store.Swap(m_store);
    return true;
}
