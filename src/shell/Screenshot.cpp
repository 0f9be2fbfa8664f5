/*
 * Saves a picture of a window as PNG after a delay, then ends the program with an exit code of 0
 * or 1. The timer needs a running event loop, and the window is asked for only when it fires, so
 * it may be created after this object.
 */
#include "shell/Screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace {

QPixmap PictureOf(QWidget* window)
{
    if (!window->isVisible())
        window->show();
    // Grabbing renders this widget alone, so visible dialogs, being windows of their own, are
    // painted on afterwards, each centred.
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* other : windows) {
        if (other == window || !other->isVisible() || !qobject_cast<QDialog*>(other))
            continue;
        const QPixmap dialog = other->grab();
        const QPoint at(
            (picture.width() - dialog.width()) / 2, (picture.height() - dialog.height()) / 2);
        painter.drawPixmap(at, dialog);
        painter.setPen(Qt::black);
        // The outline runs one pixel outside the dialog on each side and covers none of it.
        painter.drawRect(QRect(at, dialog.size()).adjusted(-1, -1, 0, 0));
    }
    return picture;
}

} // namespace

CScreenshot::CScreenshot(std::function<QWidget*()> window, const QString& path, int delayMs)
    : m_window(std::move(window))
    , m_path(path)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CScreenshot::Take);
    m_timer.start(delayMs);
}

void CScreenshot::Take()
{
    QWidget* window = m_window();
    // A null window skips the picture and counts as a failed save.
    const bool saved = window && PictureOf(window).save(m_path, "PNG");
    if (!saved)
        std::fprintf(stderr, "skimtrail: cannot save the picture to %s\n", qPrintable(m_path));
    m_bDone = true;
    m_nExitCode = saved ? 0 : 1;
    // Ends every loop that runs, a message box's as well as the main one.
    QCoreApplication::exit(m_nExitCode);
}
