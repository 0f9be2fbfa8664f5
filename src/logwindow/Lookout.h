#pragma once

#include "logwindow/LogWindow.h"

#include <QPointer>

// Which log window the user looks at, as whoever watches the windows and the program tells
// it: the one looked at before hears that the user looked away, the new one that they look
// again. Windows are only pointed at; one that goes away is simply forgotten.
class CLookout
{
public:
    // The log window looked at from now on; null for none.
    void Look(CLogWindow* window);
    CLogWindow* Looked() const { return m_looked; }

private:
    QPointer<CLogWindow> m_looked;
};
