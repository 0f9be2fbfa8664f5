/*
 * Keeps named filter stacks as an array in the settings store. Saving and removing both read the
 * whole list, change it in memory and write it all back. Entries that reading leaves out, having
 * no name or lying past MAX_SAVED, are therefore gone from the store after the next change.
 */
#include "settings/SavedFilters.h"

#include "settings/UserSettings.h"

#include <algorithm>

namespace {

const QString g_section = QStringLiteral("Saved Filters");
const QString g_entry = QStringLiteral("Filter");
const QString g_nameKey = QStringLiteral("Name");
const QString g_rulesKey = QStringLiteral("Rules");

// More than anyone keeps; a store edited into a larger count reads this many.
constexpr int MAX_SAVED = 1000;

void WriteSavedFilters(const std::vector<SavedFilter>& filters)
{
    QSettings store = OpenUserSettings();
    // Without this, the entries of a longer old array would stay in the store past the new end.
    store.remove(g_section);
    store.beginGroup(g_section);
    store.beginWriteArray(g_entry, static_cast<int>(filters.size()));
    for (std::size_t index = 0; index < filters.size(); ++index) {
        store.setArrayIndex(static_cast<int>(index));
        store.setValue(g_nameKey, filters[index].Name);
        store.setValue(g_rulesKey, QString::fromUtf8(filters[index].Text));
    }
    store.endArray();
}

} // namespace

std::vector<SavedFilter> ReadSavedFilters()
{
    QSettings store = OpenUserSettings();
    store.beginGroup(g_section);
    // The size is 0 when there is no array.
    const int count = std::min(store.beginReadArray(g_entry), MAX_SAVED);
    std::vector<SavedFilter> filters;
    for (int index = 0; index < count; ++index) {
        store.setArrayIndex(index);
        const QString name = store.value(g_nameKey).toString();
        if (!name.isEmpty())
            filters.push_back({ name, store.value(g_rulesKey).toString().toUtf8() });
    }
    store.endArray();
    return filters;
}

void SaveFilter(const QString& name, const QByteArray& text)
{
    std::vector<SavedFilter> filters = ReadSavedFilters();
    const auto same = std::ranges::find_if(
        filters, [&name](const SavedFilter& kept) { return kept.Name == name; });
    // A known name, compared with its case, keeps its place; a new one goes last.
    if (same != filters.end())
        same->Text = text;
    else
        filters.push_back({ name, text });
    WriteSavedFilters(filters);
}

void RemoveSavedFilter(const QString& name)
{
    std::vector<SavedFilter> filters = ReadSavedFilters();
    // Drops each entry of that name; an unknown name changes nothing in the list.
    std::erase_if(filters, [&name](const SavedFilter& kept) { return kept.Name == name; });
    WriteSavedFilters(filters);
}
