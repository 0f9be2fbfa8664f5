#include "source/ArchiveReader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t IN_BYTES = 1 << 18;
// Text is decoded straight into the caller's string, this much room at a time.
constexpr std::size_t OUT_BYTES = 1 << 20;

// "263,394": a count as messages give it, whatever the locale.
std::string Grouped(std::int64_t count)
{
    std::string digits = std::to_string(count);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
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

CArchiveReader::CArchiveReader(int fd, std::unique_ptr<CArchiveDecoder> decoder)
    : m_fd(fd)
    , m_decoder(std::move(decoder))
    , m_in(IN_BYTES, '\0')
{
}

bool CArchiveReader::ReadMore(std::string& text)
{
    if (m_ended || !m_why.empty())
        return false;
    const ssize_t got = read(m_fd, m_in.data(), m_in.size());
    if (got < 0) {
        if (errno != EINTR)
            m_why = std::string("a read failed: ") + std::strerror(errno);
        return m_why.empty();
    }
    if (got == 0) {
        m_ended = true;
        if (m_inMember)
            m_why = "the archive ends early (it is truncated)";
        return false;
    }
    m_consumed += got;
    DecodeRead(static_cast<std::size_t>(got), text);
    return m_why.empty();
}

void CArchiveReader::DecodeRead(std::size_t given, std::string& text)
{
    std::size_t at = 0;
    // A decoder that filled the room may hold more text even once its input is used up.
    bool roomFilled = false;
    while (m_why.empty()) {
        if (!m_inMember)
            at += m_decoder->PaddingAt(m_in.data() + at, given - at);
        if (at == given && !roomFilled)
            return;
        if (!m_inMember)
            m_member = MemberStart { m_produced, m_lines + 1 };
        m_inMember = true;
        const std::size_t had = text.size();
        text.resize(had + OUT_BYTES);
        const DecodeStep step
            = m_decoder->Decode(m_in.data() + at, given - at, text.data() + had, OUT_BYTES);
        text.resize(had + step.Made);
        at += step.Used;
        m_produced += static_cast<std::int64_t>(step.Made);
        m_lines += CountLineFeeds(text.data() + had, text.data() + text.size());
        roomFilled = step.Made == OUT_BYTES;
        switch (step.Result) {
        case DecodeStep::Outcome::MemberEnded:
            m_inMember = false;
            roomFilled = false;
            m_decoder->Restart();
            break;
        case DecodeStep::Outcome::Damaged:
            m_why = DamageReason(step.Why);
            break;
        case DecodeStep::Outcome::OutOfMemory:
            m_why = "out of memory";
            break;
        case DecodeStep::Outcome::Going:
            if (step.Used == 0 && step.Made == 0)
                return;
            break;
        }
    }
}

// A member's check comes at its end: once it fails, any of the text that member gave may be
// wrong.
std::string CArchiveReader::DamageReason(const std::string& what) const
{
    const std::string damaged = "the archive is damaged (" + what + ")";
    if (m_produced == m_member.Byte)
        return damaged;
    if (m_member.Byte == 0)
        return damaged + "; all of its text may be wrong";
    return damaged + "; its text from line " + Grouped(m_member.Line) + " on (after the first "
        + Grouped(m_member.Byte) + " bytes) may be wrong";
}
