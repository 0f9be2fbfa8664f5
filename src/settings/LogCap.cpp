#include "settings/LogCap.h"

#include "settings/SettingsKey.h"
#include "settings/UserSettings.h"
#include "textstore/TextStore.h"

#include <QString>

#include <algorithm>

namespace {

constexpr const char* VALUE_NAME = "MaxLogMiB";

// The most text a plain store holds, rounded up to whole MiB: the least text the largest
// budget holds.
static_assert((std::int64_t { MOST_LOG_MIB } << 20) - CTextStore::MAX_TEXT_LENGTH < (1 << 20));

} // namespace

std::uint32_t ReadMaxLogMiB()
{
    const QString stored = OpenUserSettings().value(QLatin1String(VALUE_NAME)).toString();
    bool decimal = false;
    const std::uint32_t number = stored.toUInt(&decimal);
    // toUInt would also take a sign or spaces around the digits.
    if (decimal && std::all_of(stored.begin(), stored.end(), [](QChar c) { return c.isDigit(); }))
        return number;
    // Top-level, the key path is empty; beside the colours is where it was once looked for. A
    // stored 0 means the most, as a missing value does.
    constexpr std::uint32_t MISSING = 0;
    for (const char* keyPath : { "", SETTINGS_BASE_PATH }) {
        const std::uint32_t dword
            = CSettingsKey::ReadDwordAt(HKEY_CURRENT_USER, keyPath, VALUE_NAME, MISSING);
        if (dword != MISSING)
            return dword;
    }
    return MOST_LOG_MIB;
}

void WriteMaxLogMiB(std::uint32_t mebibytes)
{
    QSettings store = OpenUserSettings();
    store.setValue(QLatin1String(VALUE_NAME), QString::number(mebibytes));
    store.sync();
}

bool IsHeldLogMiB(std::uint32_t mebibytes)
{
    return mebibytes >= LEAST_LOG_MIB && mebibytes <= MOST_LOG_MIB;
}
