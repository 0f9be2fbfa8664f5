#include "search/SearchArea.h"

#include "document/SkimtrailDoc.h"
#include "render/LineNumbers.h"
#include "search/SearchBar.h"
#include "search/SearchFilter.h"
#include "view/LikeThisText.h"
#include "view/SkimtrailView.h"

#include <QRegularExpression>
#include <QSplitter>
#include <QStringList>
#include <QVBoxLayout>

#include <string_view>

CSearchArea::CSearchArea(CSkimtrailDoc* document, CSkimtrailView* logView, QWidget* parent)
    : QWidget(parent)
    , m_pDocument(document)
    , m_logView(logView)
    , m_bar(new CSearchBar(this))
    , m_filter(new CSearchFilter(document->Store, this))
    , m_splitter(new QSplitter(Qt::Vertical, this))
    , m_filteredView(new CSkimtrailView(document))
{
    setObjectName(QStringLiteral("SearchArea"));
    m_splitter->setObjectName(QStringLiteral("SearchSplitter"));
    m_filteredView->setObjectName(QStringLiteral("FilteredView"));
    m_filteredView->SetRowMap(m_filter);
    // Its rows are lines far apart in the log: a click or Enter brings one into the log view.
    m_filteredView->PickRows();
    m_filter->SetStartOverLines(&document->StartOverLines);
    // The pane lists only the matching lines that the log view shows.
    m_filter->SetShownRows(&m_logView->Rows());
    connect(m_logView, &CSkimtrailView::RowsShownChanged, this,
        [this] { m_filter->SetShownRows(&m_logView->Rows()); });
    m_splitter->addWidget(m_logView);
    m_splitter->addWidget(m_filteredView);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_splitter, 1);
    m_bar->hide();
    m_filteredView->hide();
    setFocusProxy(m_logView);

    // Whoever changes the store tells the filter before and after; nothing polls for it.
    connect(document, &CSkimtrailDoc::StoreChanging, m_filter, &CSearchFilter::BeforeStoreChange);
    connect(document, &CSkimtrailDoc::LinesChanged, m_filter, &CSearchFilter::AfterStoreChange);
    connect(m_filter, &CSearchFilter::LinesChanged, this, &CSearchArea::OnLinesChanged);
    connect(m_filter, &CSearchFilter::StatusChanged, m_bar, &CSearchBar::SetStatus);
    connect(m_bar, &CSearchBar::PatternChanged, this, &CSearchArea::OnPatternChanged);
    connect(m_bar, &CSearchBar::GoToMatch, this, &CSearchArea::OnGoToMatch);
    connect(m_bar, &CSearchBar::HideRequested, this, [this] { ShowBar(false); });
    connect(m_filteredView, &CSkimtrailView::RowActivated, this, &CSearchArea::OnRowActivated);
    // Word wrap is the window's: the pane wraps as the log does, whichever of them was told.
    m_filteredView->SetWordWrap(m_logView->IsWordWrap());
    connect(
        m_logView, &CSkimtrailView::WordWrapChanged, m_filteredView, &CSkimtrailView::SetWordWrap);
    connect(
        m_filteredView, &CSkimtrailView::WordWrapChanged, m_logView, &CSkimtrailView::SetWordWrap);
}

CSearchArea::~CSearchArea()
{
    // The pane paints through the filter: it goes first.
    delete m_filteredView;
}

bool CSearchArea::IsBarShown() const
{
    return !m_bar->isHidden();
}

void CSearchArea::ShowBar(bool show)
{
    if (show) {
        FillFromSelection();
        OpenBar();
        return;
    }
    m_bar->hide();
    m_filteredView->hide();
    m_filter->Clear();
    UpdateHighlight();
    m_logView->setFocus(Qt::OtherFocusReason);
}

void CSearchArea::FillFromSelection()
{
    const std::string_view selected = SelectionInOneLine(m_pDocument->Store);
    if (selected.empty())
        return;
    const QString text
        = QString::fromUtf8(selected.data(), static_cast<qsizetype>(selected.size()));
    // What was selected is searched for as it stands, whatever the toggles say.
    m_bar->SetPattern(m_bar->IsRegex() ? QRegularExpression::escape(text) : text);
}

void CSearchArea::OpenBar()
{
    m_bar->show();
    m_filteredView->show();
    // A pane that was never shown, or squeezed away, gets a third of the height.
    const QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (sizes.value(1) < total / 10)
        m_splitter->setSizes({ total - total / 3, total / 3 });
    m_bar->FocusPattern();
    m_bar->FlushPattern();
    // Hiding ended the search; the pattern still in the field starts it again.
    if (!m_filter->HasPattern() && !m_bar->Pattern().isEmpty())
        OnPatternChanged(m_bar->Pattern(), m_bar->IsRegex(), m_bar->MatchCase());
}

void CSearchArea::StartSearch(const QString& pattern)
{
    m_bar->SetPattern(pattern);
    OpenBar();
}

void CSearchArea::OnPatternChanged(const QString& pattern, bool regex, bool matchCase)
{
    QString error;
    const PatternKind kind = regex ? PatternKind::Regex : PatternKind::Literal;
    if (!m_filter->SetPattern(pattern.toStdString(), kind, matchCase, &error)) {
        // The hits of the pattern before would pass for this one's.
        m_filter->Clear();
        UpdateHighlight();
        m_bar->SetPatternError(error);
        return;
    }
    m_bar->ClearPatternError();
    m_bar->SetStatus(m_filter->StatusText());
    m_lastHit = {};
    UpdateHighlight();
    m_filteredView->FollowEnd();
}

void CSearchArea::OnLinesChanged()
{
    m_filteredView->RowsChanged();
    m_logView->update();
}

void CSearchArea::UpdateHighlight()
{
    m_logView->SetHighlight(m_filter->Matcher());
    m_filteredView->SetHighlight(m_filter->Matcher());
}

void CSearchArea::OnGoToMatch(bool forward)
{
    const std::shared_ptr<const CMatcher> matcher = m_filter->Matcher();
    if (!matcher)
        return;
    const CTextStore& store = m_pDocument->Store;
    // From the hit last gone to, else the selection, else the top line of the log view.
    std::int32_t from = forward ? -1 : static_cast<std::int32_t>(store.TextSize());
    const std::int64_t top = m_logView->TopLine();
    if (m_lastHit.Line >= 0 && store.SelStart == m_lastHit.Start)
        from = m_lastHit.Start;
    else if (store.SelExtent != 0)
        from = store.SelStart;
    else if (top > 0 && top < store.LineCount)
        from = static_cast<std::int32_t>(store.LineStart(static_cast<std::int32_t>(top)))
            - (forward ? 1 : 0);
    const SWalkResult result = WalkToMatch(store, *matcher, m_filter->Lines(), from, forward);
    if (result.Status == MatchStatus::Hit)
        ShowHit(result.Hit);
    QStringList said;
    if (result.Wrapped) {
        said << (forward ? QStringLiteral("Passed the end of %1; went on from its top")
                               .arg(m_pDocument->FilePath)
                         : QStringLiteral("Passed the top of %1; went on from its end")
                               .arg(m_pDocument->FilePath));
    }
    if (result.Skipped > 0)
        said << SkippedText(result);
    if (!said.isEmpty())
        Q_EMIT StatusMessage(said.join(QStringLiteral("; ")));
}

QString CSearchArea::SkippedText(const SWalkResult& walk) const
{
    const std::int64_t first = ShownLineNumber(
        m_pDocument->StartOverLines, m_pDocument->Store.DroppedLines + walk.FirstSkipped);
    if (walk.Skipped == 1)
        return QStringLiteral("Went past line %1: the pattern ran too long on it").arg(first);
    return QStringLiteral("Went past %1 lines the pattern ran too long on (first: line %2)")
        .arg(walk.Skipped)
        .arg(first);
}

void CSearchArea::OnRowActivated(std::int32_t line)
{
    const std::shared_ptr<const CMatcher> matcher = m_filter->Matcher();
    if (!matcher)
        return;
    const SWalkResult result = FirstMatchInLine(m_pDocument->Store, *matcher, line);
    if (result.Status == MatchStatus::Hit)
        ShowHit(result.Hit);
}

void CSearchArea::ShowHit(const SStoreHit& hit)
{
    m_lastHit = hit;
    m_logView->ShowText(hit.Start, hit.Length);
    // The pane brings the hit into sight too, sideways in a long line.
    const auto column
        = static_cast<std::int32_t>(hit.Start - m_pDocument->Store.LineStart(hit.Line));
    m_filteredView->EnsureLineVisible(hit.Line);
    m_filteredView->EnsureColumnVisible(hit.Line, column);
    m_filteredView->update();
}
