/*
 * Words the status for skipped lines in singular or plural, grouping the digits of the count but
 * not those of the line number.
 */
#include "search/SkippedLinesText.h"

#include "document/SizeText.h"

QString SkippedLinesText(std::int64_t count, std::int64_t firstShownLine, const QString& whose)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return QStringLiteral("1 line skipped: %1 ran too long on it (line %2)")
            .arg(whose)
            .arg(firstShownLine);
    return QStringLiteral("%1 lines skipped: %2 ran too long on them (first: line %3)")
        .arg(GroupedNumber(count), whose)
        .arg(firstShownLine);
}
