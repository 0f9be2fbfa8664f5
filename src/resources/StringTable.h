#pragma once

#include <QString>

// The program's string table: texts loaded by number, as the windows, menus and keys ask.

// The entry of id; empty when the table has none.
QString LoadString(int id);
// The status-bar prompt of a command: its entry up to the first newline.
QString LoadPrompt(int id);
