#pragma once

#include "mditabs/MDIClientHook.h"
#include "mditabs/MDITabBar.h"
#include "support/CaseName.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <string>

// A small icon of one colour, standing for a document icon.
inline QIcon SolidIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(2, 2, 12, 12, colour);
    return QIcon(pixmap);
}

// Runs the passes the hook posts, and pending deletions, until nothing is left to do.
inline void Settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A main window laid out as the program's: a QMdiArea as central widget, a status bar, the
// hook installed while the window is built, then shown offscreen; logs are real sub-windows.
class MdiFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        frame->setCentralWidget(area);
        frame->statusBar()->showMessage(QStringLiteral("Ready"));
        ASSERT_TRUE(hook.Install(frame.get(), 0x243));
        frame->resize(900, 600);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        bar = frame->findChild<CMDITabBar*>();
        ASSERT_NE(bar, nullptr);
        documentIcon = SolidIcon(Qt::darkCyan);
        Settle();
    }

    QMdiSubWindow* OpenLog(const QString& title) { return OpenLog(title, documentIcon); }

    QMdiSubWindow* OpenLog(const QString& title, const QIcon& icon)
    {
        auto* window = new QMdiSubWindow;
        window->setWidget(new QPlainTextEdit);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(title);
        window->setWindowIcon(icon);
        area->addSubWindow(window);
        window->show();
        Settle();
        return window;
    }

    // Titles like the program's captions, long enough for tabs to wrap in a narrow window.
    static QString LogTitle(int n)
    {
        return QStringLiteral("/var/log/service-%1/messages.log, Last Modified: Now").arg(n);
    }

    std::unique_ptr<QMainWindow> frame;
    // Declared after the frame and so destroyed first, as a member of the main window is.
    CMDIClientHook hook;
    QMdiArea* area = nullptr;
    CMDITabBar* bar = nullptr;
    QIcon documentIcon;
};
