#include "settings/SettingsKey.h"

#include "settings/UserSettings.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

// A DWORD is kept as text that names its type, so that a value of any other type, or one
// edited into something else, is told apart from a stored number.
constexpr QLatin1String DWORD_PREFIX("dword:");
constexpr int DWORD_DIGITS = 8;

// The store's key of a value: the key path as nested groups, then the value name. A name that
// is empty or holds a separator would land in another group, so it has no key.
std::optional<QString> StoreKey(const char* keyPath, const char* name)
{
    if (name == nullptr || *name == '\0' || std::strpbrk(name, "\\/") != nullptr)
        return std::nullopt;
    QString key = QString::fromUtf8(keyPath != nullptr ? keyPath : "");
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    key.append(QLatin1Char('/')).append(QString::fromUtf8(name));
    return key;
}

QString FormatDword(std::uint32_t value)
{
    return DWORD_PREFIX + QStringLiteral("%1").arg(value, DWORD_DIGITS, 16, QLatin1Char('0'));
}

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

std::optional<std::uint32_t> ParseDword(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = stored.toString();
    if (!text.startsWith(DWORD_PREFIX) || text.size() != DWORD_PREFIX.size() + DWORD_DIGITS)
        return std::nullopt;
    const QStringView digits = QStringView(text).sliced(DWORD_PREFIX.size());
    // toUInt alone would also take a sign, spaces or a "0x".
    if (!std::all_of(digits.begin(), digits.end(), IsHexDigit))
        return std::nullopt;
    bool ok = false;
    const std::uint32_t value = digits.toUInt(&ok, 16);
    return ok ? std::optional<std::uint32_t>(value) : std::nullopt;
}

// The base path with the sub-key below it; none while no base path is set.
std::optional<std::string> JoinKeyPath(const char* basePath, const char* subKey)
{
    if (basePath == nullptr)
        return std::nullopt;
    std::string path(basePath);
    if (subKey == nullptr)
        return path;
    if (*subKey != '\0' && *subKey != '\\')
        path += '\\';
    path += subKey;
    return path;
}

} // namespace

void CSettingsKey::SetBasePath(const char* basePath)
{
    m_pszBasePath.reset();
    if (basePath == nullptr)
        return;
    const std::size_t size = std::strlen(basePath) + 1;
    m_pszBasePath = std::make_unique<char[]>(size);
    std::memcpy(m_pszBasePath.get(), basePath, size);
}

std::uint32_t CSettingsKey::ReadDword(
    const char* subKey, const char* name, std::uint32_t defaultValue) const
{
    const std::optional<std::string> path = JoinKeyPath(m_pszBasePath.get(), subKey);
    return path ? ReadDwordAt(HKEY_CURRENT_USER, path->c_str(), name, defaultValue) : defaultValue;
}

void CSettingsKey::WriteDword(const char* subKey, const char* name, std::uint32_t value) const
{
    const std::optional<std::string> path = JoinKeyPath(m_pszBasePath.get(), subKey);
    if (path)
        WriteDwordAt(HKEY_CURRENT_USER, path->c_str(), name, value);
}

std::uint32_t CSettingsKey::ReadDwordAt(
    RootKey, const char* keyPath, const char* name, std::uint32_t defaultValue)
{
    const std::optional<QString> key = StoreKey(keyPath, name);
    if (!key)
        return defaultValue;
    // A damaged or unreadable file is no error here: whatever of it cannot be read as one of
    // our values reads as the default.
    return ParseDword(OpenUserSettings().value(*key)).value_or(defaultValue);
}

void CSettingsKey::WriteDwordAt(RootKey, const char* keyPath, const char* name, std::uint32_t value)
{
    const std::optional<QString> key = StoreKey(keyPath, name);
    if (!key)
        return;
    // Writing re-reads the file under a lock and merges this one change into it, so values that
    // other parts or another running copy stored meanwhile survive.
    QSettings store = OpenUserSettings();
    store.setValue(*key, FormatDword(value));
    store.sync();
}
