#pragma once

#include <QRgb>

#include <cstdint>
#include <string_view>

// The log a line came from in a view of several logs, as the gutter shows it: a stripe of the
// log's colour and its short name.
struct OriginLabel
{
    QRgb Color = 0;
    std::string_view Name; // printable ASCII
};

// Tells the renderer of a view of several logs where each of its lines came from.
class COriginLabels
{
public:
    virtual ~COriginLabels() = default;

    // The widest short name, in characters.
    virtual int NameColumns() const = 0;
    // The label of the line with the view's own index (DroppedLines + index); false when it is
    // not known.
    virtual bool LabelOf(std::int64_t line, OriginLabel& label) const = 0;
};
