#pragma once

#include "command/CommandHandlers.h"

#include <QMdiSubWindow>

#include <memory>

class CSearchArea;
class CSkimtrailDoc;
class CSkimtrailView;

// The child window of one open log: frames its view with the search bar and the filtered
// pane, shows its document's title as caption and the document icon. Owns the document and
// (as Qt children) the search area with the views; closing the window destroys both, the
// views first, because they point at the document. Its commands show and hide the search bar
// (ID_VIEW_SEARCH_BAR).
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    // Takes an opened document and makes its view.
    explicit CChildFrame(std::unique_ptr<CSkimtrailDoc> document, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CSkimtrailDoc* GetActiveDocument() const { return m_pDocument.get(); }
    CSkimtrailView* GetActiveView() const { return m_pView; }
    // The search bar and the filtered pane around the view.
    CSearchArea* GetSearchArea() const { return m_pSearch; }
    const CCommandHandlers& Commands() const { return m_commands; }

private:
    // Gives the system menu its prompts and the item that goes to the next log window.
    void CompleteSystemMenu();
    void ShowPrompt(const QString& prompt);

    std::unique_ptr<CSkimtrailDoc> m_pDocument;
    CSkimtrailView* m_pView;
    CSearchArea* m_pSearch;
    CCommandHandlers m_commands;
};
