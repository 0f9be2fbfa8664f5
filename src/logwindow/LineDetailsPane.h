#pragma once

#include "fields/FieldTree.h"
#include "fields/LogKind.h"
#include "search/FilterRules.h"
#include "source/LogSource.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSkimtrailDoc;
class QMenu;
class QPlainTextEdit;
class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The pane that shows one line of a log as fields: the lines of a JSON or logfmt log as a tree
// of keys and values in colour, nested objects folded; the entry a line of a source that keeps
// fields apart was made of (a journal's) with all its fields; a line that holds no fields, or the
// lines of a plain-text log, as text. The log's kind is detected from its first lines once, and
// again after it started over. A field's context menu copies it or asks for a rule that shows only,
// or hides, the lines where the field holds that value. A line too deep or too large to read into
// fields shows as text, and no more of it than the pane can take at once. The document is only
// pointed at and must outlive the pane.
class CLineDetailsPane : public QWidget
{
    Q_OBJECT

public:
    explicit CLineDetailsPane(const CSkimtrailDoc* document, QWidget* parent = nullptr);
    ~CLineDetailsPane() override;

    // Shows the line counted from the start of the log (DroppedLines + index), headed by the
    // number the gutter gives it; one already dropped leaves the pane as it is.
    void ShowLine(std::int64_t line, std::int64_t number);
    // The document's lines [first, end) are new or grew: the line shown is read again if it is
    // one of them, unless the pane is hidden (showing it shows the line anew).
    void LinesChanged(std::int32_t first, std::int32_t end);
    // The log started over: its kind is detected again, from the new file's first lines.
    void StartedOver();

    LogKind Kind();
    // "Line 1,234": which line shows.
    QString Heading() const;
    const QTreeWidget* Fields() const { return m_fields; }
    // Whether the line shows as text rather than as fields, and that text.
    bool ShowsText() const;
    QString Text() const;
    // The menu a field's item offers; its actions act when triggered.
    std::unique_ptr<QMenu> FieldMenu(QTreeWidgetItem* item);

    // At most this much of a line shows as text; what is cut is said.
    static constexpr std::size_t TEXT_MAX_BYTES = 64 * 1024;

Q_SIGNALS:
    // The user asked for a filter rule: a regular expression with case.
    void RuleAsked(const FilterRule& rule);

private:
    void Refresh();
    // Shows the fields of the entry the line was made of, where its source keeps them; false
    // for a source that keeps none.
    bool ShowEntry();
    void ShowFields();
    void ShowAsText(std::string_view line, const QString& note);
    void AskRule(FilterAction action, const std::string& pattern);

    const CSkimtrailDoc* m_document;
    QLabel* m_heading;
    QStackedWidget* m_stack;
    QTreeWidget* m_fields;
    QPlainTextEdit* m_text;
    CFieldTree m_tree;
    std::optional<LogKind> m_kind;
    // The kind of the line whose fields show, which their rules are written for.
    LogKind m_kindShown = LogKind::Text;
    // The fields of the source's entry that show, which their rules are written for; empty
    // while a line's own fields show.
    std::vector<SourceField> m_entryShown;
    std::int64_t m_line = -1;
};
