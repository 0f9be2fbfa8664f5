#include "SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace SettingsStore {

namespace {

QSettings Open()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
        QStringLiteral("Skimtrail"));
}

} // namespace

QString FilePath()
{
    return Open().fileName();
}

bool Created()
{
    return QFileInfo::exists(QFileInfo(FilePath()).path());
}

void Wipe()
{
    QDir(QFileInfo(FilePath()).path()).removeRecursively();
}

void WriteRaw(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(FilePath()).path());
    QFile file(FilePath());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    // Settings readers trust a file whose size and time they saw before; a fresh time makes
    // them read these bytes even when the size happens to match.
    static int edits = 0;
    file.setFileTime(
        QDateTime::currentDateTime().addSecs(-3600 - ++edits), QFileDevice::FileModificationTime);
}

QByteArray ReadRaw()
{
    QFile file(FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariant RawValue(const QString& key)
{
    return Open().value(key);
}

void PlantValue(const QString& key, const QVariant& value)
{
    QSettings store = Open();
    store.setValue(key, value);
    store.sync();
}

void RemoveValue(const QString& key)
{
    QSettings store = Open();
    store.remove(key);
    store.sync();
}

} // namespace SettingsStore
