/*
 * Sorts a name given by the user into one of four kinds and derives from the kind the form to
 * keep; a local file is what remains when no other test matches.
 */
#include "source/SourceNames.h"

#include "source/SshHost.h"

#include <QDir>
#include <QFileInfo>

SourceKind SourceKindOf(const QString& name)
{
    if (name == QLatin1String("-"))
        return SourceKind::StandardInput;
    if (!QFileInfo::exists(name) && SshTarget::Parse(name))
        return SourceKind::Remote;
    if (name.endsWith(QLatin1String(".gz")))
        return SourceKind::Gzip;
    return SourceKind::LocalFile;
}

QString KeptSourceName(const QString& name)
{
    switch (SourceKindOf(name)) {
    case SourceKind::StandardInput:
        return name;
    case SourceKind::Remote:
        // Safe to dereference: SourceKindOf answers Remote only after Parse gave a target.
        return SshTarget::Parse(name)->Display();
    case SourceKind::Gzip:
    case SourceKind::LocalFile:
        break;
    }
    return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}

QString StandardInputName()
{
    return QStringLiteral("(standard input)");
}
