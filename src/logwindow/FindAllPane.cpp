/*
 * Ties a search bar to a table of the matching lines of several logs. A pattern from the bar goes
 * to the model, and its error or the model's status comes back to the bar; the model's resets and
 * row changes renew the header spans. A click, an activation and the bar's steps forward and back
 * all end in Choose, which announces the log before its pane shows the hit. The rows live in the
 * model, while the table's current row is where the steps start from.
 */
#include "logwindow/FindAllPane.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/FindAllModel.h"
#include "logwindow/HitDelegate.h"
#include "logwindow/LogWindow.h"
#include "render/LogRenderer.h"
#include "search/MatchWalk.h"
#include "search/SearchBar.h"
#include "view/SkimtrailView.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

CFindAllPane::CFindAllPane(QWidget* parent)
    : QWidget(parent)
    , m_bar(new CSearchBar(this))
    , m_model(new CFindAllModel(this))
    , m_results(new QTableView(this))
{
    setObjectName(QStringLiteral("FindAllPane"));
    m_bar->setObjectName(QStringLiteral("FindAllBar"));
    m_results->setObjectName(QStringLiteral("FindAllResults"));
    m_results->setModel(m_model);
    // The view does not own a delegate set for a column, so the delegate is made its Qt child and
    // goes with it.
    m_results->setItemDelegateForColumn(CFindAllModel::TEXT_COLUMN,
        new CHitDelegate(ToQColor(CLogRenderer().MatchBackColor), m_results));
    m_results->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setShowGrid(false);
    m_results->setWordWrap(false);
    m_results->horizontalHeader()->hide();
    m_results->horizontalHeader()->setStretchLastSection(true);
    // Room for nine digits, measured after setFont so that the fixed font's widths count.
    m_results->setColumnWidth(CFindAllModel::LINE_COLUMN,
        m_results->fontMetrics().horizontalAdvance(QStringLiteral("000000000")));
    // Rows of one height that is never measured row by row: a million of them stay cheap.
    QHeaderView* rows = m_results->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_results->fontMetrics().height() + 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_results, 1);
    setFocusProxy(m_bar);
    m_results->installEventFilter(this);

    connect(m_bar, &CSearchBar::PatternChanged, this, &CFindAllPane::OnPatternChanged);
    connect(m_bar, &CSearchBar::GoToMatch, this, &CFindAllPane::OnGoToMatch);
    connect(m_bar, &CSearchBar::HideRequested, this, &CFindAllPane::HideRequested);
    connect(m_model, &CFindAllModel::StatusChanged, m_bar, &CSearchBar::SetStatus);
    connect(m_results, &QAbstractItemView::clicked, this, &CFindAllPane::Choose);
    connect(m_results, &QAbstractItemView::activated, this, &CFindAllPane::Choose);
    // The view holds spans by row number, so a change of the rows has them set anew from the
    // model.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CFindAllPane::SpanHeaders);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CFindAllPane::SpanHeaders);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CFindAllPane::SpanHeaders);
}

QSize CFindAllPane::sizeHint() const
{
    constexpr int SHOWN_ROWS = 12;
    return { QWidget::sizeHint().width(),
        m_bar->sizeHint().height()
            + SHOWN_ROWS * m_results->verticalHeader()->defaultSectionSize() };
}

bool CFindAllPane::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+Home and Ctrl+End go to the first and the last line of the list rather than to the
    // window's commands on the same keys.
    if (watched == m_results && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier
            && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            // An accepted ShortcutOverride makes Qt send the key to the table as a plain key
            // press, so no shortcut takes it.
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CFindAllPane::AddLog(CLogWindow* log)
{
    m_model->AddLog(log);
}

void CFindAllPane::FocusPattern()
{
    m_bar->FocusPattern();
}

void CFindAllPane::OnPatternChanged(const QString& pattern, bool regex, bool matchCase)
{
    QString error;
    const PatternKind kind = regex ? PatternKind::Regex : PatternKind::Literal;
    if (!m_model->SetPattern(pattern.toStdString(), kind, matchCase, &error)) {
        m_bar->SetPatternError(error);
        return;
    }
    m_bar->ClearPatternError();
    m_bar->SetStatus(m_model->StatusText());
}

void CFindAllPane::OnGoToMatch(bool forward)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    // Without a current row the walk starts just outside the list: from -1 the first step forward
    // lands on row 0, from count the first step back lands on the last row.
    const int current = m_results->currentIndex().isValid() ? m_results->currentIndex().row()
        : forward                                           ? -1
                                                            : count;
    // The next line after the current row, past the headers and around the end.
    const int step = forward ? 1 : -1;
    for (int passed = 1; passed <= count; ++passed) {
        // C++ keeps the sign of a remainder, hence the added count: back from row 0 of 5 gives -1
        // % 5 = -1, then 4; forward from row 4 gives 0. The last pass returns to the current row,
        // so a sole hit is chosen again.
        const int row = ((current + passed * step) % count + count) % count;
        if (m_model->LineOfRow(row) >= 0) {
            const QModelIndex next = m_model->index(row, CFindAllModel::TEXT_COLUMN);
            m_results->setCurrentIndex(next);
            // setCurrentIndex emits neither clicked nor activated, so the line is opened here.
            Choose(next);
            return;
        }
    }
}

void CFindAllPane::Choose(const QModelIndex& index)
{
    CLogWindow* log = m_model->LogOfRow(index.row());
    if (log == nullptr)
        return;
    // Comes before the pane is moved, so that the listener can bring the window up first. A header
    // row has no line and stops after this.
    Q_EMIT LogChosen(log);
    const std::int32_t line = m_model->LineOfRow(index.row());
    if (line >= 0)
        ShowLine(log, line);
}

void CFindAllPane::ShowLine(CLogWindow* log, std::int32_t line)
{
    const CTextStore& store = log->Document()->Store;
    // Held for the whole call, so the matcher lives on even if the model lets go of it. Without a
    // matcher or a hit, the whole line is shown instead.
    const std::shared_ptr<const CMatcher> matcher = m_model->MatcherOf(log);
    const SWalkResult found = matcher ? FirstMatchInLine(store, *matcher, line) : SWalkResult {};
    if (found.Status == MatchStatus::Hit)
        log->LogPane()->ShowText(found.Hit.Start, found.Hit.Length);
    else
        log->LogPane()->ShowText(
            static_cast<std::int32_t>(store.LineStart(line)), store.LineLength(line));
}

void CFindAllPane::SpanHeaders()
{
    // Old spans go first, since a row that was a header may now be a hit line.
    m_results->clearSpans();
    for (const int row : m_model->HeaderRows())
        m_results->setSpan(row, CFindAllModel::LINE_COLUMN, 1, CFindAllModel::COLUMN_COUNT);
}
