#pragma once

#include "view/PanePointer.h"

#include <cstdint>
#include <functional>

// Picking rows, for a pane whose rows are lines far apart in the log: selecting across them
// would mean nothing. A left click picks the row under the pointer; Enter the row picked last,
// else the top row shown. Each pick is told to Picked.
class CRowPicking : public CPanePointer
{
public:
    struct SHooks
    {
        // The row under y in the last paint, or -1.
        std::function<std::int32_t(int y)> RowAtY;
        std::function<std::int32_t()> RowCount;
        std::function<std::int32_t()> TopRow;
        // A click gives the pane the keys.
        std::function<void()> Focus;
        std::function<void(std::int32_t row)> Picked;
    };

    explicit CRowPicking(SHooks hooks);

    void Press(const QMouseEvent& event) override;
    bool Enter() override;
    void RowsChanged() override { m_row = -1; }

private:
    SHooks m_hooks;
    // The row picked last, where Enter starts; -1: none since the rows changed.
    std::int32_t m_row = -1;
};
