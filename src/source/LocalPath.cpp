#include "source/LocalPath.h"

#include <QDir>
#include <QString>

#include <climits>
#include <unistd.h>

QByteArray AbsoluteNativePath(const QByteArray& nativePath)
{
    QByteArray path = nativePath;
    if (!path.startsWith('/')) {
        char directory[PATH_MAX];
        if (::getcwd(directory, sizeof(directory)) != nullptr)
            path = QByteArray(directory) + '/' + path;
    }
    // Latin-1 maps each byte to one character and back, so cleaning never touches bytes
    // that are not UTF-8.
    return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}
