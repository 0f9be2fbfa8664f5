#include "shell/LastSession.h"

#include "search/FilterRulesText.h"
#include "settings/UserSettings.h"
#include "shell/NativePath.h"

#include <QFile>

namespace {

const QString g_section = QStringLiteral("Last Session");
const QString g_activeName = QStringLiteral("Active");

QString EntryName(qsizetype index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

QString FilterName(qsizetype index)
{
    return QStringLiteral("Filter%1").arg(index + 1);
}

// No session holds more logs than this; a store edited by hand cannot make a start open more.
constexpr int MAX_FILES = 1000;

} // namespace

CLastSession CLastSession::Read()
{
    QSettings store = OpenUserSettings();
    store.beginGroup(g_section);
    CLastSession session;
    for (int index = 0; index < MAX_FILES; ++index) {
        const QByteArray path = ReadStoredPath(store, EntryName(index));
        if (path.isEmpty())
            break;
        session.Files.append(QFile::decodeName(path));
        session.NativeFiles.append(path);
        session.Filters.push_back(
            FilterRulesFromText(store.value(FilterName(index)).toString().toUtf8())
                .value_or(FilterRules {}));
    }
    bool ok = false;
    const int active = store.value(g_activeName).toInt(&ok);
    session.Active = ok && active >= 0 && active < session.Files.size() ? active : -1;
    return session;
}

void CLastSession::Write() const
{
    QSettings store = OpenUserSettings();
    store.remove(g_section);
    store.beginGroup(g_section);
    for (qsizetype index = 0; index < Files.size() && index < MAX_FILES; ++index)
        WriteStoredPath(store, EntryName(index),
            index < NativeFiles.size() ? NativeFiles[index] : QFile::encodeName(Files[index]));
    for (std::size_t index = 0; index < Filters.size() && index < std::size_t { MAX_FILES };
         ++index) {
        // A log without a filter keeps no entry.
        if (!Filters[index].Rules.empty() || Filters[index].ContextLines != 0)
            store.setValue(FilterName(static_cast<qsizetype>(index)),
                QString::fromUtf8(FilterRulesToText(Filters[index])));
    }
    store.setValue(g_activeName, Active);
}
