#include "document/SkimtrailDoc.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool g_bReading = false;

namespace {

// Holds g_bReading for the life of one read, so that every way out clears it.
class ReadingGuard
{
public:
    ReadingGuard() { g_bReading = true; }
    ~ReadingGuard() { g_bReading = false; }
    ReadingGuard(const ReadingGuard&) = delete;
    ReadingGuard& operator=(const ReadingGuard&) = delete;
};

// A file descriptor, closed when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The buffer of one poll, left uninitialised. A whole log is read into it when it is opened,
// so a large one asks for huge pages: faulting in 4 KiB pages one by one costs more than the
// read itself.
class ReadBuffer
{
public:
    explicit ReadBuffer(std::size_t size)
        : m_mappedSize(size < HUGE_PAGE ? 0 : (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE)
    {
        if (m_mappedSize == 0) {
            m_data = new (std::nothrow) char[size];
            return;
        }
        void* block = ::mmap(
            nullptr, m_mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return;
        ::madvise(block, m_mappedSize, MADV_HUGEPAGE);
        m_data = static_cast<char*>(block);
    }
    ~ReadBuffer()
    {
        if (m_mappedSize == 0)
            delete[] m_data;
        else if (m_data != nullptr)
            ::munmap(m_data, m_mappedSize);
    }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;

    // Null when the memory could not be had.
    char* Data() const { return m_data; }

private:
    static constexpr std::size_t HUGE_PAGE = std::size_t { 2 } << 20;

    std::size_t m_mappedSize;
    char* m_data = nullptr;
};

// Whatever sits at the path (a FIFO, a device), opening it must neither block nor make it
// our controlling terminal.
FileDescriptor OpenForReading(const QString& path)
{
    return FileDescriptor(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
}

// Reads up to n bytes from offset on; the count delivered (fewer when the file ends first), or
// -1 on an error. An interrupted read is simply resumed.
std::int64_t ReadAt(int fd, char* buffer, std::int64_t n, std::int64_t offset)
{
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, buffer + done, static_cast<std::size_t>(n - done),
            static_cast<off_t>(offset + done));
        if (got > 0)
            done += got;
        else if (got == 0)
            break;
        else if (errno != EINTR)
            return -1;
    }
    return done;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

CSkimtrailDoc::CSkimtrailDoc(QObject* parent)
    : QObject(parent)
{
}

bool CSkimtrailDoc::OnOpenDocument(const QString& path)
{
    OpenError = CheckReadable(path);
    if (!OpenError.isEmpty())
        return false;
    FilePath = path;
    BytesRead = 0;
    m_fileRead.reset();
    m_fileGone = false;
    ReadAppended();
    // The title a freshly opened document has until its view writes the caption. The shell
    // adds the path to the recent-file list once this returns true.
    SetTitle(QFileInfo(path).fileName());
    return true;
}

QString CSkimtrailDoc::CheckReadable(const QString& path)
{
    // The type is asked of the path before anything is opened: opening a device may already
    // do something to it.
    struct stat info = {};
    QString reason;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        reason = SystemReason(errno);
    else if (S_ISDIR(info.st_mode))
        reason = SystemReason(EISDIR);
    else if (!S_ISREG(info.st_mode))
        reason = QStringLiteral("Not a regular file");
    else if (info.st_size > CTextStore::MAX_TEXT_LENGTH)
        reason = QStringLiteral("Too large (2 GiB or more)");
    else if (const FileDescriptor file = OpenForReading(path); !file.IsOpen())
        reason = SystemReason(errno);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Cannot open %1: %2.").arg(path, reason);
}

class CSkimtrailDoc::CStoreChange
{
public:
    explicit CStoreChange(CSkimtrailDoc& document)
        : m_document(document)
        , m_lines(document.Store.LineCount)
        , m_dropped(document.Store.DroppedLines)
    {
        Q_EMIT m_document.StoreChanging();
    }
    ~CStoreChange()
    {
        const CTextStore& store = m_document.Store;
        // The line that was last may have grown; the lines dropped moved the rest down.
        const std::int64_t first = m_lines - 1 - (store.DroppedLines - m_dropped);
        Q_EMIT m_document.LinesChanged(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(first, 0, store.LineCount)),
            store.LineCount);
    }
    CStoreChange(const CStoreChange&) = delete;
    CStoreChange& operator=(const CStoreChange&) = delete;

private:
    CSkimtrailDoc& m_document;
    std::int32_t m_lines;
    std::int64_t m_dropped;
};

bool CSkimtrailDoc::ReadAppended()
{
    if (g_bReading || SizeLimitReached)
        return false;
    const ReadingGuard reading;

    const FileDescriptor file = OpenForReading(FilePath);
    if (!file.IsOpen()) {
        if (errno == ENOENT)
            m_fileGone = true;
        return false;
    }
    struct stat info = {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return AppendFrom(file.Get(), FileIdentity { info.st_dev, info.st_ino }, info.st_size);
}

bool CSkimtrailDoc::AppendFrom(int fd, const FileIdentity& identity, std::int64_t fileLength)
{
    // A log that was truncated or rotated is read again from its start, below the old text.
    const bool otherFile = m_fileGone || (m_fileRead && *m_fileRead != identity);
    const std::int64_t from = (otherFile || fileLength < BytesRead) ? 0 : BytesRead;
    const std::int64_t n = fileLength - from;
    if (n < 1) {
        BytesRead = static_cast<std::int32_t>(from);
        m_fileRead = identity;
        m_fileGone = false;
        return false;
    }
    if (n > CTextStore::MAX_TEXT_LENGTH - Store.TextLength) {
        SizeLimitReached = true;
        return false;
    }

    const ReadBuffer buffer(static_cast<std::size_t>(n));
    if (buffer.Data() == nullptr)
        return false;
    const std::int64_t got = ReadAt(fd, buffer.Data(), n, from);
    if (got < 1)
        return false;
    const CStoreChange change(*this);
    if (!Store.Append(buffer.Data(), static_cast<std::int32_t>(got)))
        return false;
    BytesRead = static_cast<std::int32_t>(from + got);
    m_fileRead = identity;
    m_fileGone = false;
    return true;
}

void CSkimtrailDoc::SetTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT TitleChanged(m_title);
}
