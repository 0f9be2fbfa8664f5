#include "document/FirstRead.h"

#include "document/FileReading.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <utility>

namespace {

// Pieces of the first read: small enough that a cancel is noticed at once and progress moves,
// large enough that a page-cached file reads at memory speed.
constexpr std::int64_t READ_PIECE = std::int64_t { 8 } << 20;
constexpr std::size_t HUGE_PAGE = std::size_t { 2 } << 20;

// The terminator a store learns from the text: the first line break, a CR LF as one.
int LearnTerminator(const char* text, std::int64_t length, char* bytes)
{
    for (std::int64_t i = 0; i < length; ++i) {
        const char byte = text[i];
        if (byte != '\n' && byte != '\r' && byte != '\f')
            continue;
        bytes[0] = byte;
        if (byte == '\r' && i + 1 < length && text[i + 1] == '\n') {
            bytes[1] = '\n';
            return 2;
        }
        return 1;
    }
    return 0;
}

} // namespace

CFirstRead::CFirstRead(
    QByteArray nativePath, QString displayPath, std::int64_t cap, std::function<void()> finished)
    : m_nativePath(std::move(nativePath))
    , m_displayPath(std::move(displayPath))
    , m_cap(cap)
    , m_onFinished(std::move(finished))
{
    m_worker = std::thread([this] { Run(); });
}

CFirstRead::~CFirstRead()
{
    Cancel();
    if (m_worker.joinable())
        m_worker.join();
    if (m_text != nullptr)
        ::munmap(m_text, m_mapped);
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
    const FileDescriptor file = OpenForReading(m_nativePath);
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
        if (!ReadText(file.Get()) && Error.isEmpty())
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
    m_start = 0;
    if (FileLength > m_cap) {
        m_start = FindLineStart(fd, FileLength - m_cap, m_cap / 2);
        if (m_start < 0)
            return false;
    }
    const std::int64_t n = FileLength - m_start;
    m_total.store(n, std::memory_order_relaxed);
    if (n == 0)
        return true;
    // The text may be large: one block of huge pages where the kernel offers them, since
    // faulting in 4 KiB pages one by one costs more than the read itself.
    m_mapped = (static_cast<std::size_t>(n) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* block
        = ::mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        m_mapped = 0;
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(ENOMEM));
        return false;
    }
    ::madvise(block, m_mapped, MADV_HUGEPAGE);
    m_text = static_cast<char*>(block);

    std::int64_t done = 0;
    while (done < n) {
        if (m_cancel.load(std::memory_order_relaxed))
            return true;
        const std::int64_t got
            = ReadAt(fd, m_text + done, std::min(READ_PIECE, n - done), m_start + done);
        if (got < 0)
            return false;
        if (got == 0)
            break; // the file shrank under the read: what arrived is what there is
        done += got;
        m_done.store(done, std::memory_order_relaxed);
    }
    FileLength = m_start + done;

    if (m_start > 0) {
        char terminator[2] = {};
        const int length = LearnTerminator(m_text, done, terminator);
        m_droppedLines = CountTerminatorsBefore(fd, m_start, terminator, length);
        if (m_droppedLines < 0)
            return false;
    }
    return true;
}

bool CFirstRead::TakeInto(CTextStore& store)
{
    if (!Error.isEmpty())
        return false;
    const std::int64_t n = FileLength - m_start;
    if (n > 0 && !store.Append(m_text, static_cast<std::int32_t>(n))) {
        Error = QStringLiteral("Cannot read %1: %2.").arg(m_displayPath, SystemReason(ENOMEM));
        return false;
    }
    store.DroppedBytes = m_start;
    store.DroppedLines = m_droppedLines;
    if (m_text != nullptr) {
        ::munmap(m_text, m_mapped);
        m_text = nullptr;
    }
    return true;
}
