#include "textstore/HeldEstimate.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

std::string UsualLines(std::size_t bytes, const std::string& terminator)
{
    std::string text;
    for (std::uint32_t i = 0; text.size() < bytes; ++i)
        text += "2024-05-01T12:00:" + std::to_string(i % 60) + " INFO [worker-"
            + std::to_string(i % 16) + "] request served took=" + std::to_string(i % 997) + "ms"
            + terminator;
    return text;
}

std::string RandomBytes(std::size_t bytes)
{
    std::mt19937 random(7);
    std::string text(bytes, '\0');
    for (char& c : text)
        c = static_cast<char>(random());
    return text;
}

// What holding text costs: its compressed bytes and the index's two bytes a line, against its
// own length.
TEST(HeldEstimateTest, TextCostsItsCompressedBytesAndItsLines)
{
    const struct
    {
        const char* Name;
        std::string Sample;
        double Least;
        double Most;
    } cases[] = {
        { "nothing to judge by: plain", "", 1.0, 1.0 },
        { "ordinary log lines", UsualLines(1 << 20, "\n"), 0.02, 0.35 },
        { "lines ended by CR alone", UsualLines(1 << 20, "\r"), 0.02, 0.35 },
        { "random bytes are held as they are", RandomBytes(1 << 20), 1.0, 1.01 },
        // Two index bytes a line and next to nothing for the text.
        { "empty lines", std::string(1 << 20, '\n'), 2.0, 2.01 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const double estimate = textstore::HeldPerTextByte(c.Sample);
        EXPECT_GE(estimate, c.Least);
        EXPECT_LE(estimate, c.Most);
    }
}

} // namespace
