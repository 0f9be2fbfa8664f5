/*
 * Keeps the recent paths in memory as bytes, newest first, and mirrors them to the user's
 * settings. The text overloads encode and pass on to the byte ones, so duplicates are found by
 * comparing bytes. Add and Remove rewrite the whole stored list from memory, so ReadList has to
 * come first, or the first change replaces the stored entries.
 */
#include "shell/RecentFileList.h"

#include "settings/UserSettings.h"
#include "shell/NativePath.h"
#include "source/SourceRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString g_section = QStringLiteral("Recent File List");

QString EntryName(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

// Menus show at most this many characters of a path; the middle of a longer one gives way.
constexpr int MAX_DISPLAY_LENGTH = 60;

QString ShortenedPath(const QString& path)
{
    if (path.size() <= MAX_DISPLAY_LENGTH)
        return path;
    const QString ellipsis = QStringLiteral("...");
    // Of 60 characters the dots take 3, leaving 57: 28 from the start and 29 from the end, where
    // the file name is.
    const qsizetype keep = MAX_DISPLAY_LENGTH - ellipsis.size();
    return path.left(keep / 2) + ellipsis + path.right(keep - keep / 2);
}

} // namespace

void CRecentFileList::ReadList()
{
    QSettings store = OpenUserSettings();
    store.beginGroup(g_section);
    m_files.clear();
    for (int index = 0; index < MAX_FILES; ++index) {
        const QByteArray path = ReadStoredPath(store, EntryName(index));
        // Empty and repeated entries are skipped, so a gap in the stored numbers closes up.
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

void CRecentFileList::Add(const QString& path)
{
    Add(QFile::encodeName(path));
}

void CRecentFileList::Add(const QByteArray& nativePath)
{
    // Standard input cannot be opened again later; another host's file keeps its form.
    const CSourceKind& kind = SourceKindOf(nativePath);
    if (!kind.Reopenable())
        return;
    // The kept form is what is compared and stored, so Remove finds an entry only when given that
    // form.
    const QByteArray kept = kind.KeptName(nativePath);
    m_files.removeAll(kept);
    m_files.prepend(kept);
    while (m_files.size() > MAX_FILES)
        m_files.removeLast();
    WriteList();
}

void CRecentFileList::Remove(const QString& path)
{
    Remove(QFile::encodeName(path));
}

void CRecentFileList::Remove(const QByteArray& nativePath)
{
    if (m_files.removeAll(nativePath) > 0)
        WriteList();
}

QStringList CRecentFileList::Files() const
{
    QStringList files;
    for (const QByteArray& file : m_files)
        files.append(QFile::decodeName(file));
    return files;
}

QString CRecentFileList::MenuText(int index) const
{
    // Entries 1 to 9 are chosen by their digit, the tenth by its 0.
    const QString number = index < 9 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
    // Shortening comes before the ampersands are doubled, so the limit counts characters as shown
    // and no doubled pair is cut in half.
    QString path = QDir::toNativeSeparators(ShortenedPath(QFile::decodeName(m_files.value(index))));
    path.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return number + QLatin1Char(' ') + path;
}

void CRecentFileList::WriteList() const
{
    QSettings store = OpenUserSettings();
    store.beginGroup(g_section);
    // Clears the whole group first, so that a list that has become shorter leaves no old entries
    // or their byte copies behind.
    store.remove(QString());
    for (int index = 0; index < m_files.size(); ++index)
        WriteStoredPath(store, EntryName(index), m_files[index]);
}
