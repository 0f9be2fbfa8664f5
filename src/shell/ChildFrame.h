#pragma once

#include "command/CommandTarget.h"

#include <QMdiSubWindow>

#include <memory>

class CSkimtrailDoc;
class CSkimtrailView;

// The child window of one open log: frames its view, shows its document's title as caption
// and the document icon. Owns the document and (as Qt child) the view; closing the window
// destroys both, the view first, because it points at the document. Handles no commands of
// its own but stands on the command route between the document and the main frame.
class CChildFrame : public QMdiSubWindow, public CCmdTarget
{
    Q_OBJECT

public:
    // Takes an opened document and makes its view.
    explicit CChildFrame(std::unique_ptr<CSkimtrailDoc> document, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CSkimtrailDoc* GetActiveDocument() const { return m_pDocument.get(); }
    CSkimtrailView* GetActiveView() const { return m_pView; }

private:
    // Gives the system menu its prompts and the item that goes to the next log window.
    void CompleteSystemMenu();
    void ShowPrompt(const QString& prompt);

    std::unique_ptr<CSkimtrailDoc> m_pDocument;
    CSkimtrailView* m_pView;
};
