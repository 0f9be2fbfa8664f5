#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CTextStore;

// The text a rule for "lines like this" is made of: the store's selection when it lies inside
// one line, else the word around the byte at offset (an offset into the store's text; -1:
// none), where a word is a run of letters, digits, '_' and bytes of non-ASCII characters.
// Empty when there is neither.
std::string LikeThisText(const CTextStore& store, std::int64_t offset);
// The store's selection, its bytes as they are in the text, when it lies inside one line (no
// line break in it); empty otherwise.
std::string_view SelectionInOneLine(const CTextStore& store);
// The word around the byte at offset, in the store's text; empty where there is none.
std::string_view WordAround(const CTextStore& store, std::int64_t offset);
