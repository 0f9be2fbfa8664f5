#pragma once

#include <QTest>
#include <QWidget>

// Two shown top-level windows for a dialog to belong to: one that may own the dialog, and the
// one the user was in when it opened, which is active.
struct OpenedFromWindows
{
    // Shows both and makes the user's window active; false when it never became active.
    bool Show()
    {
        Own.show();
        User.show();
        User.activateWindow();
        return QTest::qWaitForWindowActive(&User);
    }

    QWidget Own;
    QWidget User;
};
