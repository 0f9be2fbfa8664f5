#pragma once

#include "source/ArchiveDecoders.h"

#include <cstdint>
#include <memory>
#include <string>

// Decompresses one archive from its start, a stretch at a time, keeping where each member
// began so that damage can be told as the lines it may have spoiled. Reads the descriptor it
// is given and leaves it open.
class CArchiveReader
{
public:
    CArchiveReader(int fd, std::unique_ptr<CArchiveDecoder> decoder);

    // Reads the next stretch of the archive and appends its text to text; false once the
    // archive ended, or could be read no further (Why says why).
    bool ReadMore(std::string& text);
    // Why the rest could not be read; empty when the archive ended well.
    const std::string& Why() const { return m_why; }
    // Archive bytes read, and text bytes given, so far.
    std::int64_t Consumed() const { return m_consumed; }
    std::int64_t Produced() const { return m_produced; }

private:
    // Where a member of the archive begins in the text.
    struct MemberStart
    {
        std::int64_t Byte = 0;
        std::int64_t Line = 1;
    };

    // Decodes what was read into text until it is used up.
    void DecodeRead(std::size_t given, std::string& text);
    std::string DamageReason(const std::string& what) const;

    const int m_fd;
    const std::unique_ptr<CArchiveDecoder> m_decoder;
    std::string m_in;
    std::int64_t m_consumed = 0;
    std::int64_t m_produced = 0;
    std::int64_t m_lines = 0;
    bool m_inMember = false;
    bool m_ended = false;
    MemberStart m_member;
    std::string m_why;
};
