#pragma once

#include "fields/FieldTree.h"

#include <string_view>

// Reads one line of a JSON-lines log into tree (cleared first): the line must be one JSON object,
// with white space around it allowed. Strings are decoded (escapes, surrogate pairs; a lone
// surrogate becomes U+FFFD); bytes that are not UTF-8 are kept as they are, so that one stray
// byte does not turn a line into text. Numbers keep the text the line writes, however large.
// Duplicate keys are all kept, in order. The reading is iterative and stops at the limits of
// FieldTree.h; on any status but Parsed the tree holds nothing that a caller should show.
FieldsStatus ParseJsonLine(std::string_view line, CFieldTree& tree);
