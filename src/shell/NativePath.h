#pragma once

#include <QByteArray>
#include <QString>

class QSettings;

// A file's path as the system's own bytes, which need not be UTF-8. Shown text
// (QFile::decodeName) turns such bytes into U+FFFD and cannot give them back, so whatever
// keeps or hands on a path keeps these bytes.

// The bytes of a path that a file dialog gave as text. A part of it shown with U+FFFD is
// looked up among the names of its folder; the one name there that shows the same gives its
// bytes. Other text is encoded as it is.
QByteArray NativePathOf(const QString& path);

// Keeps nativePath in store under key: the shown text there, readable as before, and the
// bytes beside it (key + "Bytes", base64) when the text cannot give them back.
void WriteStoredPath(QSettings& store, const QString& key, const QByteArray& nativePath);
// The bytes kept under key; a plain path when only the text is there; empty when none.
QByteArray ReadStoredPath(const QSettings& store, const QString& key);
