#pragma once

#include <cstdint>

// The budget of one log, in MiB, as the user sets it: "MaxLogMiB" at the top of the settings
// file, a whole number of MiB of what the log holds in memory (its text, compressed or plain,
// and its index). At least 1 MiB and at most 2048 MiB, the default; any other number stored
// means that most.
inline constexpr std::uint32_t LEAST_LOG_MIB = 1;
inline constexpr std::uint32_t MOST_LOG_MIB = 2048;

// The number stored, as it is stored, whether in range or not; MOST_LOG_MIB when none is. The
// hexadecimal form of the other values ("dword:00000400") is read too, at the top or beside
// the colours.
std::uint32_t ReadMaxLogMiB();
void WriteMaxLogMiB(std::uint32_t mebibytes);

// Whether a stored number is one a log can hold.
bool IsHeldLogMiB(std::uint32_t mebibytes);
