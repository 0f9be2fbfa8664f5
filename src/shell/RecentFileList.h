#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The list of recently opened files, most recent first, kept in the per-user store under
// "Recent File List" as File1, File2, ... It is written back after every change, so that a
// run that ends abruptly still leaves it current.
class CRecentFileList
{
public:
    static constexpr int MAX_FILES = 10;

    // Reads the list from the store.
    void ReadList();
    // Puts path (made absolute) at the front, dropping an older entry for it and the oldest
    // entry beyond MAX_FILES.
    void Add(const QString& path);
    // The same for a path as the system's own bytes, which the list keeps.
    void Add(const QByteArray& nativePath);
    // Drops the entry of path, if there is one.
    void Remove(const QString& path);
    void Remove(const QByteArray& nativePath);

    int GetSize() const { return static_cast<int>(m_files.size()); }
    // The entries as shown, and as the bytes that open them.
    QStringList Files() const;
    const QList<QByteArray>& NativeFiles() const { return m_files; }

    // The menu text of entry index: its number as mnemonic and its path.
    QString MenuText(int index) const;

private:
    void WriteList() const;

    QList<QByteArray> m_files;
};
