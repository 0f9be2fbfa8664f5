#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// The per-user settings file as the tests see it from outside the code under test: where it
// is, what it holds, and ways to plant or damage its contents.
namespace SettingsStore {

inline constexpr const char* BASE_PATH = "Software\\Orvane\\Skimtrail";

QString FilePath();
// True once anything of the store exists on disk, its folder included.
bool Created();
// Removes the file and its folder, as on a machine where the program never ran.
void Wipe();
// Replaces the file's bytes, as another program or the user would.
void WriteRaw(const QByteArray& bytes);
QByteArray ReadRaw();
// A value as the store keeps it, under a '/'-separated key.
QVariant RawValue(const QString& key);
void PlantValue(const QString& key, const QVariant& value);
void RemoveValue(const QString& key);

} // namespace SettingsStore
