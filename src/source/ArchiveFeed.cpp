/*
 * Decompresses one archive on a worker thread started by the constructor. Run opens the file,
 * gives its descriptor and a decoder to a CArchiveReader, and passes the text on in pieces,
 * waiting for room after each full one. The atomic m_stop is how the destructor asks the worker to
 * finish before joining it.
 */
#include "source/ArchiveFeed.h"

#include "source/ArchiveReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Text handed over in one piece.
constexpr std::size_t PIECE_BYTES = 4 << 20;

} // namespace

CArchiveFeed::CArchiveFeed(QByteArray nativePath, std::string shownPath)
    : m_nativePath(std::move(nativePath))
    , m_shownPath(std::move(shownPath))
{
    SetPercent(0);
    // Started last, as Run uses the members at once.
    m_worker = std::thread([this] { Run(); });
}

CArchiveFeed::~CArchiveFeed()
{
    m_stop = true;
    // Run uses this object, so it must have returned before any member is destroyed.
    m_worker.join();
}

void CArchiveFeed::Run()
{
    const int fd = open(m_nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetState(
            FeedState::Failed, "Cannot open " + m_shownPath + ": " + std::strerror(errno) + ".");
        return;
    }
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        SetState(FeedState::Failed, "Cannot open " + m_shownPath + ": it is not a regular file.");
        return;
    }

    std::unique_ptr<CArchiveDecoder> decoder = DecoderForPath(m_nativePath);
    if (decoder == nullptr) {
        close(fd);
        SetState(FeedState::Failed, "Cannot decompress " + m_shownPath + ": out of memory.");
        return;
    }
    CArchiveReader reader(fd, std::move(decoder));
    // Room for a piece and what one read may add past it, so that the text is never moved.
    std::string piece;
    piece.reserve(2 * PIECE_BYTES);
    while (!m_stop && reader.ReadMore(piece)) {
        if (piece.size() >= PIECE_BYTES) {
            Put(std::move(piece));
            // A moved-from string has no guaranteed content, so the next piece starts from a fresh
            // one.
            piece = {};
            piece.reserve(2 * PIECE_BYTES);
            if (!WaitForRoom([this] { return m_stop.load(); }))
                break;
        }
        // 3 MB read of 4 MB gives 75. The cap at 99 leaves 100 for when the last piece is handed
        // over, and an empty file would divide by zero.
        if (info.st_size > 0)
            SetPercent(static_cast<int>(
                std::min<std::int64_t>(reader.Consumed() * 100 / info.st_size, 99)));
    }
    // The reader leaves the descriptor open, so it is closed here.
    close(fd);
    Put(std::move(piece));
    SetPercent(100);
    const std::string& why = reader.Why();
    if (!why.empty() && reader.Produced() == 0)
        SetState(FeedState::Failed, "Cannot decompress " + m_shownPath + ": " + why + ".");
    else if (!why.empty())
        SetState(FeedState::Ended, "Only part of " + m_shownPath + " could be read: " + why + ".");
    else
        SetState(FeedState::Ended);
}
