/*
 * Splits a text into views that point into it, copying no characters, so the text must outlive the
 * object. "a\r\n\nb" gives "a", an empty line and "b"; "a\n" gives one line.
 */
#include "time/LineSource.h"

#include <cstring>

CTextLines::CTextLines(std::string_view text)
{
    while (!text.empty()) {
        const auto* feed = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
        const std::size_t length
            = feed != nullptr ? static_cast<std::size_t>(feed - text.data()) : text.size();
        std::string_view line = text.substr(0, length);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_lines.push_back(line);
        text.remove_prefix(feed != nullptr ? length + 1 : length);
    }
}
