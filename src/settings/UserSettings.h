#pragma once

#include <QSettings>

// The one per-user store that holds every setting: the colours, the highlight rules, the
// recent files and the last session. Each caller opens its own for the moment it needs it.
QSettings OpenUserSettings();
