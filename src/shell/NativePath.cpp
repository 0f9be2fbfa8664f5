/*
 * Carries paths between Qt text and the system's bytes without losing bytes that text cannot show.
 * NativePathOf rebuilds the bytes by walking down the folders, while WriteStoredPath and
 * ReadStoredPath keep a second, base64 entry beside the text where the text alone would not do.
 */
#include "shell/NativePath.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <dirent.h>

namespace {

const QString g_bytesSuffix = QStringLiteral("Bytes");

// Tests by a round trip: with UTF-8 names, a byte 0xFF decodes to U+FFFD, which encodes to three
// other bytes, so the result differs.
bool TextKeepsBytes(const QByteArray& nativePath)
{
    return QFile::encodeName(QFile::decodeName(nativePath)) == nativePath;
}

// The one entry of folder whose name shows as shown; empty when none or more than one do.
QByteArray EntryShownAs(const QByteArray& folder, const QString& shown)
{
    DIR* directory = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (directory == nullptr)
        return {};
    QByteArray found;
    int matches = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        // The scan goes on after a match, because two names with different bad bytes can show
        // alike; then matches is 2 and neither is taken.
        if (QFile::decodeName(name) == shown) {
            found = name;
            ++matches;
        }
    }
    ::closedir(directory);
    return matches == 1 ? found : QByteArray();
}

} // namespace

QByteArray NativePathOf(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter) || !path.startsWith(QLatin1Char('/')))
        return QFile::encodeName(path);
    QByteArray resolved;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QByteArray name;
        // Each part is looked up in the folder resolved so far, so the parts must be taken from
        // left to right. Only a part with U+FFFD costs a folder scan; without a single match it is
        // encoded as shown.
        if (part.contains(QChar::ReplacementCharacter))
            name = EntryShownAs(resolved, part);
        if (name.isEmpty())
            name = QFile::encodeName(part);
        resolved += '/' + name;
    }
    return resolved.isEmpty() ? QByteArrayLiteral("/") : resolved;
}

void WriteStoredPath(QSettings& store, const QString& key, const QByteArray& nativePath)
{
    store.setValue(key, QFile::decodeName(nativePath));
    // Bytes left from an earlier path under this key must go, since ReadStoredPath prefers them to
    // the text.
    if (TextKeepsBytes(nativePath))
        store.remove(key + g_bytesSuffix);
    else
        store.setValue(key + g_bytesSuffix, QString::fromLatin1(nativePath.toBase64()));
}

QByteArray ReadStoredPath(const QSettings& store, const QString& key)
{
    const QString bytes = store.value(key + g_bytesSuffix).toString();
    if (!bytes.isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(
            bytes.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // A kept path never holds a zero byte; one edited by hand to do so is not taken.
        if (decoded && !decoded.decoded.isEmpty() && !decoded.decoded.contains('\0'))
            return decoded.decoded;
    }
    return QFile::encodeName(store.value(key).toString());
}
