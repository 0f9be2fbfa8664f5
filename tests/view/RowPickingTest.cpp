/*
 * Exercises row picking without a window: the pane is a handful of callbacks that map a y to a
 * row, give the row count and top row, and record focus and picks. Clicks and Enter go straight to
 * CRowPicking, and the recorded picks are compared in order.
 */
#include "view/RowPicking.h"

#include <QMouseEvent>

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Ten rows of 10 pixels, the third at the top; what was picked is kept.
struct Pane
{
    std::int32_t RowCount = 10;
    std::vector<std::int32_t> Picked;
    int Focused = 0;

    CRowPicking Picking()
    {
        // The callbacks hold on to this Pane, so it must outlive the CRowPicking made from it. A y
        // of 45 is row 4; 150 would be row 15, beyond the ten, and gives -1 for no row.
        return CRowPicking({ [this](int y) { return y / 10 < RowCount ? y / 10 : -1; },
            [this] { return RowCount; }, [] { return 2; }, [this] { ++Focused; },
            [this](std::int32_t row) { Picked.push_back(row); } });
    }
};

void Click(CRowPicking& picking, int y, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF at(5, y);
    const QMouseEvent event(QEvent::MouseButtonPress, at, at, button, button, Qt::NoModifier);
    picking.Press(event);
}

TEST(RowPicking, AClickOrEnterPicksARow)
{
    const struct
    {
        const char* Name;
        void (*Steps)(CRowPicking&);
        std::vector<std::int32_t> Picked;
    } cases[] = {
        { "a click picks the row under it", [](CRowPicking& p) { Click(p, 45); }, { 4 } },
        { "below the rows nothing", [](CRowPicking& p) { Click(p, 150); }, {} },
        { "a right click picks nothing", [](CRowPicking& p) { Click(p, 45, Qt::RightButton); },
            {} },
        { "Enter with none picked picks the top row", [](CRowPicking& p) { p.Enter(); }, { 2 } },
        { "Enter picks the row clicked last",
            [](CRowPicking& p) {
                Click(p, 75);
                p.Enter();
            },
            { 7, 7 } },
        { "new rows make Enter start at the top again",
            [](CRowPicking& p) {
                Click(p, 75);
                p.RowsChanged();
                p.Enter();
            },
            { 7, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Pane pane;
        CRowPicking picking = pane.Picking();
        c.Steps(picking);
        EXPECT_EQ(pane.Picked, c.Picked);
    }
}

TEST(RowPicking, EnterIsTakenAndAClickFocusesThePane)
{
    Pane pane;
    pane.RowCount = 0;
    CRowPicking picking = pane.Picking();
    EXPECT_TRUE(picking.Enter()) << "even with no row to pick";
    EXPECT_TRUE(pane.Picked.empty());
    // The right button picks nothing, yet it gives the pane the focus.
    Click(picking, 5, Qt::RightButton);
    EXPECT_EQ(pane.Focused, 1);
}

} // namespace
