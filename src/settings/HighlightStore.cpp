/*
 * Keeps the highlight rules in the settings store and shares the current set with the program.
 * Each rule has its own group, beside a Count that says how many to read. Patterns and kinds go
 * through QSettings as text, flags and colours through CSettingsKey as numbers, so writing takes
 * two passes over the same groups. CHighlightNotice holds the set as a shared const object; Save
 * and Reload put a new object in its place and then signal, and whoever holds the old one keeps it
 * unchanged.
 */
#include "settings/HighlightStore.h"

#include "settings/SettingsKey.h"
#include "settings/UserSettings.h"

#include <QString>

#include <algorithm>
#include <string>

namespace {

// More rules than anyone keeps; a store edited into a larger count reads this many.
constexpr std::uint32_t MAX_RULES = 1000;

constexpr const char* KIND_REGEX = "Regex";

// The store's group of the rules, or of one of them, as nested groups of the key path.
QString GroupOf(const std::string& keyPath)
{
    QString group = QString::fromStdString(keyPath);
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group;
}

std::string RulesPath()
{
    return std::string(SETTINGS_BASE_PATH) + '\\' + HIGHLIGHT_SUB_KEY;
}

// Groups count from one: index 0 is Rule1. CSettingsKey takes the path with backslashes, while
// QSettings needs it passed through GroupOf.
std::string RulePath(std::uint32_t index)
{
    return RulesPath() + "\\Rule" + std::to_string(index + 1);
}

bool ReadFlag(const std::string& path, const char* name, bool defaultValue)
{
    return CSettingsKey::ReadDwordAt(HKEY_CURRENT_USER, path.c_str(), name, defaultValue ? 1 : 0)
        != 0;
}

void WriteFlag(const std::string& path, const char* name, bool value)
{
    CSettingsKey::WriteDwordAt(HKEY_CURRENT_USER, path.c_str(), name, value ? 1 : 0);
}

} // namespace

std::vector<HighlightRule> ReadHighlightRules()
{
    const std::uint32_t count = std::min(
        CSettingsKey::ReadDwordAt(HKEY_CURRENT_USER, RulesPath().c_str(), "Count", 0), MAX_RULES);
    std::vector<HighlightRule> rules;
    QSettings store = OpenUserSettings();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string path = RulePath(i);
        const QString group = GroupOf(path);
        const HighlightRule defaults;
        HighlightRule rule;
        const QVariant pattern = store.value(group + QStringLiteral("/Pattern"));
        // A value of another type than text is not converted; the pattern stays at its default.
        if (pattern.typeId() == QMetaType::QString)
            rule.Pattern = pattern.toString().toStdString();
        // Any word but "Regex", or none, makes a plain-text rule.
        rule.Regex
            = store.value(group + QStringLiteral("/Kind")).toString() == QLatin1String(KIND_REGEX);
        rule.MatchCase = ReadFlag(path, "MatchCase", defaults.MatchCase);
        rule.TextColor = CSettingsKey::ReadDwordAt(
            HKEY_CURRENT_USER, path.c_str(), "TextColor", defaults.TextColor);
        rule.BackColor = CSettingsKey::ReadDwordAt(
            HKEY_CURRENT_USER, path.c_str(), "BackColor", defaults.BackColor);
        rule.WholeLine = ReadFlag(path, "WholeLine", defaults.WholeLine);
        rule.Enabled = ReadFlag(path, "Enabled", defaults.Enabled);
        rule.Alert = ReadFlag(path, "Alert", defaults.Alert);
        rules.push_back(std::move(rule));
    }
    return rules;
}

void WriteHighlightRules(const std::vector<HighlightRule>& rules)
{
    {
        // Rules past the new count must not come back if the count is ever edited up.
        QSettings store = OpenUserSettings();
        store.remove(GroupOf(RulesPath()));
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const QString group = GroupOf(RulePath(static_cast<std::uint32_t>(i)));
            store.setValue(
                group + QStringLiteral("/Pattern"), QString::fromStdString(rules[i].Pattern));
            store.setValue(group + QStringLiteral("/Kind"),
                QLatin1String(rules[i].Regex ? KIND_REGEX : "Literal"));
        }
        // Ends the first pass: the group was cleared in it, so the flags and colours can only be
        // written afterwards.
        store.sync();
    }
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(rules.size(), MAX_RULES));
    for (std::uint32_t i = 0; i < count; ++i) {
        const HighlightRule& rule = rules[i];
        const std::string path = RulePath(i);
        WriteFlag(path, "MatchCase", rule.MatchCase);
        CSettingsKey::WriteDwordAt(HKEY_CURRENT_USER, path.c_str(), "TextColor", rule.TextColor);
        CSettingsKey::WriteDwordAt(HKEY_CURRENT_USER, path.c_str(), "BackColor", rule.BackColor);
        WriteFlag(path, "WholeLine", rule.WholeLine);
        WriteFlag(path, "Enabled", rule.Enabled);
        WriteFlag(path, "Alert", rule.Alert);
    }
    // Written last, after the clearing above took the old Count away: a write cut short leaves no
    // count, which reads as no rules.
    CSettingsKey::WriteDwordAt(HKEY_CURRENT_USER, RulesPath().c_str(), "Count", count);
}

CHighlightNotice& CHighlightNotice::Instance()
{
    static CHighlightNotice notice;
    return notice;
}

std::shared_ptr<const CHighlightRules> CHighlightNotice::Current()
{
    if (!m_current)
        m_current = std::make_shared<const CHighlightRules>(ReadHighlightRules());
    return m_current;
}

void CHighlightNotice::Save(std::vector<HighlightRule> rules)
{
    // Comes before the move below, which gives the rules away.
    WriteHighlightRules(rules);
    m_current = std::make_shared<const CHighlightRules>(std::move(rules));
    // Sent last, so that a view calling Current() in answer gets the new rules.
    Q_EMIT RulesSaved();
}

// Signals even when the store still holds the same rules.
void CHighlightNotice::Reload()
{
    m_current = std::make_shared<const CHighlightRules>(ReadHighlightRules());
    Q_EMIT RulesSaved();
}
