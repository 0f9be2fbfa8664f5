#pragma once

#include "fields/FieldTree.h"

#include <string>

// The fields of a tree below its root in one line a test can compare: each as dots for its
// depth below the root, its key, a letter for its kind and its value, separated by " | ";
// e.g. "level=s:error | req=o | .id=n:7".
inline std::string DescribeFields(const CFieldTree& tree)
{
    static constexpr char KIND_LETTERS[] = { 'o', 'a', 's', 'n', 'b', 'z' };
    std::string text;
    for (std::int32_t i = 1; i < tree.Count(); ++i) {
        const Field& field = tree.At(i);
        if (!text.empty())
            text += " | ";
        text.append(static_cast<std::size_t>(field.Depth - 1), '.');
        text += tree.KeyOf(field);
        text += '=';
        text += KIND_LETTERS[static_cast<int>(field.Kind)];
        if (field.Kind != FieldKind::Object && field.Kind != FieldKind::Array) {
            text += ':';
            text += tree.ValueOf(field);
        }
    }
    return text;
}
