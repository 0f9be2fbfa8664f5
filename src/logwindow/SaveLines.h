#pragma once

#include <QString>

class CRowMap;
class CTextStore;

// Which lines File > Save Lines As writes.
enum class LinesToSave
{
    Selected, // the lines the selection touches, of those shown
    Shown, // the lines the log's filter shows
    Whole, // every line held
};

// Writes the lines chosen to the file at path, each with the line break the log gave it, as
// the log holds them (UTF-8); the file is replaced whole or left as it was. Refuses the file
// the log is read from, logNativePath (empty for a log of another source). Empty when saved,
// else the sentence that names the file and says why not.
QString SaveLines(const CTextStore& store, const CRowMap& shown, LinesToSave which,
    const QString& path, const QByteArray& logNativePath);
