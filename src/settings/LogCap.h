#pragma once

#include <cstdint>

// The most of one log held, in MiB, as the user sets it: "MaxLogMiB" at the top of the
// settings file, a whole number of MiB. A log holds 1 MiB at least and at most what its store
// can, 2048 MiB, the default; any other number stored means that most.
inline constexpr std::uint32_t LEAST_LOG_MIB = 1;
inline constexpr std::uint32_t MOST_LOG_MIB = 2048;

// The number stored, as it is stored, whether in range or not; MOST_LOG_MIB when none is. The
// hexadecimal form of the other values ("dword:00000400") is read too, at the top or beside
// the colours.
std::uint32_t ReadMaxLogMiB();
void WriteMaxLogMiB(std::uint32_t mebibytes);

// Whether a stored number is one a log can hold.
bool IsHeldLogMiB(std::uint32_t mebibytes);
