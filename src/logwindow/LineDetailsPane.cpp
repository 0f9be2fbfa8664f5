/*
 * Shows one log line as a tree of its fields, or as plain text where it has none to show. ShowLine
 * picks the line and Refresh decides the form: fields from the document's feed come first, then a
 * JSON or logfmt parse chosen by the log's detected kind, then text. Both field routes fill
 * m_tree, from which ShowFields builds items that carry their raw bytes; FieldMenu works from
 * those bytes, not from the cell texts. m_line is the log's own index, so DroppedLines is
 * subtracted before the store is asked for it.
 */
#include "logwindow/LineDetailsPane.h"

#include "document/SizeText.h"
#include "document/SkimtrailDoc.h"
#include "fields/FieldLines.h"
#include "fields/FieldRule.h"
#include "fields/JsonLine.h"
#include "fields/LogfmtLine.h"
#include "source/JournalLine.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// All of these are stored on column 0. The menu needs the raw bytes because the cells show strings
// quoted and perhaps cut.
enum FieldRole
{
    KEY_ROLE = Qt::UserRole, // the key's bytes as read; none for an array's element
    VALUE_ROLE, // the value's bytes as read: a string decoded
    KIND_ROLE, // its FieldKind
    KEYED_ROLE, // whether the field has a key of its own
};

// A value longer than this shows cut in its cell; it is copied whole.
constexpr qsizetype CELL_MAX_CHARS = 1000;
// How much of a key or a value a menu item names.
constexpr qsizetype MENU_MAX_CHARS = 40;

const QColor KEY_COLOR(0x7B, 0x1F, 0xA2);
const QColor STRING_COLOR(0x2E, 0x7D, 0x32);
const QColor NUMBER_COLOR(0x15, 0x65, 0xC0);
const QColor LITERAL_COLOR(0xC6, 0x28, 0x28);

QColor ValueColor(FieldKind kind)
{
    switch (kind) {
    case FieldKind::String:
        return STRING_COLOR;
    case FieldKind::Number:
        return NUMBER_COLOR;
    case FieldKind::Bool:
    case FieldKind::Null:
        return LITERAL_COLOR;
    case FieldKind::Object:
    case FieldKind::Array:
        break;
    }
    // Containers get an invalid colour; ShowFields gives them a summary and does not ask for one.
    return {};
}

bool IsContainer(FieldKind kind)
{
    return kind == FieldKind::Object || kind == FieldKind::Array;
}

QString FromBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString Elided(const QString& text, qsizetype most)
{
    // A cut text is one character longer than most, for the ellipsis: 41 characters in a menu
    // item.
    return text.size() <= most ? text : text.left(most) + QChar(0x2026);
}

QString CellText(const CFieldTree& tree, const Field& field)
{
    // Strings are shown in quotes, which tells the string "5" from the number 5. Other kinds show
    // as they were read.
    if (field.Kind != FieldKind::String)
        return FromBytes(tree.ValueOf(field));
    std::string quoted;
    AppendJsonQuoted(quoted, tree.ValueOf(field));
    return Elided(FromBytes(quoted), CELL_MAX_CHARS);
}

// The longest start of text that is at most most bytes and does not end inside a character.
std::string_view CutAtCharacter(std::string_view text, std::size_t most)
{
    if (text.size() <= most)
        return text;
    std::size_t end = most;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
    // character's first byte. In "aéb" (61 C3 A9 62) a cut at 2 falls on A9 and moves to 1, which
    // leaves "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// "{…} 3 fields" or "[…] 1 item".
QString ContainerSummary(bool object, int count)
{
    const QString noun = object ? (count == 1 ? QStringLiteral("field") : QStringLiteral("fields"))
                                : (count == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    return QStringLiteral("%1 %2 %3")
        .arg(object ? QStringLiteral("{…}") : QStringLiteral("[…]"))
        .arg(count)
        .arg(noun);
}

// Runs after the whole tree is built, because an item's child count is final only then.
void SetContainerSummaries(const std::vector<QTreeWidgetItem*>& containers)
{
    for (QTreeWidgetItem* item : containers) {
        const bool object = item->data(0, KIND_ROLE).toInt() == static_cast<int>(FieldKind::Object);
        item->setText(1, ContainerSummary(object, item->childCount()));
    }
}

// An & in a menu item's text would mark its access key.
QString MenuQuoted(const QString& text)
{
    // The cut comes before the doubling, so it cannot split a doubled &.
    return Elided(text, MENU_MAX_CHARS).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

CLineDetailsPane::CLineDetailsPane(const CSkimtrailDoc* document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_heading(new QLabel)
    , m_stack(new QStackedWidget)
    , m_fields(new QTreeWidget)
    , m_text(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("LineDetails"));
    m_fields->setColumnCount(2);
    m_fields->setHeaderLabels({ QStringLiteral("Key"), QStringLiteral("Value") });
    m_fields->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_fields->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_fields, &QWidget::customContextMenuRequested, this, [this](QPoint point) {
        // The temporary pointer that FieldMenu returns keeps the menu alive until exec comes back.
        // The point is in the viewport's coordinates, as for other scroll areas.
        if (QTreeWidgetItem* item = m_fields->itemAt(point))
            FieldMenu(item)->exec(m_fields->viewport()->mapToGlobal(point));
    });
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setPlaceholderText(QStringLiteral("Click a line to see its fields."));
    m_stack->addWidget(m_fields);
    m_stack->addWidget(m_text);
    m_stack->setCurrentWidget(m_text);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_heading);
    layout->addWidget(m_stack);
}

CLineDetailsPane::~CLineDetailsPane() = default;

void CLineDetailsPane::ShowLine(std::int64_t line, std::int64_t number)
{
    const CTextStore& store = m_document->Store;
    const std::int64_t index = line - store.DroppedLines;
    if (index < 0 || index >= store.LineCount)
        return;
    m_line = line;
    m_heading->setText(QStringLiteral("Line %1").arg(GroupedNumber(number)));
    Refresh();
}

void CLineDetailsPane::LinesChanged(std::int32_t first, std::int32_t end)
{
    // The range counts from the store's first line, m_line from the log's, so m_line is converted
    // before they are compared. A hidden pane does no parsing.
    const std::int64_t index = m_line - m_document->Store.DroppedLines;
    if (!isHidden() && m_line >= 0 && index >= first && index < end)
        Refresh();
}

void CLineDetailsPane::StartedOver()
{
    // The next call of Kind then detects afresh, from the line where the log last started over.
    m_kind.reset();
}

LogKind CLineDetailsPane::Kind()
{
    if (m_kind)
        return *m_kind;
    const CTextStore& store = m_document->Store;
    const std::vector<std::int64_t>& startOvers = m_document->StartOverLines;
    // Once the line of the last start over has been dropped, the sample begins at the first line
    // still held: a start at 700 with 900 dropped gives -200, raised to 0.
    const std::int64_t start = startOvers.empty()
        ? 0
        : std::max<std::int64_t>(0, startOvers.back() - store.DroppedLines);
    // Nothing has arrived since the start, so the answer is provisional and is not remembered.
    if (start >= store.LineCount)
        return LogKind::Text;
    const LogKind kind
        = DetectLogKind(store.TextRange(store.LineStart(static_cast<std::int32_t>(start)),
            static_cast<std::int64_t>(LOG_KIND_SAMPLE_BYTES)));
    // Until its first line has ended, a log may still turn out to be of another kind.
    if (start + 1 < store.LineCount)
        m_kind = kind;
    return kind;
}

QString CLineDetailsPane::Heading() const
{
    return m_heading->text();
}

bool CLineDetailsPane::ShowsText() const
{
    return m_stack->currentWidget() == m_text;
}

QString CLineDetailsPane::Text() const
{
    return m_text->toPlainText();
}

void CLineDetailsPane::Refresh()
{
    const CTextStore& store = m_document->Store;
    const std::string_view line
        = store.LineText(static_cast<std::int32_t>(m_line - store.DroppedLines));
    // A non-empty m_entryShown tells FieldMenu that the fields came from the feed, so the last
    // line's entry must go before this line is shown.
    m_entryShown.clear();
    if (ShowEntry())
        return;
    const LogKind kind = Kind();
    if (kind == LogKind::Text) {
        ShowAsText(line, {});
        return;
    }
    const FieldsStatus status
        = kind == LogKind::JsonLines ? ParseJsonLine(line, m_tree) : ParseLogfmtLine(line, m_tree);
    switch (status) {
    case FieldsStatus::Parsed:
        // Entry 0 is the root itself, so a count of 1 means no fields, as for "{}"; the text then
        // says more than an empty tree.
        if (m_tree.Count() > 1) {
            // FieldMenu needs the kind later, since the pattern for a field depends on the syntax
            // the line is written in.
            m_kindShown = kind;
            ShowFields();
        } else
            ShowAsText(line, {});
        break;
    case FieldsStatus::NotJson:
        ShowAsText(line, {});
        break;
    case FieldsStatus::TooDeep:
        ShowAsText(line,
            QStringLiteral("(too deep) Its objects nest deeper than %1 levels.")
                .arg(FIELDS_MAX_DEPTH));
        break;
    case FieldsStatus::TooLarge:
        ShowAsText(line,
            QStringLiteral("(truncated) It is longer than %1 MiB or holds more than %2 fields.")
                .arg(FIELDS_MAX_LINE_BYTES >> 20)
                .arg(FIELDS_MAX_COUNT));
        break;
    }
}

// Returns true when it has filled the pane. Without a feed, or when the feed gives neither fields
// nor a reason, it returns false and Refresh goes on to parse the text; a reason without fields
// shows the text with that reason above it.
bool CLineDetailsPane::ShowEntry()
{
    const CSourceFeed* feed = m_document->Feed();
    std::vector<SourceField> entry;
    std::string why;
    if (feed == nullptr || !feed->LineFields(m_line, entry, why)) {
        if (why.empty())
            return false;
        const CTextStore& store = m_document->Store;
        ShowAsText(store.LineText(static_cast<std::int32_t>(m_line - store.DroppedLines)),
            QStringLiteral("(no fields) %1").arg(QString::fromStdString(why)));
        return true;
    }
    m_tree.Clear();
    // Builds the shape ShowFields expects: a root object at depth 0 with the fields at depth 1,
    // here all strings.
    m_tree.Add(FieldKind::Object, 0, {}, {});
    for (const SourceField& field : entry)
        m_tree.Add(FieldKind::String, 1, field.Name, field.Value);
    m_tree.Close(0);
    m_entryShown = std::move(entry);
    ShowFields();
    return true;
}

void CLineDetailsPane::ShowFields()
{
    m_fields->clear();
    // The item of the container open at each depth; the root at 0 is the tree's own.
    std::vector<QTreeWidgetItem*> open { m_fields->invisibleRootItem() };
    std::vector<QTreeWidgetItem*> containers;
    // Entry 0 is the root and has no item of its own. The walk relies on a container coming before
    // its contents, so that a parent's item exists when its child is reached.
    for (std::int32_t index = 1; index < m_tree.Count(); ++index) {
        const Field& field = m_tree.At(index);
        const auto depth = static_cast<std::size_t>(field.Depth);
        QTreeWidgetItem* parent = open[depth - 1];
        // The invisible root carries no KIND_ROLE, so fields at depth 1 are known as keyed by
        // their depth.
        const bool keyed = depth == 1
            || parent->data(0, KIND_ROLE).toInt() == static_cast<int>(FieldKind::Object);
        auto* item = new QTreeWidgetItem(parent);
        const std::string_view key = m_tree.KeyOf(field);
        const std::string_view value = m_tree.ValueOf(field);
        // The new item is already among its parent's children, so the first element of an array
        // reads [0].
        item->setText(
            0, keyed ? FromBytes(key) : QStringLiteral("[%1]").arg(parent->childCount() - 1));
        item->setForeground(0, KEY_COLOR);
        item->setData(0, KEY_ROLE, QByteArray(key.data(), static_cast<qsizetype>(key.size())));
        item->setData(
            0, VALUE_ROLE, QByteArray(value.data(), static_cast<qsizetype>(value.size())));
        item->setData(0, KIND_ROLE, static_cast<int>(field.Kind));
        item->setData(0, KEYED_ROLE, keyed);
        if (IsContainer(field.Kind)) {
            // Drops the containers that ended before this one. For {"a":{"b":1},"c":{"d":2}}, open
            // holds the root and a while b is added; at c, depth 1, it shrinks to the root and c
            // is pushed, so d finds c at open[1].
            open.resize(depth);
            open.push_back(item);
            containers.push_back(item);
        } else {
            item->setText(1, CellText(m_tree, field));
            item->setForeground(1, ValueColor(field.Kind));
        }
    }
    SetContainerSummaries(containers);
    m_stack->setCurrentWidget(m_fields);
}

void CLineDetailsPane::ShowAsText(std::string_view line, const QString& note)
{
    // The cut is made on the bytes before they are decoded, so a huge line costs no more than its
    // shown part. The sizes in the closing note are bytes as well.
    const std::string_view shown = CutAtCharacter(line, TEXT_MAX_BYTES);
    QString text = note.isEmpty() ? QString() : note + QStringLiteral(" It shows as text.\n\n");
    text += FromBytes(shown);
    if (shown.size() < line.size())
        text += QStringLiteral("\n(truncated) %1 of %2 bytes shown.")
                    .arg(shown.size())
                    .arg(line.size());
    m_text->setPlainText(text);
    m_stack->setCurrentWidget(m_text);
}

std::unique_ptr<QMenu> CLineDetailsPane::FieldMenu(QTreeWidgetItem* item)
{
    // The pane may show the line anew while the menu is open: the menu keeps what it acts on.
    const QByteArray keyBytes = item->data(0, KEY_ROLE).toByteArray();
    const QByteArray valueBytes = item->data(0, VALUE_ROLE).toByteArray();
    const auto kind = static_cast<FieldKind>(item->data(0, KIND_ROLE).toInt());
    const bool scalar = !IsContainer(kind);
    // An array's element has a value to copy but no key, so it gets no rule; a container gets
    // neither.
    const bool keyedScalar = scalar && item->data(0, KEYED_ROLE).toBool();
    const QString key = QString::fromUtf8(keyBytes);
    const QString value = QString::fromUtf8(valueBytes);
    std::string pattern;
    // An entry from the feed has its pattern made from all its fields, a parsed line from the one
    // key and value in the syntax of its kind. An empty pattern means that no rule can be offered,
    // which disables both rule actions below.
    if (keyedScalar && !m_entryShown.empty())
        pattern = JournalFieldRulePattern(m_entryShown, keyBytes.toStdString());
    else if (keyedScalar)
        pattern
            = FieldRulePattern(m_kindShown, keyBytes.toStdString(), valueBytes.toStdString(), kind);

    auto menu = std::make_unique<QMenu>(this);
    QAction* copyValue = menu->addAction(
        QStringLiteral("Copy Value"), [value] { QApplication::clipboard()->setText(value); });
    copyValue->setEnabled(scalar);
    QAction* copyBoth = menu->addAction(QStringLiteral("Copy Key and Value"),
        [key, value] { QApplication::clipboard()->setText(key + QStringLiteral(" = ") + value); });
    copyBoth->setEnabled(keyedScalar);
    menu->addSeparator();
    const QString named = QStringLiteral("%1 = %2").arg(MenuQuoted(key), MenuQuoted(value));
    // The actions capture copies of the strings, so a refresh that deletes the item does not
    // affect them.
    QAction* showOnly = menu->addAction(QStringLiteral("Show only lines with ") + named,
        [this, pattern] { AskRule(FilterAction::ShowOnly, pattern); });
    QAction* hide = menu->addAction(QStringLiteral("Hide lines with ") + named,
        [this, pattern] { AskRule(FilterAction::Hide, pattern); });
    showOnly->setEnabled(!pattern.empty());
    hide->setEnabled(!pattern.empty());
    // For a feed's entry, a disabled last item says why the two rule actions are off.
    if (keyedScalar && pattern.empty() && !m_entryShown.empty())
        menu->addAction(QStringLiteral("(%1 is not in the lines' text: no rule can find it)")
                            .arg(MenuQuoted(key)))
            ->setEnabled(false);
    return menu;
}

void CLineDetailsPane::AskRule(FilterAction action, const std::string& pattern)
{
    // Nothing is filtered here: the signal's listener decides what becomes of the rule. The
    // pattern goes out as a regular expression, which is the form both pattern builders are used
    // for.
    Q_EMIT RuleAsked({ action, pattern, PatternKind::Regex, true, true });
}
