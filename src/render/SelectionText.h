#pragma once

#include <cstdint>
#include <string>

class CRowMap;
class CTextStore;

// The text of the offsets first through last of the store (both included) as a user copies
// it: UTF-8, each line break of the log (whatever its bytes) as one "\n", each byte that is
// not part of well-formed UTF-8 as U+FFFD. Offsets outside the text are left out, and so are
// the lines no row of the map shows, with their line breaks.
std::string SelectedText(
    const CTextStore& store, std::int64_t first, std::int64_t last, const CRowMap& rows);
std::string SelectedText(const CTextStore& store, std::int64_t first, std::int64_t last);
