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
{
    setObjectName(QStringLiteral("LogWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_search);
    setFocusProxy(m_search);
    m_commands.Add(
        ID_VIEW_SEARCH_BAR, [this] { m_search->ShowBar(!m_search->IsBarShown()); },
        [this](CommandState& state) { state.Checked = m_search->IsBarShown(); });
}

CLogWindow::~CLogWindow()
{
    // The panes and the search point at the document: they go first.
    delete m_search;
}
