/*
 * Checks that the parts of a log window are wired together: filters to the log pane's rows,
 * commands to their menu state, and the search's messages to the pane's. Each test writes a small
 * app.log, opens it as a document and hands that document to a CLogWindow, which owns it from then
 * on. Results are read from the pane's row map and from spies on signals.
 */
#include "logwindow/LogWindow.h"

#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "search/SearchArea.h"
#include "view/SkimtrailView.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<CSkimtrailDoc> OpenedLog(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("app.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return nullptr;
    // Writes are buffered, so the file is closed before the document reads it.
    file.close();
    auto document = std::make_unique<CSkimtrailDoc>();
    if (!document->OnOpenDocument(path))
        return nullptr;
    return document;
}

// Writes to the same app.log that OpenedLog made. The text shows in the window only after
// ReadAppended has run on the document.
bool AppendToFile(const QTemporaryDir& dir, const QByteArray& text)
{
    QFile file(dir.filePath(QStringLiteral("app.log")));
    return file.open(QIODevice::Append) && file.write(text) == text.size();
}

// The log pane shows the lines the window's filters let through, also those that arrive, and
// the filters say how many show.
TEST(LogWindow, TheLogPaneShowsTheLinesTheFiltersLetThrough)
{
    QTemporaryDir dir;
    std::unique_ptr<CSkimtrailDoc> document = OpenedLog(dir, "DEBUG one\ntwo\nDEBUG three\n");
    ASSERT_NE(document, nullptr);
    // Taken before the move, as the window owns the document from there on.
    CSkimtrailDoc* log = document.get();
    CLogWindow window(std::move(document));
    // A reference, so the checks below see the same map change as rules are set and lines arrive.
    const CRowMap& rows = window.LogPane()->Rows();
    EXPECT_EQ(rows.RowCount(log->Store), log->Store.LineCount);

    QSignalSpy said(&window.Filters(), &CFilterStack::StatusChanged);
    window.Filters().SetRules(
        { { { FilterAction::Hide, "DEBUG", PatternKind::Literal, true, true } }, 0 });
    ASSERT_EQ(rows.RowCount(log->Store), 2); // "two" and the empty last line
    EXPECT_EQ(rows.LineOfRow(log->Store, 0), 1);
    ASSERT_FALSE(said.isEmpty());
    // The empty last line takes a row but is not counted here: two rows, yet 1 of 3 lines.
    EXPECT_EQ(said.last().at(0).toString(), QStringLiteral("1 of 3 lines shown"));

    ASSERT_TRUE(AppendToFile(dir, "DEBUG four\nfive\n"));
    ASSERT_TRUE(log->ReadAppended());
    ASSERT_EQ(rows.RowCount(log->Store), 3);
    EXPECT_EQ(rows.LineOfRow(log->Store, 1), 4);
    EXPECT_EQ(said.last().at(0).toString(), QStringLiteral("2 of 5 lines shown"));
}

// The time column's items are switches: their menu items show a box while off too.
TEST(LogWindow, TheTimeColumnItemsShowTheirBoxWhileOff)
{
    QTemporaryDir dir;
    std::unique_ptr<CSkimtrailDoc> document = OpenedLog(dir, "2026-12-25 10:00:00 one\n");
    ASSERT_NE(document, nullptr);
    CLogWindow window(std::move(document));
    for (const int command : { ID_VIEW_TIME_COLUMN, ID_TIME_OF_LINE, ID_TIME_SINCE_LINE_BEFORE,
             ID_TIME_SINCE_THIS_LINE }) {
        SCOPED_TRACE(command);
        const std::optional<CommandState> state = window.Commands().StateOf(command);
        // Ends the test if the window does not know the command, before the empty state is
        // dereferenced below.
        ASSERT_TRUE(state);
        EXPECT_FALSE(state->Checked);
        EXPECT_TRUE(state->Checkable);
    }
}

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

    // Attached once the window is built, so that nothing said during construction is counted.
    QSignalSpy said(window.LogPane(), &CSkimtrailView::StatusMessage);
    Q_EMIT window.Search()->StatusMessage(QStringLiteral("Passed the end"));
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said.at(0).at(0).toString(), QStringLiteral("Passed the end"));
}

} // namespace
