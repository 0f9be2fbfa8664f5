#include "source/ArchiveFeed.h"

#include "source/ArchiveDecoders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t IN_BYTES = 1 << 18;
constexpr std::size_t OUT_BYTES = 1 << 20;
// Decompressed bytes handed over in one piece.
constexpr std::size_t PIECE_BYTES = 4 << 20;

// "263,394": a count as messages give it, whatever the locale.
std::string Grouped(std::int64_t count)
{
    std::string digits = std::to_string(count);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

// Where a member of the archive begins in the text.
struct MemberStart
{
    std::int64_t Byte = 0;
    std::int64_t Line = 1;
};

// A member's check comes at its end: once it fails, any of the text that member gave may be
// wrong. produced: the text given so far.
std::string DamageReason(const char* what, const MemberStart& member, std::int64_t produced)
{
    const std::string damaged = std::string("the archive is damaged (") + what + ")";
    if (produced == member.Byte)
        return damaged;
    if (member.Byte == 0)
        return damaged + "; all of its text may be wrong";
    return damaged + "; its text from line " + Grouped(member.Line) + " on (after the first "
        + Grouped(member.Byte) + " bytes) may be wrong";
}

// The line feeds in [begin, end): memchr leaps over the bytes between them, which a byte by
// byte count does not.
std::int64_t CountLineFeeds(const char* begin, const char* end)
{
    std::int64_t count = 0;
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))))
         != nullptr;
         ++at)
        ++count;
    return count;
}

} // namespace

CArchiveFeed::CArchiveFeed(QByteArray nativePath, std::string shownPath)
    : m_nativePath(std::move(nativePath))
    , m_shownPath(std::move(shownPath))
{
    SetPercent(0);
    m_worker = std::thread([this] { Run(); });
}

CArchiveFeed::~CArchiveFeed()
{
    m_stop = true;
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

    const std::unique_ptr<CArchiveDecoder> decoder = DecoderForPath(m_nativePath);
    if (decoder == nullptr) {
        close(fd);
        SetState(FeedState::Failed, "Cannot decompress " + m_shownPath + ": out of memory.");
        return;
    }
    std::string in(IN_BYTES, '\0');
    // Decoded straight into the piece: its room is made OUT_BYTES at a time.
    std::string piece;
    piece.reserve(PIECE_BYTES + OUT_BYTES);
    std::int64_t consumed = 0;
    std::int64_t produced = 0;
    std::int64_t lines = 0;
    bool inMember = false;
    MemberStart member;
    std::string why;
    bool atEnd = false;
    while (!m_stop && why.empty() && !atEnd) {
        const ssize_t got = read(fd, in.data(), in.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            why = std::string("a read failed: ") + std::strerror(errno);
            break;
        }
        if (got == 0) {
            atEnd = true;
            if (inMember)
                why = "the archive ends early (it is truncated)";
            break;
        }
        std::size_t at = 0;
        const auto given = static_cast<std::size_t>(got);
        // A decoder that filled the room may hold more text even once its input is used up.
        bool roomFilled = false;
        while (why.empty()) {
            if (!inMember)
                at += decoder->PaddingAt(in.data() + at, given - at);
            if (at == given && !roomFilled)
                break;
            if (!inMember)
                member = MemberStart { produced, lines + 1 };
            inMember = true;
            const std::size_t had = piece.size();
            piece.resize(had + OUT_BYTES);
            const DecodeStep step
                = decoder->Decode(in.data() + at, given - at, piece.data() + had, OUT_BYTES);
            piece.resize(had + step.Made);
            at += step.Used;
            produced += static_cast<std::int64_t>(step.Made);
            lines += CountLineFeeds(piece.data() + had, piece.data() + piece.size());
            roomFilled = step.Made == OUT_BYTES;
            if (step.Result == DecodeStep::Outcome::MemberEnded) {
                inMember = false;
                roomFilled = false;
                decoder->Restart();
            } else if (step.Result == DecodeStep::Outcome::Damaged) {
                why = DamageReason(step.Why.c_str(), member, produced);
            } else if (step.Result == DecodeStep::Outcome::OutOfMemory) {
                why = "out of memory";
            } else if (step.Used == 0 && step.Made == 0) {
                break;
            }
        }
        consumed += got;
        if (piece.size() >= PIECE_BYTES) {
            Put(std::move(piece));
            piece = {};
            piece.reserve(PIECE_BYTES + OUT_BYTES);
            if (!WaitForRoom([this] { return m_stop.load(); }))
                break;
        }
        if (info.st_size > 0)
            SetPercent(static_cast<int>(std::min<std::int64_t>(consumed * 100 / info.st_size, 99)));
    }
    close(fd);
    Put(std::move(piece));
    SetPercent(100);
    if (!why.empty() && produced == 0)
        SetState(FeedState::Failed, "Cannot decompress " + m_shownPath + ": " + why + ".");
    else if (!why.empty())
        SetState(FeedState::Ended, "Only part of " + m_shownPath + " could be read: " + why + ".");
    else
        SetState(FeedState::Ended);
}
