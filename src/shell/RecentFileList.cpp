#include "shell/RecentFileList.h"

#include "source/SourceNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// The same per-user store that holds the colour settings.
QSettings OpenStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
        QStringLiteral("Skimtrail"));
}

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
    const qsizetype keep = MAX_DISPLAY_LENGTH - ellipsis.size();
    return path.left(keep / 2) + ellipsis + path.right(keep - keep / 2);
}

} // namespace

void CRecentFileList::ReadList()
{
    QSettings store = OpenStore();
    store.beginGroup(g_section);
    m_files.clear();
    for (int index = 0; index < MAX_FILES; ++index) {
        const QString path = store.value(EntryName(index)).toString();
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

void CRecentFileList::Add(const QString& path)
{
    // Standard input cannot be opened again later; another host's file keeps its form.
    if (SourceKindOf(path) == SourceKind::StandardInput)
        return;
    const QString absolute = KeptSourceName(path);
    m_files.removeAll(absolute);
    m_files.prepend(absolute);
    while (m_files.size() > MAX_FILES)
        m_files.removeLast();
    WriteList();
}

void CRecentFileList::Remove(const QString& path)
{
    if (m_files.removeAll(path) > 0)
        WriteList();
}

QString CRecentFileList::MenuText(int index) const
{
    // Entries 1 to 9 are chosen by their digit, the tenth by its 0.
    const QString number = index < 9 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
    QString path = QDir::toNativeSeparators(ShortenedPath(m_files.value(index)));
    path.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return number + QLatin1Char(' ') + path;
}

void CRecentFileList::WriteList() const
{
    QSettings store = OpenStore();
    store.beginGroup(g_section);
    store.remove(QString());
    for (int index = 0; index < m_files.size(); ++index)
        store.setValue(EntryName(index), m_files[index]);
}
