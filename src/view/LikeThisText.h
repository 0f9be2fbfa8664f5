#pragma once

#include <cstdint>
#include <string>

class CTextStore;

// The text a rule for "lines like this" is made of: the store's selection when it lies inside
// one line, else the word around the byte at offset (an offset into the store's text; -1:
// none), where a word is a run of letters, digits, '_' and bytes of non-ASCII characters.
// Empty when there is neither.
std::string LikeThisText(const CTextStore& store, std::int64_t offset);
