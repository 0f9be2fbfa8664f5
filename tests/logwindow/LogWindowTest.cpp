#include "logwindow/LogWindow.h"

#include "document/SkimtrailDoc.h"
#include "search/SearchArea.h"
#include "view/SkimtrailView.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

// What the search says reaches the status bar, which hears the log pane of the active window.
TEST(LogWindow, WhatTheSearchSaysIsSaidByTheLogPane)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app.log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("one\ntwo\n"), 8);
    file.close();
    auto document = std::make_unique<CSkimtrailDoc>();
    ASSERT_TRUE(document->OnOpenDocument(path));
    const CLogWindow window(std::move(document));

    QSignalSpy said(window.LogPane(), &CSkimtrailView::StatusMessage);
    Q_EMIT window.Search()->StatusMessage(QStringLiteral("Passed the end"));
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said.at(0).at(0).toString(), QStringLiteral("Passed the end"));
}

} // namespace
