/*
 * Two names count as one log when their shown names match.
 */
#include "source/SourceKind.h"

#include <QFile>

QByteArray CSourceKind::SameLogKey(const QByteArray& name) const
{
    return QFile::encodeName(ShownName(name));
}
