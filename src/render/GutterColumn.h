#pragma once

#include <cstdint>
#include <string>

class CTextStore;

// A column of text in the gutter after the line numbers (the time of each line), asked for the
// lines a paint shows. Its owner keeps it and tells the renderer when its width changes.
class CGutterColumn
{
public:
    virtual ~CGutterColumn() = default;
    // How many characters wide the column is.
    virtual int Chars() const = 0;
    // The column's text on a line of the store, at most Chars() characters; may be empty.
    virtual std::string TextOf(const CTextStore& store, std::int32_t line) = 0;
};
