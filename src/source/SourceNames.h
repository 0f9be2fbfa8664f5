#pragma once

#include <QString>

// What a name the user gave (command line, File > Open Remote, recent files, the session)
// opens.
enum class SourceKind
{
    LocalFile,
    Gzip, // a local .gz, read decompressed once
    Remote, // user@host:/path, host:path or sftp://user@host:port/path
    StandardInput, // "-"
};

// A remote form that also names an existing local file opens the local one.
SourceKind SourceKindOf(const QString& name);
// The name to keep and to hand to another start: the full path of a local file, the shown
// form of a remote one; "-" stays "-".
QString KeptSourceName(const QString& name);
// The name the log of standard input goes by in its caption.
QString StandardInputName();
