/*
 * Turns a filter's rules into compact JSON and back. Writing puts each rule into an object of
 * named fields; reading looks the same names up again and treats damage by its place: text that is
 * not a JSON object gives nothing, a rule without a usable action, pattern or kind is left out,
 * and other fields fall back to defaults. Patterns are not compiled here, so an invalid regular
 * expression is read like any other.
 */
#include "search/FilterRulesText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>

namespace {

// These names are the stored form itself: text written under one name is not found under another,
// so changing one loses that field from text already kept.
const QString g_rulesKey = QStringLiteral("rules");
const QString g_contextKey = QStringLiteral("context");
const QString g_actionKey = QStringLiteral("action");
const QString g_patternKey = QStringLiteral("pattern");
const QString g_kindKey = QStringLiteral("kind");
const QString g_matchCaseKey = QStringLiteral("matchCase");
const QString g_enabledKey = QStringLiteral("enabled");

const QString g_showOnly = QStringLiteral("show-only");
const QString g_hide = QStringLiteral("hide");
const QString g_hideBefore = QStringLiteral("hide-before");
const QString g_hideAfter = QStringLiteral("hide-after");
const QString g_literal = QStringLiteral("literal");
const QString g_regex = QStringLiteral("regex");

QString ActionName(FilterAction action)
{
    switch (action) {
    case FilterAction::ShowOnly:
        return g_showOnly;
    case FilterAction::HideBefore:
        return g_hideBefore;
    case FilterAction::HideAfter:
        return g_hideAfter;
    case FilterAction::Hide:
        break;
    }
    return g_hide;
}

std::optional<FilterAction> ActionNamed(const QJsonValue& name)
{
    // Reading compares against what ActionName writes, so the two cannot drift apart, but a new
    // action must be added to this list to be read back. A missing name or one that is not a
    // string matches none.
    for (const FilterAction action : { FilterAction::ShowOnly, FilterAction::Hide,
             FilterAction::HideBefore, FilterAction::HideAfter }) {
        if (name == ActionName(action))
            return action;
    }
    return std::nullopt;
}

QJsonObject RuleToJson(const FilterRule& rule)
{
    return {
        { g_actionKey, ActionName(rule.Action) },
        { g_patternKey, QString::fromStdString(rule.Pattern) },
        { g_kindKey, rule.Kind == PatternKind::Regex ? g_regex : g_literal },
        { g_matchCaseKey, rule.MatchCase },
        { g_enabledKey, rule.Enabled },
    };
}

std::optional<FilterRule> RuleFromJson(const QJsonValue& value)
{
    // A value that is not an object becomes an empty one here, and then fails the check for a
    // pattern below.
    const QJsonObject object = value.toObject();
    const std::optional<FilterAction> action = ActionNamed(object.value(g_actionKey));
    const QJsonValue pattern = object.value(g_patternKey);
    // A missing kind means literal, while an unknown name is kept and makes the rule be refused.
    const QString kind = object.value(g_kindKey).toString(g_literal);
    if (!pattern.isString() || !action || (kind != g_literal && kind != g_regex))
        return std::nullopt;
    // The fallbacks come from a fresh FilterRule, so they follow the defaults in its declaration.
    const FilterRule defaults;
    FilterRule rule;
    rule.Action = *action;
    rule.Pattern = pattern.toString().toStdString();
    rule.Kind = kind == g_regex ? PatternKind::Regex : PatternKind::Literal;
    rule.MatchCase = object.value(g_matchCaseKey).toBool(defaults.MatchCase);
    rule.Enabled = object.value(g_enabledKey).toBool(defaults.Enabled);
    return rule;
}

} // namespace

QByteArray FilterRulesToText(const FilterRules& rules)
{
    QJsonArray list;
    for (const FilterRule& rule : rules.Rules)
        list.append(RuleToJson(rule));
    const QJsonObject object { { g_rulesKey, list }, { g_contextKey, rules.ContextLines } };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<FilterRules> FilterRulesFromText(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    FilterRules rules;
    // A missing list, or one that is not an array, reads as no rules.
    for (const QJsonValue& value : object.value(g_rulesKey).toArray()) {
        if (std::optional<FilterRule> rule = RuleFromJson(value))
            rules.Rules.push_back(std::move(*rule));
    }
    // Held to the range: 500 becomes 99, -3 becomes 0, and a value that is not a whole number
    // becomes 0.
    rules.ContextLines = std::clamp(object.value(g_contextKey).toInt(0), 0, MAX_CONTEXT_LINES);
    return rules;
}
