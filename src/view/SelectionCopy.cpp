/*
 * Turns the store's selected range into UTF-8 text and hands it to the clipboard. The checks for
 * an empty selection, the size limit and clipboard support all come before the text is built, so a
 * refused copy costs no large allocation.
 */
#include "view/SelectionCopy.h"

#include "render/SelectionText.h"
#include "textstore/TextStore.h"

#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>

#include <string>

namespace {

// Below this a copy is quick enough that a busy cursor would only flicker.
constexpr std::int64_t BUSY_CURSOR_BYTES = std::int64_t { 4 } << 20;

QString Size(std::int64_t bytes)
{
    if (bytes < (1 << 20))
        return QStringLiteral("%1 bytes").arg(bytes);
    return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MiB");
}

// Qt stacks override cursors, so each set needs exactly one restore; the destructor gives it on
// whichever way the scope is left, and copying is barred because a copy would restore twice.
class CBusyCursor
{
public:
    explicit CBusyCursor(bool busy)
        : m_busy(busy)
    {
        if (m_busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CBusyCursor()
    {
        if (m_busy)
            QApplication::restoreOverrideCursor();
    }
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;

private:
    bool m_busy;
};

} // namespace

bool CopySelection(const CTextStore& store, const CRowMap& rows, const QString& path,
    QClipboard::Mode mode, QWidget* messageParent, std::int64_t limit)
{
    std::int32_t start = 0;
    std::int32_t extent = 0;
    store.GetSelection(&start, &extent);
    if (extent < 1)
        return false;
    // The extent counts the bytes after the first, so 4 means 5 bytes. It is widened before
    // adding, as is the end passed to SelectedText, so neither sum can overflow 32 bits.
    const std::int64_t bytes = std::int64_t { extent } + 1;
    if (bytes > limit) {
        if (messageParent) {
            QMessageBox::warning(messageParent, QStringLiteral("Skimtrail"),
                QStringLiteral("Cannot copy from %1: the selection is %2, more than the %3 "
                               "that can be copied at once. Select less and copy again.")
                    .arg(path, Size(bytes), Size(limit)));
        }
        return false;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        return false;

    const CBusyCursor busy(bytes >= BUSY_CURSOR_BYTES);
    const std::string text = SelectedText(store, start, std::int64_t { start } + extent, rows);
    auto* data = new QMimeData;
    // Handed over as UTF-8 bytes: a clipboard that wants other text converts when pasted.
    data->setData(QStringLiteral("text/plain;charset=utf-8"),
        QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    data->setData(
        QStringLiteral("text/plain"), data->data(QStringLiteral("text/plain;charset=utf-8")));
    // The clipboard takes ownership of data, so it is not deleted here.
    clipboard->setMimeData(data, mode);
    return true;
}
