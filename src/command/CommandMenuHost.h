#pragma once

class QPoint;
class QWidget;
struct MenuPopupDef;

// A window that shows the context menus of the widgets inside it: the main frame. The menu
// holds the window's own command actions, each in its state for the log window it was asked
// in (which need not be the active one), and the choice runs there.
class CCommandMenuHost
{
public:
    virtual ~CCommandMenuHost() = default;

    virtual void ExecContextMenu(const MenuPopupDef& popup, QWidget* from, const QPoint& pos) = 0;
};

// The host among widget's parents, or null when there is none.
CCommandMenuHost* FindCommandMenuHost(QWidget* widget);
