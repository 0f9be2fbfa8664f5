#pragma once

#include "command/CommandHandlers.h"
#include "logwindow/ArrivedLines.h"
#include "logwindow/FollowClock.h"
#include "logwindow/LineAlerts.h"
#include "logwindow/LineRate.h"
#include "logwindow/LogCaption.h"
#include "logwindow/LogTimes.h"
#include "logwindow/NewSince.h"
#include "logwindow/SecondClock.h"
#include "logwindow/TimeColumn.h"
#include "search/FilterStack.h"

#include <QWidget>

#include <memory>

class CLineDetailsPane;
class CSearchArea;
class QSplitter;
class CSkimtrailDoc;
class CSkimtrailView;

// One open log: owns its document, the filter stack that picks the log pane's rows, the clock
// that follows it, its caption (whose age the shared second clock moves on) and, as Qt
// children, the search area with the log pane and the filtered pane; the panes point at the
// document and the stack, so they go first. It tells the stack, the panes and the caption what
// the document and the clock tell. Its commands show and hide the search bar
// (ID_VIEW_SEARCH_BAR), open the Filters dialog (ID_VIEW_FILTERS), add a rule for lines like
// the text the log pane's context menu was asked on (ID_HIDE_LINES_LIKE_THIS,
// ID_SHOW_ONLY_LINES_LIKE_THIS), show the fields of the line last pointed at in a pane beside
// the log (ID_VIEW_LINE_DETAILS), whose rules join the filter, and run an ended command again
// (ID_FILE_RESTART), show the log's properties and how its timestamps are read
// (ID_LOG_PROPERTIES), bring the first line at or after a time to the top (ID_GOTO_TIME), and
// show the time column (ID_VIEW_TIME_COLUMN) with each line's time or how long since the line
// before or the selected one (the status bar tells the time of the line under the pointer), and
// hide the lines before or after the one the context menu was asked on (ID_HIDE_LINES_BEFORE,
// ID_HIDE_LINES_AFTER) by a rule by time.
// The lines
// that arrive are matched against the alert rules and counted for the log's activity.
class CLogWindow : public QWidget
{
    Q_OBJECT

public:
    // Takes an opened document and makes its panes.
    explicit CLogWindow(std::unique_ptr<CSkimtrailDoc> document, QWidget* parent = nullptr);
    ~CLogWindow() override;

    CSkimtrailDoc* Document() const { return m_document.get(); }
    CSkimtrailView* LogPane() const { return m_logPane; }
    // The search bar and the filtered pane around the log pane.
    CSearchArea* Search() const { return m_search; }
    // The pane of the fields of the line last pointed at; hidden until asked for.
    CLineDetailsPane* Details() const { return m_details; }
    const CCommandHandlers& Commands() const { return m_commands; }
    // The rules that pick the lines the log pane shows.
    CFilterStack& Filters() { return m_filters; }
    CFollowClock& Clock() { return m_clock; }
    CLogCaption& Caption() { return m_caption; }
    // The time of each line.
    CLogTimes& Times() { return m_times; }
    CNewSince& NewSince() { return m_newSince; }
    const CNewSince& NewSince() const { return m_newSince; }

    CLineAlerts& Alerts() { return m_alerts; }
    CLineRate& Activity() { return m_activity; }
    // The number the gutter shows for the line with the log's own index (DroppedLines +
    // index): below a start-over, the current file's.
    std::int64_t ShownNumber(std::int64_t line) const;
    // Brings the line with the log's own index into view at the top, or the oldest line held
    // when it was dropped since.
    void ShowLine(std::int64_t line);

Q_SIGNALS:
    // The window is going: whoever reads its document on another thread lets go now, while
    // the document is still there.
    void Closing();

private:
    // Appends an enabled literal rule with case, of the text the log pane's context menu was
    // asked on, to the filter.
    void AddRuleLikeThis(FilterAction action);
    void AddRule(const FilterRule& rule);
    void ShowDetails(bool show);
    void GoToTime();
    void ShowTimeColumn(bool show);
    // The column shows that, and shows.
    void ShowTimes(TimeShown shown);
    void AddTimeColumnCommands();
    void AddTimeFilterCommands();
    void TellTimeOfLine(std::int64_t line);
    // Adds a rule by time that hides the lines before (or after) the time of the line the
    // log pane's context menu was asked on.
    void HideByTimeOfLine(FilterAction action);
    // What the document and the clock tell reaches the panes and the caption.
    void ConnectPanes();

    std::unique_ptr<CSkimtrailDoc> m_document;
    CFilterStack m_filters;
    CSkimtrailView* m_logPane;
    CSearchArea* m_search;
    CLineDetailsPane* m_details;
    QSplitter* m_splitter;
    // The line last pointed at, counted from the start of the log; -1: none yet.
    std::int64_t m_pointedLine = -1;
    CCommandHandlers m_commands;
    CFollowClock m_clock;
    CLogCaption m_caption;
    CNewSince m_newSince;
    CArrivedLines m_arrived;
    CLineAlerts m_alerts;
    CLineRate m_activity;
    CLogTimes m_times;
    CTimeColumn m_timeColumn { m_times };
    bool m_timeColumnShown = false;
    std::shared_ptr<CSecondClock> m_seconds = CSecondClock::Shared();
};
