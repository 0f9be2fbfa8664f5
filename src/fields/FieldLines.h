#pragma once

#include "fields/FieldTree.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class FieldLineRole
{
    Value, // a value, or an empty object or array ({} or [])
    Opens, // the first line of an object or array that holds fields
    Closes, // its last line
};

// One line of a tree shown as pretty-printed text. A pane that folds a container hides the
// lines between its Opens and its Closes.
struct FieldLine
{
    std::int32_t Level; // nesting: 0 for the fields of the line's own object
    std::int32_t Field; // index in the tree of the field shown; for Closes, of the container
    FieldLineRole Role;
    std::string Text; // without indentation: "key": "value", "key": {, or }
};

// The fields of a tree below its root, one per line in the tree's order, written as JSON writes
// them: keys and strings quoted with their control characters escaped, numbers as the line
// wrote them. The root's own braces are left out.
std::vector<FieldLine> RenderFieldLines(const CFieldTree& tree);

// Appends text as a JSON string: in double quotes, with quotes, backslashes and control
// characters escaped.
void AppendJsonQuoted(std::string& out, std::string_view text);
