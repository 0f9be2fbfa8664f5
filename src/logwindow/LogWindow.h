#pragma once

#include "command/CommandHandlers.h"
#include "logwindow/FollowClock.h"
#include "logwindow/LogCaption.h"
#include "logwindow/SecondClock.h"

#include <QWidget>

#include <memory>

class CSearchArea;
class CSkimtrailDoc;
class CSkimtrailView;

// One open log: owns its document, the clock that follows it, its caption (whose age the
// shared second clock moves on) and, as Qt children, the search area with the log pane and
// the filtered pane; the panes point at the document, so they go first. It tells the panes and the
// caption what the document and the clock tell. Its commands show and hide the search bar
// (ID_VIEW_SEARCH_BAR).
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

private:
    // What the document and the clock tell reaches the panes and the caption.
    void ConnectPanes();

    std::unique_ptr<CSkimtrailDoc> m_document;
    CSkimtrailView* m_logPane;
    CSearchArea* m_search;
    CCommandHandlers m_commands;
    CFollowClock m_clock;
    CLogCaption m_caption;
    std::shared_ptr<CSecondClock> m_seconds = CSecondClock::Shared();
};
