#pragma once

#include "command/CommandHandlers.h"

#include <QMdiSubWindow>

#include <memory>

class CLogWindow;
class CSearchArea;
class CSkimtrailDoc;
class CSkimtrailView;

// The child window of one open log: frames its log window, shows its document's title as
// caption and the document icon. A caption that changes while none of the place where its
// title bar shows its text can be seen (the window covered by those above it, all but a strip
// at the end, or the main window minimised) is drawn only once the window paints again, so
// that ages ticking in hidden title bars cost nothing. Owns the log
// window (as its Qt child), which owns the document and the panes; closing the child frame destroys
// them.
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    // Takes an opened document and makes its log window.
    explicit CChildFrame(std::unique_ptr<CSkimtrailDoc> document, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CLogWindow* LogWindow() const { return m_logWindow; }
    CSkimtrailDoc* GetActiveDocument() const;
    CSkimtrailView* GetActiveView() const;
    // The search bar and the filtered pane around the view.
    CSearchArea* GetSearchArea() const;
    const CCommandHandlers& Commands() const;
    // Whether any of the caption's place in the title bar where its text may stand shows
    // inside the document area, not covered by the windows above it.
    bool IsCaptionInSight() const;
    // A caption has changed since the title bar was last drawn.
    bool IsTitleBehind() const { return m_titleBehind; }

protected:
    bool event(QEvent* event) override;

private:
    // Where the title bar shows the caption, in the window's coordinates.
    QRect CaptionRect() const;
    // The part of place that the caption drawn last and the one to draw now may cover.
    QRect CaptionTextRect(const QRect& place) const;
    // Gives the system menu its prompts and the item that goes to the next log window.
    void CompleteSystemMenu();
    void ShowPrompt(const QString& prompt);

    CLogWindow* m_logWindow = nullptr;
    bool m_titleBehind = false;
    // The caption that the title bar was last told to draw.
    QString m_drawnCaption;
};
