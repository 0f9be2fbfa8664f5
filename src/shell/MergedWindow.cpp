/*
 * Leads from a line of a merged view to the same line in its own log. The constructor keeps the
 * line last pointed at; ShowInOwnLog turns it into a log index and a line number through m_lines,
 * takes the document at that index from m_sources, and selects the line in the window that shows
 * it. The sources are QPointers, so a document that has been destroyed reads as null.
 */
#include "shell/MergedWindow.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "merge/MergedLines.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"
#include "view/SkimtrailView.h"

#include <QMdiArea>

CMergedWindow::CMergedWindow(CChildFrame* child, std::shared_ptr<const CMergedLines> lines,
    std::vector<QPointer<CSkimtrailDoc>> sources)
    : QObject(child)
    , m_lines(std::move(lines))
    , m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("MergedWindow"));
    // The view is fetched once, here, so child must already have it.
    connect(child->GetActiveView(), &CSkimtrailView::LinePointed, this,
        [this](std::int64_t line) { m_pointedLine = line; });
}

CMergedWindow* CMergedWindow::Of(const CChildFrame* child)
{
    return child ? child->findChild<CMergedWindow*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

QString CMergedWindow::ShowInOwnLog(CMainFrame& frame) const
{
    const LineOrigin* origin = m_lines->OriginOf(m_pointedLine);
    if (!origin)
        return {};
    const CSkimtrailDoc* document = m_sources[origin->Log];
    if (!document) {
        return QStringLiteral("%1 is closed: its lines stay in the merge only.")
            .arg(QString::fromStdString(m_lines->ShortName(origin->Log)));
    }
    for (QMdiSubWindow* window : frame.MDIClient()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (!child || child->GetActiveDocument() != document)
            continue;
        if (child->isMinimized())
            child->showNormal();
        frame.ActivateChild(child);
        const CTextStore& store = document->Store;
        const std::int64_t index = origin->Line - store.DroppedLines;
        if (index < 0 || index >= store.LineCount) {
            child->LogWindow()->ShowLine(origin->Line);
            return QStringLiteral("The line is no longer held in %1.").arg(document->FilePath);
        }
        const auto line = static_cast<std::int32_t>(index);
        child->GetActiveView()->ShowText(
            static_cast<std::int32_t>(store.LineStart(line)), store.LineLength(line));
        return {};
    }
    return {};
}
