/*
 * Writes the chosen lines to a file and returns an empty string or the reason it could not. The
 * target is first compared with the log's own file, then the choice becomes a range of lines,
 * which is written through the row map unless the whole log is wanted. The bytes go through
 * QSaveFile, so a return before commit leaves a file already at the path as it was.
 */
#include "logwindow/SaveLines.h"

#include "render/RowMap.h"
#include "textstore/TextStore.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

// The lines [first, last] that the selection touches; false without a selection.
bool SelectedLines(const CTextStore& store, std::int32_t& first, std::int32_t& last)
{
    std::int32_t start = 0;
    std::int32_t extent = 0;
    if (!store.GetSelection(&start, &extent) || extent == 0)
        return false;
    // A negative extent reaches back from start: start 10 with extent -4 covers the offsets 6 to
    // 9.
    const std::int32_t end = extent > 0 ? start + extent : start;
    const std::int32_t begin = extent > 0 ? start : start + extent;
    first = store.LineIndexAt(begin);
    // The end is exclusive, so a selection that stops right after a line break does not take in
    // the next line.
    last = store.LineIndexAt(end - 1);
    return first >= 0 && last >= 0;
}

// The line's text and the line break after it, as held.
std::string_view WithLineBreak(const CTextStore& store, std::int32_t line)
{
    const std::int64_t begin = store.LineStart(line);
    const std::int64_t end
        = line + 1 < store.LineCount ? store.LineStart(line + 1) : store.TextSize();
    return store.TextRange(begin, end - begin);
}

// Compares device and inode, not names, so a link to the log is recognised too. A path where no
// file exists yet fails stat and counts as another file.
bool IsSameFile(const QString& path, const QByteArray& logNativePath)
{
    struct stat target = {};
    struct stat log = {};
    return !logNativePath.isEmpty() && stat(QFile::encodeName(path).constData(), &target) == 0
        && stat(logNativePath.constData(), &log) == 0 && target.st_dev == log.st_dev
        && target.st_ino == log.st_ino;
}

} // namespace

QString SaveLines(const CTextStore& store, const CRowMap& shown, LinesToSave which,
    const QString& path, const QByteArray& logNativePath)
{
    const QString cannot = QStringLiteral("Cannot save lines to %1: %2.").arg(path);
    if (IsSameFile(path, logNativePath))
        return cannot.arg(QStringLiteral("it is the log itself, which is only ever read"));
    std::int32_t first = 0;
    std::int32_t last = store.LineCount - 1;
    if (which == LinesToSave::Selected && !SelectedLines(store, first, last))
        return cannot.arg(QStringLiteral("no lines are selected"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannot.arg(file.errorString());
    const auto write = [&](std::int32_t line) {
        const std::string_view bytes = WithLineBreak(store, line);
        return file.write(bytes.data(), static_cast<qint64>(bytes.size()))
            == static_cast<qint64>(bytes.size());
    };
    bool written = true;
    if (which == LinesToSave::Whole) {
        for (std::int32_t line = 0; written && line < store.LineCount; ++line)
            written = write(line);
    } else {
        const std::int32_t rows = shown.RowCount(store);
        // The first line may be filtered out, so this starts at the next row shown. Rows run in
        // line order, which lets the loop stop at the first line past the range.
        for (std::int32_t row = shown.RowAtOrAfter(store, first); written && row < rows; ++row) {
            const std::int32_t line = shown.LineOfRow(store, row);
            if (line > last)
                break;
            written = write(line);
        }
    }
    if (!written)
        return cannot.arg(file.errorString());
    if (!file.commit())
        return cannot.arg(file.errorString());
    return {};
}
