#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A log's filter stack that the user saved under a name, to apply to other logs: the name and
// the stack in its kept text form.
struct SavedFilter
{
    QString Name;
    QByteArray Text;

    bool operator==(const SavedFilter&) const = default;
};

// The saved stacks in the order they were first saved; none when the store has none. An entry
// without a name is left out.
std::vector<SavedFilter> ReadSavedFilters();
// Saves text under name, in place of a stack saved under the same name before.
void SaveFilter(const QString& name, const QByteArray& text);
void RemoveSavedFilter(const QString& name);
