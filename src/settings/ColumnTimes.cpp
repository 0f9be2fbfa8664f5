/*
 * Keeps the user's choice for the time column as one word in the settings store.
 */
#include "settings/ColumnTimes.h"

#include "settings/UserSettings.h"

#include <QString>

namespace {

constexpr const char* VALUE_NAME = "TimeColumn";

const QString g_local = QStringLiteral("local");
const QString g_utc = QStringLiteral("utc");

} // namespace

ColumnTimes ReadColumnTimes()
{
    const QString stored = OpenUserSettings().value(QLatin1String(VALUE_NAME)).toString();
    if (stored == g_local)
        return ColumnTimes::Local;
    if (stored == g_utc)
        return ColumnTimes::Utc;
    return ColumnTimes::AsWritten;
}

void WriteColumnTimes(ColumnTimes times)
{
    QSettings store = OpenUserSettings();
    // A value other than Local and Utc is stored as "written", a word the reader has no case for:
    // it falls through to AsWritten, as a missing entry does.
    const QString name = times == ColumnTimes::Local ? g_local
        : times == ColumnTimes::Utc                  ? g_utc
                                                     : QStringLiteral("written");
    store.setValue(QLatin1String(VALUE_NAME), name);
    store.sync();
}
