#pragma once

#include "command/CommandHandlers.h"
#include "logwindow/ArrivedLines.h"
#include "logwindow/FollowClock.h"
#include "logwindow/LineAlerts.h"
#include "logwindow/LineRate.h"
#include "logwindow/LogCaption.h"

#include <QWidget>

#include <memory>

class CSearchArea;
class CSkimtrailDoc;
class CSkimtrailView;

// One open log: owns its document, the clock that follows it, its caption and, as Qt
// children, the search area with the log pane and the filtered pane; the panes point at the
// document, so they go first. It tells the panes and the caption what the document and the
// clock tell. Its commands show and hide the search bar (ID_VIEW_SEARCH_BAR). The lines that
// arrive are matched against the alert rules and counted for the log's activity.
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
    const CCommandHandlers& Commands() const { return m_commands; }
    CFollowClock& Clock() { return m_clock; }
    CLogCaption& Caption() { return m_caption; }
    CLineAlerts& Alerts() { return m_alerts; }
    CLineRate& Activity() { return m_activity; }
    // The number the gutter shows for the line with the log's own index (DroppedLines +
    // index): below a start-over, the current file's.
    std::int64_t ShownNumber(std::int64_t line) const;
    // Brings the line with the log's own index into view at the top, or the oldest line held
    // when it was dropped since.
    void ShowLine(std::int64_t line);

private:
    // What the document and the clock tell reaches the panes and the caption.
    void ConnectPanes();

    std::unique_ptr<CSkimtrailDoc> m_document;
    CSkimtrailView* m_logPane;
    CSearchArea* m_search;
    CCommandHandlers m_commands;
    CFollowClock m_clock;
    CLogCaption m_caption;
    CArrivedLines m_arrived;
    CLineAlerts m_alerts;
    CLineRate m_activity;
};
