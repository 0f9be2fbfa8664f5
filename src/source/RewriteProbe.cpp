#include "source/RewriteProbe.h"

#include <algorithm>

namespace {

// Long enough to span a few lines of a typical log, so that lines alike but for a number or
// a name never look the same; short enough that a poll's checks stay three small reads.
constexpr std::int64_t SAMPLE_BYTES = 256;

} // namespace

void CRewriteProbe::Clear()
{
    m_head = {};
    m_middle = {};
    m_tail = {};
}

void CRewriteProbe::Record(
    CLogSource& file, std::int64_t end, const char* lastBytes, std::int64_t length)
{
    const std::int64_t tail = std::min(SAMPLE_BYTES, length);
    m_tail.Offset = end - tail;
    m_tail.Bytes.assign(lastBytes + length - tail, static_cast<std::size_t>(tail));
    const std::int64_t head = std::min(SAMPLE_BYTES, end);
    if (std::ssize(m_head.Bytes) < head)
        ReadSample(file, 0, head, m_head);
    const std::int64_t middle = std::max<std::int64_t>(end / 2 - SAMPLE_BYTES / 2, 0);
    ReadSample(file, middle, std::min(SAMPLE_BYTES, end - middle), m_middle);
}

bool CRewriteProbe::StillHolds(CLogSource& file) const
{
    return Holds(file, m_head) && Holds(file, m_middle) && Holds(file, m_tail);
}

void CRewriteProbe::ReadSample(
    CLogSource& file, std::int64_t offset, std::int64_t n, Sample& sample)
{
    sample.Offset = offset;
    sample.Bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    std::string error;
    bool lost = false;
    const std::int64_t got = file.ReadAt(offset, sample.Bytes.data(), n, error, lost);
    sample.Bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
}

bool CRewriteProbe::Holds(CLogSource& file, const Sample& sample)
{
    if (sample.Bytes.empty())
        return true;
    Sample now;
    ReadSample(file, sample.Offset, std::ssize(sample.Bytes), now);
    return now.Bytes == sample.Bytes;
}
