/*
 * Ties one document to its panes, filter stack, clock and commands. The constructor builds the
 * widgets, registers commands as an action with, where needed, a callback that reports its state,
 * and connects the signals, so that a change in the store reaches the filter before the log pane.
 * Lines are counted in two ways: the line pointed at and the details pane use the log's own index,
 * while the store and the times use an index into the lines still held. DroppedLines is the
 * difference.
 */
#include "logwindow/LogWindow.h"

#include "document/SizeText.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/DecodingCommands.h"
#include "logwindow/GoToTimeDlg.h"
#include "logwindow/LineDetailsPane.h"
#include "logwindow/LogPropertiesDlg.h"
#include "logwindow/SaveLinesDlg.h"
#include "resources/ResourceIds.h"
#include "search/FilterDlg.h"
#include "search/SearchArea.h"
#include "settings/ColorNotice.h"
#include "time/TimeText.h"
#include "view/SkimtrailView.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <utility>

// Members are initialised in the order the header declares them, so m_document comes first: those
// after it take its address or its Store. The parameter is empty once moved from, so only
// m_document may be used from then on.
CLogWindow::CLogWindow(std::unique_ptr<CSkimtrailDoc> document, QWidget* parent)
    : QWidget(parent)
    , m_document(std::move(document))
    , m_filters(m_document->Store)
    , m_logPane(new CSkimtrailView(m_document.get()))
    , m_search(new CSearchArea(m_document.get(), m_logPane, this))
    , m_details(new CLineDetailsPane(m_document.get()))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_clock(m_document.get())
    , m_caption(m_document.get())
    , m_newSince(m_logPane)
    , m_arrived(m_document.get())
    , m_alerts(&m_document->Store)
    , m_times(m_document.get())
{
    setObjectName(QStringLiteral("LogWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter->addWidget(m_search);
    m_splitter->addWidget(m_details);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    m_details->hide();
    layout->addWidget(m_splitter);
    setFocusProxy(m_search);
    m_filters.SetStartOverLines(&m_document->StartOverLines);
    m_logPane->SetRowMap(&m_filters);
    m_commands.Add(
        ID_VIEW_SEARCH_BAR, [this] { m_search->ShowBar(!m_search->IsBarShown()); },
        [this](CommandState& state) { state.Checked = m_search->IsBarShown(); });
    m_commands.Add(ID_VIEW_FILTERS, [this] {
        dlgFilters dialog(Filters(), this);
        dialog.exec();
    });
    const auto likeThisState
        = [this](CommandState& state) { state.Enabled = !m_logPane->TextLikeThis().empty(); };
    m_commands.Add(
        ID_HIDE_LINES_LIKE_THIS, [this] { AddRuleLikeThis(FilterAction::Hide); }, likeThisState);
    m_commands.Add(
        ID_SHOW_ONLY_LINES_LIKE_THIS, [this] { AddRuleLikeThis(FilterAction::ShowOnly); },
        likeThisState);
    // isHidden tells whether the pane itself was hidden; isVisible would also be false while the
    // whole window is off screen, and the toggle and its check mark would then be wrong.
    m_commands.Add(
        ID_VIEW_LINE_DETAILS, [this] { ShowDetails(m_details->isHidden()); },
        [this](CommandState& state) { state.Checked = !m_details->isHidden(); });
    m_commands.Add(ID_FILE_SAVE_LINES, [this] { SaveLinesAs(this, *m_document, m_filters); });
    m_commands.Add(
        ID_FILE_RESTART, [this] { m_document->Restart(); },
        [this](CommandState& state) { state.Enabled = m_document->CanRestart(); });
    m_commands.Add(ID_LOG_PROPERTIES, [this] {
        dlgLogProperties dialog(*m_document, m_times, this);
        dialog.exec();
    });
    m_commands.Add(ID_GOTO_TIME, [this] { GoToTime(); });
    AddTimeColumnCommands();
    AddTimeFilterCommands();
    AddDecodingCommands(m_commands, *m_document, this, [this] { m_logPane->update(); });
    ConnectPanes();
    m_caption.Start();
}

void CLogWindow::ConnectPanes()
{
    // Made after the search area, so that its filter and the stack have taken a change in
    // before the log pane paints it.
    connect(m_document.get(), &CSkimtrailDoc::StoreChanging, &m_filters,
        &CFilterStack::BeforeStoreChange);
    // Qt calls directly connected slots in the order of connection. The stack hears LinesChanged
    // ahead of the log pane, so the rows already fit the new lines when TextChanged runs; swapping
    // the two would let the pane work with old rows.
    connect(m_document.get(), &CSkimtrailDoc::LinesChanged, &m_filters,
        &CFilterStack::AfterStoreChange);
    connect(&m_filters, &CFilterStack::RowsChanged, m_logPane, &CSkimtrailView::RowsChanged);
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
    connect(&m_arrived, &CArrivedLines::Arrived, &m_alerts, &CLineAlerts::Match);
    connect(
        &m_arrived, &CArrivedLines::Arrived, this, [this](std::int64_t first, std::int64_t end) {
            // The length is capped in 64 bits before the cast: 5,000,000,000 lines count as
            // 4,294,967,295, where a bare cast would wrap to 705,032,704.
            m_activity.Add(
                static_cast<std::uint32_t>(std::min<std::int64_t>(end - first, UINT32_MAX)));
        });
    connect(m_logPane, &CSkimtrailView::LinePointed, this, [this](std::int64_t line) {
        // Kept even while the details pane is hidden, so that ShowDetails can fill the pane with
        // this line when it opens.
        m_pointedLine = line;
        if (!m_details->isHidden())
            m_details->ShowLine(line, ShownNumber(line));
    });
    connect(
        m_document.get(), &CSkimtrailDoc::LinesChanged, m_details, &CLineDetailsPane::LinesChanged);
    connect(
        m_document.get(), &CSkimtrailDoc::StartedOver, m_details, &CLineDetailsPane::StartedOver);
    connect(m_details, &CLineDetailsPane::RuleAsked, this, &CLogWindow::AddRule);
    connect(m_seconds.get(), &CSecondClock::Second, this, [this] { m_caption.UpdateAge(); });
    connect(&m_clock, &CFollowClock::Faded, this, [this] {
        m_logPane->repaint();
        CSkimtrailView* filtered = m_search->FilteredView();
        if (filtered->isVisible())
            filtered->update();
    });
}

std::int64_t CLogWindow::ShownNumber(std::int64_t line) const
{
    const std::int64_t start = m_logPane->CurrentFileNumbers().Start;
    return line >= start ? line - start + 1 : line + 1;
}

void CLogWindow::ShowLine(std::int64_t line)
{
    const CTextStore& store = m_document->Store;
    // With no lines held, the clamp below would get an upper bound of -1 under its lower bound of
    // 0, which is undefined.
    if (store.LineCount <= 0)
        return;
    const std::int64_t index
        = std::clamp<std::int64_t>(line - store.DroppedLines, 0, store.LineCount - 1);
    m_logPane->EnsureLineVisible(static_cast<std::int32_t>(index));
    m_logPane->repaint();
}

void CLogWindow::GoToTime()
{
    // The dialog is handed the rows the log pane shows and answers with a row, not a line.
    // Accepted without one, it leaves the pane where it is.
    dlgGoToTime dialog(m_times, m_document->Store, m_logPane->Rows(), m_document->GetTitle(), this);
    if (dialog.exec() == QDialog::Accepted && dialog.FoundRow())
        m_logPane->ShowRowAtTop(*dialog.FoundRow());
}

void CLogWindow::AddTimeColumnCommands()
{
    m_timeColumn.SetWriting(ReadColumnTimes());
    m_commands.Add(
        ID_VIEW_TIME_COLUMN, [this] { ShowTimeColumn(!m_timeColumnShown); },
        [this](CommandState& state) {
            state.Checked = m_timeColumnShown;
            state.Checkable = true;
        });
    const struct
    {
        int Id;
        TimeShown Shown;
    } choices[] = { { ID_TIME_OF_LINE, TimeShown::OfTheLine },
        { ID_TIME_SINCE_LINE_BEFORE, TimeShown::SinceTheLineBefore },
        { ID_TIME_SINCE_THIS_LINE, TimeShown::SinceTheChosenLine } };
    for (const auto& choice : choices) {
        m_commands.Add(
            choice.Id, [this, shown = choice.Shown] { ShowTimes(shown); },
            [this, shown = choice.Shown](CommandState& state) {
                // The column keeps its choice while hidden, so m_timeColumnShown has to be asked
                // too, or an entry would be checked with no column on screen.
                state.Checked = m_timeColumnShown && m_timeColumn.Shown() == shown;
                state.Checkable = true;
            });
    }
    connect(&CColorNotice::Instance(), &CColorNotice::ColorsSaved, this, [this] {
        m_timeColumn.SetWriting(ReadColumnTimes());
        m_logPane->update();
    });
    connect(&m_times, &CLogTimes::LayoutChanged, this, [this] {
        if (m_timeColumnShown)
            m_logPane->SetGutterColumn(&m_timeColumn);
    });
    connect(m_logPane, &CSkimtrailView::LineUnderPointer, this, &CLogWindow::TellTimeOfLine);
}

void CLogWindow::AddTimeFilterCommands()
{
    const auto timeOfMenuLine = [this](CommandState& state) {
        const std::int32_t line = m_logPane->LineOfMenu();
        state.Enabled = line >= 0 && m_times.TimeOfLine(line).has_value();
    };
    m_commands.Add(
        ID_HIDE_LINES_BEFORE, [this] { HideByTimeOfLine(FilterAction::HideBefore); },
        timeOfMenuLine);
    m_commands.Add(
        ID_HIDE_LINES_AFTER, [this] { HideByTimeOfLine(FilterAction::HideAfter); }, timeOfMenuLine);
    // Lets the stack turn a rule's time into a line. The times give an index into the lines held,
    // which is moved to the log's own index: 20 with 500 lines dropped is 520.
    m_filters.SetTimeLookup([this](TimeMicros time) -> std::optional<std::int64_t> {
        const std::optional<std::int32_t> line = m_times.FirstLineAtOrAfter(time);
        if (!line)
            return std::nullopt;
        return m_document->Store.DroppedLines + *line;
    });
    // Rules by time are placed again by the times as they are read now.
    connect(&m_times, &CLogTimes::LayoutChanged, this, [this] {
        const FilterRules& rules = m_filters.Rules();
        if (std::any_of(rules.Rules.begin(), rules.Rules.end(),
                [](const FilterRule& rule) { return IsTimeAction(rule.Action); }))
            m_filters.SetRules(FilterRules(rules));
    });
}

// The rule holds the time as a decimal number and not the line, so it can be placed again when the
// timestamps are read in another way. A line without a time adds no rule.
void CLogWindow::HideByTimeOfLine(FilterAction action)
{
    const std::int32_t line = m_logPane->LineOfMenu();
    const std::optional<TimeMicros> time
        = line >= 0 ? m_times.TimeOfLine(line) : std::optional<TimeMicros>();
    if (time)
        AddRule({ action, std::to_string(*time), PatternKind::Literal, true, true });
}

void CLogWindow::ShowTimeColumn(bool show)
{
    m_timeColumnShown = show;
    m_logPane->SetGutterColumn(show ? &m_timeColumn : nullptr);
}

void CLogWindow::ShowTimes(TimeShown shown)
{
    if (shown == TimeShown::SinceTheChosenLine) {
        // The line the column's menu was asked on, else the line last clicked or found, else
        // the line at the top.
        const CTextStore& store = m_document->Store;
        const std::int64_t chosen = m_logPane->LineOfMenu() >= 0 ? m_logPane->LineOfMenu()
            : m_pointedLine >= 0 ? m_pointedLine - store.DroppedLines
                                 : m_logPane->TopLine();
        m_timeColumn.SetChosenTime(chosen >= 0 && chosen < store.LineCount
                ? m_times.TimeOfLine(static_cast<std::int32_t>(chosen))
                : std::nullopt);
    }
    m_timeColumn.SetShown(shown);
    ShowTimeColumn(true);
}

void CLogWindow::TellTimeOfLine(std::int64_t line)
{
    const CTextStore& store = m_document->Store;
    const std::int64_t index = line - store.DroppedLines;
    if (index < 0 || index >= store.LineCount)
        return;
    const std::optional<TimeMicros> time = m_times.TimeOfLine(static_cast<std::int32_t>(index));
    if (!time)
        return;
    const WallClock clock
        = m_timeColumn.Writing() == ColumnTimes::Utc ? WallClock::Utc : WallClock::Local;
    Q_EMIT m_logPane->StatusMessage(
        QStringLiteral("Line %1: %2")
            .arg(GroupedNumber(ShownNumber(line)), QString::fromStdString(WallText(*time, clock))));
}

void CLogWindow::AddRuleLikeThis(FilterAction action)
{
    const std::string& text = m_logPane->TextLikeThis();
    if (text.empty())
        return;
    AddRule({ action, text, PatternKind::Literal, true, true });
}

void CLogWindow::AddRule(const FilterRule& rule)
{
    // Works on a copy and sets the whole list, so the stack takes the change in one step. The new
    // rule goes last, and no check is made for an equal one already there.
    FilterRules rules = Filters().Rules();
    rules.Rules.push_back(rule);
    Filters().SetRules(rules);
}

void CLogWindow::ShowDetails(bool show)
{
    // A pane never shown has no width yet: the log keeps three quarters.
    if (show && m_splitter->sizes().value(1) == 0) {
        // At least 4, so that the quarter is never 0: a splitter 0 wide gives 3 and 1, and one
        // 1001 wide gives 751 and 250, with the remainder going to the log.
        const int width = std::max(m_splitter->width(), 4);
        m_splitter->setSizes({ width - width / 4, width / 4 });
    }
    m_details->setVisible(show);
    if (show && m_pointedLine >= 0)
        m_details->ShowLine(m_pointedLine, ShownNumber(m_pointedLine));
}

// Members are destroyed before QWidget deletes its children, so panes left to Qt would outlive the
// document and the stack. Closing comes ahead of the deletes, and slots connected directly have
// finished when the emit returns.
CLogWindow::~CLogWindow()
{
    Q_EMIT Closing();
    // The panes and the search point at the document and the stack: they go first.
    delete m_search;
    delete m_details;
}
