#pragma once

#include <QPoint>

#include <cstdint>

class QMouseEvent;

// What the mouse and Enter do in a pane: select its text, or pick its rows. The pane forwards
// its events here and keeps no mode of its own.
class CPanePointer
{
public:
    virtual ~CPanePointer() = default;

    virtual void Press(const QMouseEvent& event) = 0;
    virtual void Move(const QMouseEvent&) { }
    virtual void Release(const QMouseEvent&) { }
    // A double click tags a line unless the pointer takes it for its own (true); whatever the
    // pointer did ends first.
    virtual bool DoubleClick(const QMouseEvent&) { return false; }
    // Enter was pressed; false when it means nothing here.
    virtual bool Enter() { return false; }
    // The rows shown were replaced.
    virtual void RowsChanged() { }
    // The offset in the store's text of the character under point in the last paint; -1 where
    // there is none or this pointer does not tell characters apart.
    virtual std::int64_t OffsetAt(QPoint) const { return -1; }
};
