/*
 * Builds a new QSettings on the per-user INI file each call.
 */
#include "settings/UserSettings.h"

QSettings OpenUserSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
        QStringLiteral("Skimtrail"));
}
