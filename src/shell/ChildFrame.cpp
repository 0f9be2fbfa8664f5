#include "shell/ChildFrame.h"

#include "document/SkimtrailDoc.h"
#include "resources/Icons.h"
#include "view/SkimtrailView.h"

#include <QMdiArea>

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
    m_pView = new CSkimtrailView(m_pDocument.get(), this);
    setWidget(m_pView);
}

CChildFrame::~CChildFrame()
{
    delete m_pView;
}

QSize CChildFrame::sizeHint() const
{
    if (const QMdiArea* area = mdiArea())
        return area->viewport()->size() * 3 / 4;
    return QMdiSubWindow::sizeHint();
}
