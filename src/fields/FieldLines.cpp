/*
 * Turns a flat field tree into display lines in one pass without recursion. A stack of open
 * containers supplies the closing lines, and a container's End tells when it is over.
 */
#include "fields/FieldLines.h"

#include <cstdio>
#include <utility>

void AppendJsonQuoted(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

namespace {

bool IsContainer(const Field& field)
{
    return field.Kind == FieldKind::Object || field.Kind == FieldKind::Array;
}

} // namespace

std::vector<FieldLine> RenderFieldLines(const CFieldTree& tree)
{
    std::vector<FieldLine> lines;
    // The containers shown open, innermost last: at most the depth limit.
    std::vector<std::int32_t> open;
    const auto closeEndedBefore = [&](std::int32_t index) {
        // One field can end several containers, innermost first: in {"a":{"b":{"c":1}},"d":2} both
        // a and b have End 4, so index 4 writes two braces before d.
        while (!open.empty() && tree.At(open.back()).End <= index) {
            const Field& container = tree.At(open.back());
            lines.push_back({ container.Depth - 1, open.back(), FieldLineRole::Closes,
                container.Kind == FieldKind::Object ? "}" : "]" });
            open.pop_back();
        }
    };
    // Starting past the root means an empty tree, or a root alone, gives no lines.
    for (std::int32_t index = 1; index < tree.Count(); ++index) {
        closeEndedBefore(index);
        const Field& field = tree.At(index);
        // An empty stack means the parent is the root, whose fields have keys.
        const bool keyed = open.empty() || tree.At(open.back()).Kind == FieldKind::Object;
        FieldLine line { field.Depth - 1, index, FieldLineRole::Value, {} };
        if (keyed) {
            AppendJsonQuoted(line.Text, tree.KeyOf(field));
            line.Text += ": ";
        }
        if (IsContainer(field)) {
            line.Text += field.Kind == FieldKind::Object ? '{' : '[';
            // An empty container ends at index + 1 and is finished on this line, so it never goes
            // on the stack.
            if (field.End > index + 1) {
                line.Role = FieldLineRole::Opens;
                open.push_back(index);
            } else {
                line.Text += field.Kind == FieldKind::Object ? '}' : ']';
            }
        } else if (field.Kind == FieldKind::String) {
            AppendJsonQuoted(line.Text, tree.ValueOf(field));
        } else {
            line.Text += tree.ValueOf(field);
        }
        lines.push_back(std::move(line));
    }
    // No later field triggers the closing of containers that reach the end of the tree.
    closeEndedBefore(tree.Count());
    return lines;
}
