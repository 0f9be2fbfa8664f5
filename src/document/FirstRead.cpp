#include "document/FirstRead.h"

#include "document/FileReading.h"
#include "document/HeldBudget.h"
#include "source/Follower.h"
#include "source/LocalSource.h"
#include "textstore/HeldEstimate.h"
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
// One append of the first read: the store indexes (and may compress) each as it arrives, so
// that what is held stays near what the budget allows while the read goes on.
constexpr std::int64_t APPEND_PIECE = std::int64_t { 64 } << 20;
// The least of a piece near the store's limit of lines.
constexpr std::int64_t LEAST_PIECE = std::int64_t { 1 } << 20;
// The file's end that tells how much its text costs to hold.
constexpr std::int64_t SAMPLE_BYTES = std::int64_t { 1 } << 20;
// The file's own last bytes kept for the follower, which samples them to tell a rewrite.
constexpr std::int64_t LAST_BYTES_KEPT = 4096;
} // namespace

CFirstRead::CFirstRead(QByteArray nativePath, QString displayPath, std::int64_t budget,
    std::int64_t maxLines, SLogDecoding decoding, std::function<void()> finished)
    : m_nativePath(std::move(nativePath))
    , m_displayPath(std::move(displayPath))
    , m_budget(budget)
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
    // A file whose text cannot all fit the budget is held from its end: from the first line
    // boundary within the first half of what is planned to fit.
    if (FileLength == 0)
        return ReadWhole(fd);
    const std::int64_t planned = PlannedText(fd);
    if (planned < 0)
        return false;
    std::int64_t start = 0;
    if (FileLength > planned) {
        start = FindLineStart(fd, FileLength - planned, planned / 2);
        if (start < 0)
            return false;
    }
    start = StartPastMark(fd, start);
    if (start < 0)
        return false;
    // The skipped head is counted after the read: both make the progress.
    m_total.store(FileLength, std::memory_order_relaxed);
    const std::int64_t end = FileLength;
    FileLength = start;
    m_store.DroppedBytes = start - m_markLength;
    // Read in pieces, each its own append, straight into the store: there is no second copy
    // of the file, and what the store does with older text it can do as the read goes.
    while (FileLength < end) {
        if (!KeepLineRoom())
            return false;
        // Each byte may end a line; the first byte of an empty store also starts one.
        const std::int64_t lineRoom = CTextStore::MAX_LINES - std::max(m_store.LineCount, 1);
        const std::int64_t appended
            = AppendPiece(fd, std::min({ APPEND_PIECE, end - FileLength, lineRoom }));
        if (appended < 0 || !KeepWithinLimits())
            return false;
        if (appended == 0)
            break; // cancelled, or the file shrank under the read: what arrived is what there is
    }
    FadeAsOneAppend();
    if (start == 0 || m_cancel.load(std::memory_order_relaxed))
        return true;
    std::int64_t counted = m_done.load(std::memory_order_relaxed);
    const std::int64_t lines = CountTerminatorsBefore(
        fd, start, m_store.LineTerminator(), [this, &counted](std::int64_t piece) {
            counted += piece;
            m_done.store(counted, std::memory_order_relaxed);
            return !m_cancel.load(std::memory_order_relaxed);
        });
    if (lines < 0)
        return m_cancel.load(std::memory_order_relaxed);
    m_store.DroppedLines += lines;
    return true;
}

std::int64_t CFirstRead::PlannedText(int fd) const
{
    if (FileLength <= m_budget)
        return FileLength;
    const std::int64_t sampled = std::min(SAMPLE_BYTES, FileLength);
    std::string sample(static_cast<std::size_t>(sampled), '\0');
    const std::int64_t got = ReadAt(fd, sample.data(), sampled, FileLength - sampled);
    if (got < 0)
        return -1;
    sample.resize(static_cast<std::size_t>(got));
    return TextToReadWithinBudget(m_budget, textstore::HeldPerTextByte(sample));
}

std::int64_t CFirstRead::AppendPiece(int fd, std::int64_t n)
{
    char* room = m_store.ReserveAppend(static_cast<std::int32_t>(n));
    if (room == nullptr) {
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(ENOMEM));
        return -1;
    }
    std::int64_t done = 0;
    while (done < n && !m_cancel.load(std::memory_order_relaxed)) {
        const std::int64_t got
            = ReadAt(fd, room + done, std::min(READ_PIECE, n - done), FileLength + done);
        if (got < 0) {
            m_store.CancelAppend();
            return -1;
        }
        if (got == 0)
            break;
        done += got;
        m_done.fetch_add(got, std::memory_order_relaxed);
    }
    if (done == 0 || m_cancel.load(std::memory_order_relaxed)) {
        m_store.CancelAppend();
        return 0;
    }
    m_readChanges = m_readChanges || m_intake.Changes(room, done);
    if (!m_store.CommitAppend(static_cast<std::int32_t>(done))) {
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(ENOMEM));
        return -1;
    }
    FileLength += done;
    return done;
}

bool CFirstRead::KeepLineRoom()
{
    // Next to the store's own limit of lines, the oldest quarter goes: the next piece may not
    // be too small to read at speed.
    if (m_store.LineCount + LEAST_PIECE <= CTextStore::MAX_LINES)
        return true;
    return KeepFrom(m_store.LineStart(m_store.LineCount / 4));
}

bool CFirstRead::KeepWithinLimits()
{
    if (m_store.LineCount > m_maxLines
        && !KeepFrom(m_store.LineStart(m_store.LineCount - static_cast<std::int32_t>(m_maxLines))))
        return false;
    const std::int64_t text = m_store.TextSize();
    const std::int64_t within = TextWithinBudget(m_budget, m_store.HeldBytes(), text);
    return text <= within || KeepLast(within);
}

bool CFirstRead::KeepLast(std::int64_t kept)
{
    const std::int64_t cut = m_store.TextSize() - kept;
    const std::int32_t next = m_store.LineStartingAtOrBefore(cut) + 1;
    // No boundary within half of what is kept: the text starts mid-line rather than hold less.
    if (m_store.LineStart(next - 1) == cut || next >= m_store.LineCount
        || m_store.LineStart(next) - cut > kept / 2)
        return KeepFrom(cut);
    return KeepFrom(m_store.LineStart(next));
}

bool CFirstRead::KeepFrom(std::int64_t cut)
{
    // Text of two-byte units is cut on a character.
    if ((m_store.DroppedBytes + cut) % m_intake.UnitBytes() != 0)
        ++cut;
    const std::int32_t line = m_store.LineStartingAtOrBefore(cut);
    if (line >= 0 && m_store.LineStart(line) == cut) {
        m_store.DropOldest(static_cast<std::int32_t>(cut));
        return true;
    }
    CTextStore kept;
    kept.DroppedBytes = m_store.DroppedBytes + cut;
    kept.DroppedLines = m_store.DroppedLines + std::max(line, 0);
    kept.PresetTerminator(m_store.LineTerminator());
    const std::string_view text = m_store.TextRange(cut, m_store.TextSize() - cut);
    if (!text.empty() && !kept.Append(text.data(), static_cast<std::int32_t>(text.size()))) {
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(ENOMEM));
        return false;
    }
    m_store.Swap(kept);
    return true;
}

void CFirstRead::FadeAsOneAppend()
{
    if (m_store.FadeSlotCount <= 1)
        return;
    // No tick has come yet: every slot counts down from where the first one does.
    std::int32_t countdown = 0;
    for (std::unique_ptr<FadeSlot>& slot : m_store.FadeSlots) {
        if (slot)
            countdown = std::max(countdown, slot->Countdown);
        slot.reset();
    }
    m_store.FadeSlots[0] = std::make_unique<FadeSlot>(
        FadeSlot { countdown, 0, static_cast<std::int32_t>(m_store.TextSize() - 1) });
    m_store.FadeSlotCount = 1;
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
    const std::int64_t within = TextWithinBudget(m_budget, m_store.HeldBytes(), length);
    const std::string_view held = m_store.TextRange(0, length);
    std::string text;
    m_intake.Take(held.data(), length, m_store.DroppedBytes, text);
    CTextStore converted;
    converted.DroppedBytes = m_store.DroppedBytes;
    converted.DroppedLines = m_store.DroppedLines;
    if (std::ssize(text) > within) {
        // Decoded text is longer than its bytes: its oldest lines go as past the budget.
        const std::size_t cut = text.find('\n', text.size() - static_cast<std::size_t>(within)) + 1;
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
