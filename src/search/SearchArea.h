#pragma once

#include "search/MatchWalk.h"

#include <QWidget>

#include <cstdint>

class CSearchBar;
class CSearchFilter;
class CSkimtrailDoc;
class CSkimtrailView;
class QSplitter;

// The search of one log window: the search bar above the log view and, below it in a splitter
// the user can resize, the filtered pane, a second view of the same class that shows only the
// matching lines. While the bar has a pattern the log view highlights its hits. The bar and
// the pane show only while the bar is on.
// Takes the log view as a Qt child; owns the bar, the filter and the pane (Qt children). The
// document must outlive it.
class CSearchArea : public QWidget
{
    Q_OBJECT

public:
    CSearchArea(CSkimtrailDoc* document, CSkimtrailView* logView, QWidget* parent = nullptr);
    ~CSearchArea() override;

    bool IsBarShown() const;
    // Shows the bar (its field takes the focus, filled with the text selected in one line of
    // the log) and the pane, or hides both and ends the search.
    void ShowBar(bool show);
    // Shows the bar with pattern in its field, searched at once.
    void StartSearch(const QString& pattern);

    CSearchBar* Bar() const { return m_bar; }
    CSearchFilter* Filter() const { return m_filter; }
    CSkimtrailView* FilteredView() const { return m_filteredView; }

Q_SIGNALS:
    // A line for the status bar's message pane.
    void StatusMessage(const QString& text);

private:
    void FillFromSelection();
    void OpenBar();
    void OnPatternChanged(const QString& pattern, bool regex, bool matchCase);
    void OnGoToMatch(bool forward);
    void OnRowActivated(std::int32_t line);
    void OnLinesChanged();
    void ShowHit(const SStoreHit& hit);
    // What the status bar says of the lines a walk went past.
    QString SkippedText(const SWalkResult& walk) const;
    void UpdateHighlight();

    CSkimtrailDoc* m_pDocument;
    CSkimtrailView* m_logView;
    CSearchBar* m_bar;
    CSearchFilter* m_filter;
    QSplitter* m_splitter;
    CSkimtrailView* m_filteredView;
    // The hit last gone to, so that Next goes on from it even when it selects nothing.
    SStoreHit m_lastHit;
};
