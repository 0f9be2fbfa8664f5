#pragma once

#include <QWidget>

#include <cstdint>

class CFindAllModel;
class CLogWindow;
class CSearchBar;
class QModelIndex;
class QTableView;

// Find in All Logs: a search bar (a text or a regular expression, with or without case) over a
// list of every matching line of every log added, a header row with its count per log. A click
// or Enter on a line, or Next and Previous in the bar, bring the line into its log's pane,
// its hit selected, once whoever hears LogChosen has brought the log's window to the front.
// Owns the bar, the list and its model as Qt children; the log windows are only pointed at.
class CFindAllPane : public QWidget
{
    Q_OBJECT

public:
    explicit CFindAllPane(QWidget* parent = nullptr);

    // Searches the log too until its window closes.
    void AddLog(CLogWindow* log);
    // Puts the keyboard focus in the pattern field, its text selected.
    void FocusPattern();

    CSearchBar* Bar() const { return m_bar; }
    QTableView* Results() const { return m_results; }
    CFindAllModel* Model() const { return m_model; }

    // The bar over a dozen lines, when it first shows.
    QSize sizeHint() const override;

Q_SIGNALS:
    // A line of the log was chosen: its window is to come to the front now.
    void LogChosen(CLogWindow* log);
    // Escape in the bar.
    void HideRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPatternChanged(const QString& pattern, bool regex, bool matchCase);
    void OnGoToMatch(bool forward);
    void Choose(const QModelIndex& index);
    void ShowLine(CLogWindow* log, std::int32_t line);
    // Each header row spans the line number and the text.
    void SpanHeaders();

    CSearchBar* m_bar;
    CFindAllModel* m_model;
    QTableView* m_results;
};
