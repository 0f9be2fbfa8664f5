#pragma once

#include "textstore/TextStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What tests read of a store's plain text array: its room and what lies past the text.
struct StoreInternals
{
    static const char* PlainText(const CTextStore& store) { return store.Text; }
    static std::int32_t PlainCapacity(const CTextStore& store) { return store.TextCapacity; }
};

namespace storetest {

// The two appends of the Settings preview: five lines, then "New Text" as a second append.
inline constexpr std::string_view PREVIEW_FIRST
    = "Tagged Line\nNormal Line\n\tTab\n--Selected Text--\n\n";
inline constexpr std::string_view PREVIEW_SECOND = "New Text";

inline void Append(CTextStore& store, std::string_view bytes)
{
    store.Append(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

inline void AppendPreviewSample(CTextStore& store)
{
    Append(store, PREVIEW_FIRST);
    Append(store, PREVIEW_SECOND);
}

// The preview sample as the Settings dialog leaves it.
inline void PreparePreview(CTextStore& store)
{
    AppendPreviewSample(store);
    store.SetFadeCountdown(0, 0);
    store.SetFadeCountdown(1, 99);
    store.SetSelection(31, 12);
    store.SetMarks(0, MARK_TAG);
}

// The line holding pos by walking every line, both ends included; none when none does.
inline std::optional<LineEntry> LinearLineAt(const CTextStore& store, std::int32_t pos)
{
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        const LineEntry line = store.Entry(i);
        if (line.Offset <= pos && pos <= line.Offset + line.Length) {
            return line;
        }
    }
    return std::nullopt;
}

} // namespace storetest
