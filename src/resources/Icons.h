#pragma once

#include <QIcon>

// The program's own icons, drawn for the sizes the frames and the tab bar use.

// The application's icon (48, 32 and 16 pixels): the main window and the About box.
QIcon ApplicationIcon();
// The document icon (32 and 16 pixels): each log window and its tab.
QIcon DocumentIcon();
