#pragma once

#include <QByteArray>

// A local path made absolute and cleaned without decoding its bytes, which need not be
// UTF-8: whatever keeps or hands on a path keeps these bytes.
QByteArray AbsoluteNativePath(const QByteArray& nativePath);
