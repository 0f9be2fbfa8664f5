/*
 * Saves the set of open logs in the per-user settings and builds it again from them. Each log is
 * spread over several keys that end in the same number, and the small name functions give reading
 * and writing the same keys. Read adds one element to each list for every log it finds, so one
 * index fits them all. Write clears the old group first and leaves out optional keys that would
 * only hold a default, which Read fills in again.
 */
#include "shell/LastSession.h"

#include "document/TextDecoder.h"
#include "search/FilterRulesText.h"
#include "settings/UserSettings.h"
#include "shell/NativePath.h"

#include <QFile>

namespace {

const QString g_section = QStringLiteral("Last Session");
const QString g_activeName = QStringLiteral("Active");

// Keys count from one while the lists count from zero: index 0 is kept as "File1".
QString EntryName(qsizetype index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

QString MarksName(qsizetype index)
{
    return QStringLiteral("Marks%1").arg(index + 1);
}

// Marks as "line@time" pairs apart by spaces; a pair that does not read is left out.
QString WriteMarks(const std::vector<LineMark>& marks)
{
    QStringList pairs;
    for (const LineMark& mark : marks)
        pairs.append(QStringLiteral("%1@%2").arg(mark.Line).arg(mark.Time));
    return pairs.join(QLatin1Char(' '));
}

std::vector<LineMark> ReadMarks(const QString& text)
{
    std::vector<LineMark> marks;
    for (const QString& pair : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char('@'));
        bool lineOk = false;
        bool timeOk = false;
        const LineMark mark { parts.value(0).toLongLong(&lineOk),
            parts.value(1).toLongLong(&timeOk) };
        if (parts.size() == 2 && lineOk && timeOk && mark.Line >= 0)
            marks.push_back(mark);
    }
    return marks;
}

QString EncodingName(qsizetype index)
{
    return QStringLiteral("Encoding%1").arg(index + 1);
}

QString ColourCodesName(qsizetype index)
{
    return QStringLiteral("ColourCodes%1").arg(index + 1);
}

const QString g_hiddenCodes = QStringLiteral("hidden");
const QString g_rawCodes = QStringLiteral("raw");

SLogDecoding ReadDecoding(const QSettings& store, qsizetype index)
{
    SLogDecoding decoding;
    const QByteArray encoding = store.value(EncodingName(index)).toString().toLatin1();
    // An encoding that is missing or not known here leaves the default in place.
    if (CTextDecoder::IsKnown(encoding))
        decoding.Encoding = encoding;
    const QString codes = store.value(ColourCodesName(index)).toString();
    if (codes == g_hiddenCodes)
        decoding.Codes = ColourCodes::Hidden;
    else if (codes == g_rawCodes)
        decoding.Codes = ColourCodes::Raw;
    return decoding;
}

// A log read as UTF-8 with its codes as colours keeps no entry.
void WriteDecoding(QSettings& store, qsizetype index, const SLogDecoding& decoding)
{
    if (!decoding.Encoding.isEmpty())
        store.setValue(EncodingName(index), QString::fromLatin1(decoding.Encoding));
    if (decoding.Codes != ColourCodes::Colours) {
        store.setValue(ColourCodesName(index),
            decoding.Codes == ColourCodes::Hidden ? g_hiddenCodes : g_rawCodes);
    }
}

QString FilterName(qsizetype index)
{
    return QStringLiteral("Filter%1").arg(index + 1);
}

QString TimestampsName(qsizetype index)
{
    return QStringLiteral("Timestamps%1").arg(index + 1);
}

// No session holds more logs than this; a store edited by hand cannot make a start open more.
constexpr int MAX_FILES = 1000;

} // namespace

CLastSession CLastSession::Read()
{
    QSettings store = OpenUserSettings();
    store.beginGroup(g_section);
    CLastSession session;
    // The first number without a path ends the list, so the numbers must run without a gap: with
    // File1 and File3 alone, only File1 is read.
    for (int index = 0; index < MAX_FILES; ++index) {
        const QByteArray path = ReadStoredPath(store, EntryName(index));
        if (path.isEmpty())
            break;
        session.Files.append(QFile::decodeName(path));
        session.NativeFiles.append(path);
        session.Marks.append(ReadMarks(store.value(MarksName(index)).toString()));
        session.Decodings.append(ReadDecoding(store, index));
        // Text that gives no rules still adds an empty filter, which keeps the later filters in
        // step with their logs.
        session.Filters.push_back(
            FilterRulesFromText(store.value(FilterName(index)).toString().toUtf8())
                .value_or(FilterRules {}));
        session.Timestamps.append(store.value(TimestampsName(index)).toString());
    }
    bool ok = false;
    const int active = store.value(g_activeName).toInt(&ok);
    // With three logs, 0 to 2 are kept; 3, a negative number or text that is no number gives -1.
    session.Active = ok && active >= 0 && active < session.Files.size() ? active : -1;
    return session;
}

void CLastSession::Write() const
{
    QSettings store = OpenUserSettings();
    // Removed before the group is opened, as the name would otherwise be looked up inside the
    // group itself. Without this, a session of two logs written over one of five would bring back
    // File3 to File5.
    store.remove(g_section);
    store.beginGroup(g_section);
    for (qsizetype index = 0; index < Files.size() && index < MAX_FILES; ++index) {
        WriteStoredPath(store, EntryName(index),
            index < NativeFiles.size() ? NativeFiles[index] : QFile::encodeName(Files[index]));
        if (index < Marks.size() && !Marks[index].empty())
            store.setValue(MarksName(index), WriteMarks(Marks[index]));
        if (index < Decodings.size())
            WriteDecoding(store, index, Decodings[index]);
        // A log without a filter keeps no entry.
        const auto at = static_cast<std::size_t>(index);
        // Context lines alone, without a rule, are enough for a filter to be kept.
        if (at < Filters.size() && (!Filters[at].Rules.empty() || Filters[at].ContextLines != 0))
            store.setValue(FilterName(index), QString::fromUtf8(FilterRulesToText(Filters[at])));
        // value() gives an empty string past the end of the list, so the index below is used only
        // where an element exists.
        if (!Timestamps.value(index).isEmpty())
            store.setValue(TimestampsName(index), Timestamps[index]);
    }
    store.setValue(g_activeName, Active);
}
