#pragma once

#include <QClipboard>
#include <QString>

#include <cstdint>

class CRowMap;
class CTextStore;
class QWidget;

// The largest selection that is copied: above it the text would take seconds and as much
// memory again as the log, so Copy refuses it with a message.
inline constexpr std::int64_t MAX_COPY_BYTES = std::int64_t { 512 } << 20;

// Puts the store's selection on the clipboard (or X11's primary selection) as UTF-8 text,
// only the lines the rows show, the log's line breaks as line feeds, with a busy cursor while
// a large one is made. A
// selection above limit bytes is refused: told in a message box owned by messageParent that
// names the file at path, or silently without one. False when nothing was copied.
bool CopySelection(const CTextStore& store, const CRowMap& rows, const QString& path,
    QClipboard::Mode mode, QWidget* messageParent, std::int64_t limit = MAX_COPY_BYTES);
