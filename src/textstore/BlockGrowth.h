#pragma once

#include <cstdint>

namespace textstore {

// The size a growing block (text or line table) is given when `needed` bytes must fit in it with
// at least one byte to spare: needed plus half of it, but at least 4096 more, capped at the
// largest signed 32-bit size. 0 when needed bytes cannot fit with a byte to spare.
std::int32_t GrownCapacity(std::int64_t needed);

} // namespace textstore
