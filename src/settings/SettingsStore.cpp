/*
 * Opens the same per-user INI file that OpenUserSettings opens.
 */
#include "settings/SettingsStore.h"

QSettings OpenSettingsStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
        QStringLiteral("Skimtrail"));
}
