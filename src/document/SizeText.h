#pragma once

#include <QString>

#include <cstdint>

// An amount of text as the user reads it: "2.0 GiB" from 1 GiB on, to a tenth, else whole
// MiB ("3 MiB").
QString SizeText(std::int64_t bytes);

// A count with its thousands grouped: "5,063,174".
QString GroupedNumber(std::int64_t n);
