#include "logwindow/LogWindow.h"

#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "search/SearchArea.h"
#include "view/SkimtrailView.h"

#include <QVBoxLayout>

#include <utility>

CLogWindow::CLogWindow(std::unique_ptr<CSkimtrailDoc> document, QWidget* parent)
    : QWidget(parent)
    , m_document(std::move(document))
    , m_logPane(new CSkimtrailView(m_document.get()))
    , m_search(new CSearchArea(m_document.get(), m_logPane, this))
    , m_clock(m_document.get())
    , m_caption(m_document.get())
{
    setObjectName(QStringLiteral("LogWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_search);
    setFocusProxy(m_search);
    m_commands.Add(
        ID_VIEW_SEARCH_BAR, [this] { m_search->ShowBar(!m_search->IsBarShown()); },
        [this](CommandState& state) { state.Checked = m_search->IsBarShown(); });
    ConnectPanes();
    m_caption.Start();
}

void CLogWindow::ConnectPanes()
{
    // Made after the search area, so that its filter has taken a change in before the log
    // pane paints it.
    connect(
        m_document.get(), &CSkimtrailDoc::LinesChanged, m_logPane, &CSkimtrailView::TextChanged);
    connect(m_document.get(), &CSkimtrailDoc::FirstReadDone, this, [this] {
        m_logPane->repaint();
        m_caption.UpdateAge();
    });
    // The status bar hears the log pane of the active window: what the search says goes there.
    connect(m_search, &CSearchArea::StatusMessage, m_logPane, &CSkimtrailView::StatusMessage);
    connect(&m_clock, &CFollowClock::ReadingGoesOn, this, [this] {
        m_logPane->repaint();
        m_caption.UpdateAge();
    });
    connect(&m_clock, &CFollowClock::ReadDone, this, [this](bool grew) {
        if (grew)
            m_caption.SetNow();
        else
            m_caption.UpdateAge();
    });
    connect(m_seconds.get(), &CSecondClock::Second, this, [this] { m_caption.UpdateAge(); });
    connect(&m_clock, &CFollowClock::Faded, this, [this] {
        m_logPane->repaint();
        CSkimtrailView* filtered = m_search->FilteredView();
        if (filtered->isVisible())
            filtered->update();
    });
}

CLogWindow::~CLogWindow()
{
    // The panes and the search point at the document: they go first.
    delete m_search;
}
