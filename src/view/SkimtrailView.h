#pragma once

#include "command/CommandTarget.h"
#include "render/LogRenderer.h"

#include <QBasicTimer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

class CSkimtrailDoc;
class QPainter;
class QScrollBar;

// The client window of one log: paints the document's store through its own renderer, keeps
// two scroll bars of its own, follows the end of a growing file, polls the file and fades new
// text on two 100 ms timers, and keeps the caption telling how long ago the file grew.
// Owns its renderer and its scroll bars (as Qt children); the document is only pointed at and
// must outlive the view.
class CSkimtrailView : public QWidget, public CCmdTarget
{
    Q_OBJECT

public:
    explicit CSkimtrailView(CSkimtrailDoc* document, QWidget* parent = nullptr);
    ~CSkimtrailView() override;

    CSkimtrailDoc* GetDocument() const { return m_pDocument; }

    // Shows, hides, places and sizes both bars and sets their ranges. False, doing nothing,
    // until a paint has measured the line height.
    bool UpdateScrollBars();
    // Scroll so that a line (brought to the top) or a column can be seen; the caller repaints.
    void EnsureLineVisible(std::int32_t line);
    void EnsureColumnVisible(std::int32_t column);
    // A position limited to the current range of the vertical or horizontal bar.
    int ClampVertPos(std::int64_t position) const;
    int ClampHorzPos(std::int64_t position) const;

    // Reads the eight colours from the settings, each keeping its current value when missing.
    void LoadColors();
    // Searches the store, tells the user when nothing was found, and brings a hit into sight.
    void OnFindRequest(const std::string& text, std::uint32_t flags);

    void SetCaptionNow();
    void UpdateAgeCaption();

    // The work of the two timers, also run directly by whoever needs a tick at once.
    void OnFadeTimer();
    void OnPollTimer();

    // The calendar clock of the caption; tests set one of their own.
    void SetClock(std::function<std::time_t()> clock);

    std::time_t LastChange = 0;
    double HorzScale = 1.0;
    double VertScale = 1.0;
    QScrollBar* VertScrollBar;
    QScrollBar* HorzScrollBar;
    CLogRenderer Renderer;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ReadColors();
    void RegisterCommands();
    void OnClearTags();
    void OnClearSelection();
    void OnSettings();
    void ShowContextMenu();

    void OnVertScrollAction(int action);
    void OnHorzScrollAction(int action);
    void ScrollByWheel(int delta);
    // One paint of the whole view: lays the bars out, computes the scroll fields, paints.
    void PaintLog(QPainter& painter);
    void ComputeScrollFields();
    void SetCaption(const QString& caption);
    // The caption at creation: "Now", or the file's age when it was last modified earlier.
    void StartCaption();
    QString CaptionPathOfDocument() const;
    // What shows in place of the text while the first read runs.
    void PaintReadProgress(QPainter& painter);
    int ScrollBarExtent() const;
    void Repaint();

    CSkimtrailDoc* m_pDocument;
    QBasicTimer m_fadeTimer;
    QBasicTimer m_pollTimer;
    std::function<std::time_t()> m_clock;
    // What the age caption was last made from (LastChange, the age, the path as shown), so
    // that a poll within the same second formats nothing.
    std::optional<std::tuple<std::time_t, long, QString>> m_captionAge;
};
