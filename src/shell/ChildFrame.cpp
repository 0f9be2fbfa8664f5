#include "shell/ChildFrame.h"

#include "document/SkimtrailDoc.h"
#include "resources/Icons.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "search/SearchArea.h"
#include "view/SkimtrailView.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QStatusTipEvent>

#include <utility>

namespace {

// The prompts of the system menu's items, by the texts Qt gives them.
const std::pair<const char*, int> g_systemMenuPrompts[] = {
    { "&Restore", AFX_IDS_SCRESTORE },
    { "&Move", AFX_IDS_SCMOVE },
    { "&Size", AFX_IDS_SCSIZE },
    { "Mi&nimize", AFX_IDS_SCMINIMIZE },
    { "Ma&ximize", AFX_IDS_SCMAXIMIZE },
    { "&Close", AFX_IDS_SCCLOSE },
};

} // namespace

CChildFrame::CChildFrame(std::unique_ptr<CSkimtrailDoc> document, QWidget* parent)
    : QMdiSubWindow(parent)
    , m_pDocument(std::move(document))
    , m_pView(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(DocumentIcon());
    // Connected before the view exists, because the view writes its first caption while
    // it is built.
    connect(m_pDocument.get(), &CSkimtrailDoc::TitleChanged, this, &QWidget::setWindowTitle);
    setWindowTitle(m_pDocument->GetTitle());
    m_pView = new CSkimtrailView(m_pDocument.get());
    m_pSearch = new CSearchArea(m_pDocument.get(), m_pView, this);
    setWidget(m_pSearch);
    m_commands.Add(
        ID_VIEW_SEARCH_BAR, [this] { m_pSearch->ShowBar(!m_pSearch->IsBarShown()); },
        [this](CommandState& state) { state.Checked = m_pSearch->IsBarShown(); });
    CompleteSystemMenu();
}

CChildFrame::~CChildFrame()
{
    // The views and the search point at the document: they go first.
    delete m_pSearch;
}

void CChildFrame::CompleteSystemMenu()
{
    QMenu* menu = systemMenu();
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        for (const auto& [text, prompt] : g_systemMenuPrompts) {
            if (action->text() == QLatin1String(text))
                action->setStatusTip(LoadPrompt(prompt));
        }
    }
    menu->addSeparator();
    // The key itself belongs to the main frame; the item only names it.
    QAction* next = menu->addAction(QStringLiteral("Nex&t\tCtrl+F6"));
    next->setStatusTip(LoadPrompt(AFX_IDS_SCNEXTWINDOW));
    connect(next, &QAction::triggered, this, [this] {
        if (QMdiArea* area = mdiArea())
            area->activateNextSubWindow();
    });

    // A menu that no menu bar opened tells nobody what it highlights: its prompts go to the
    // frame's status bar here, and the idle text comes back once it has closed.
    connect(
        menu, &QMenu::hovered, this, [this](QAction* action) { ShowPrompt(action->statusTip()); });
    connect(
        menu, &QMenu::aboutToHide, this, [this] { ShowPrompt({}); }, Qt::QueuedConnection);
}

void CChildFrame::ShowPrompt(const QString& prompt)
{
    QStatusTipEvent tip(prompt);
    QCoreApplication::sendEvent(window(), &tip);
}
