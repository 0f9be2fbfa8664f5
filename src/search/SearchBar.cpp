/*
 * Turns the typing, toggles, buttons and keys of the search row into signals for a changed
 * pattern, a step to a match and a request to hide. Typing restarts a timer, while toggles and
 * steps act at once; both ways lead through FlushPattern, which drops a pattern equal to the last
 * one sent. The bar does not judge patterns itself: whoever handles PatternChanged answers through
 * SetPatternError or ClearPatternError. While an error stands, status texts are held back and no
 * step is sent.
 */
#include "search/SearchBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimerEvent>
#include <QToolButton>

namespace {

// A label that draws its text cut short with an ellipsis where it does not fit.
class CElidedLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Cuts the text anew at each paint for the current width, so text() keeps the whole message.
    // The base class does not paint, so the text is drawn plain.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, static_cast<int>(alignment()), shown);
    }
};

// The field's look while its pattern is invalid.
const QString INVALID_STYLE = QStringLiteral("QLineEdit { background: #ffd6d6; }");

} // namespace

CSearchBar::CSearchBar(QWidget* parent)
    : QWidget(parent)
    , m_pattern(new QLineEdit(this))
    , m_regex(new QCheckBox(QStringLiteral("Regular expression"), this))
    , m_matchCase(new QCheckBox(QStringLiteral("Match case"), this))
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_status(new CElidedLabel(this))
{
    setObjectName(QStringLiteral("SearchBar"));
    m_pattern->setObjectName(QStringLiteral("SearchPattern"));
    m_pattern->setPlaceholderText(QStringLiteral("Search"));
    m_pattern->setClearButtonEnabled(true);
    m_regex->setObjectName(QStringLiteral("SearchRegex"));
    m_matchCase->setObjectName(QStringLiteral("SearchMatchCase"));
    m_previous->setObjectName(QStringLiteral("SearchPrevious"));
    m_previous->setText(QStringLiteral("Previous"));
    m_previous->setToolTip(QStringLiteral("Previous match (Shift+F3)"));
    m_next->setObjectName(QStringLiteral("SearchNext"));
    m_next->setText(QStringLiteral("Next"));
    m_next->setToolTip(QStringLiteral("Next match (F3)"));
    m_status->setObjectName(QStringLiteral("SearchStatus"));
    // The message takes the room left, never the field's: a long one is cut short, whole in
    // its tooltip.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_pattern, 3);
    layout->addWidget(m_regex);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_status, 2);

    // Qt sends textEdited for the user's edits but not for setText, so SetPattern starts no pause
    // here. Each edit starts the pause over.
    connect(m_pattern, &QLineEdit::textEdited, this,
        [this] { m_typingPause.start(TYPING_PAUSE_MS, this); });
    // The clear button changes the text without an edit.
    connect(m_pattern, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Only an empty text counts, as textChanged also fires for every setText and typed text is
        // handled above.
        if (text.isEmpty())
            m_typingPause.start(TYPING_PAUSE_MS, this);
    });
    connect(m_regex, &QCheckBox::toggled, this, &CSearchBar::FlushPattern);
    connect(m_matchCase, &QCheckBox::toggled, this, &CSearchBar::FlushPattern);
    connect(m_previous, &QToolButton::clicked, this, [this] { Go(false); });
    connect(m_next, &QToolButton::clicked, this, [this] { Go(true); });
    // The filter sits on each control that can take the focus, so the bar's keys work from all of
    // them.
    m_pattern->installEventFilter(this);
    m_regex->installEventFilter(this);
    m_matchCase->installEventFilter(this);
    m_previous->installEventFilter(this);
    m_next->installEventFilter(this);
    setFocusProxy(m_pattern);
}

QString CSearchBar::Pattern() const
{
    return m_pattern->text();
}

// A text that is not empty goes out only with the next FlushPattern, so the caller must flush to
// have it searched at once.
void CSearchBar::SetPattern(const QString& pattern)
{
    m_pattern->setText(pattern);
}

bool CSearchBar::IsRegex() const
{
    return m_regex->isChecked();
}

bool CSearchBar::MatchCase() const
{
    return m_matchCase->isChecked();
}

void CSearchBar::SetStatus(const QString& text)
{
    // A status that comes during an error is dropped, not kept for later.
    if (!m_patternError)
        ShowMessage(text);
}

void CSearchBar::SetPatternError(const QString& message)
{
    m_patternError = true;
    m_pattern->setStyleSheet(INVALID_STYLE);
    // Goes past SetStatus, which would hold the message back now.
    ShowMessage(message);
}

void CSearchBar::ClearPatternError()
{
    // Without an error the status on show must stay, so nothing is emptied.
    if (!m_patternError)
        return;
    m_patternError = false;
    m_pattern->setStyleSheet(QString());
    ShowMessage(QString());
}

void CSearchBar::ShowMessage(const QString& text)
{
    m_status->setText(text);
    m_status->setToolTip(text);
}

void CSearchBar::FlushPattern()
{
    m_typingPause.stop();
    // Typing "abc" and going back to "ab" within the pause sends nothing if "ab" was sent last. A
    // caller that ended the search while the field kept its text must therefore start it again
    // itself. m_sentOnce makes the first call send whatever the field holds.
    if (m_sentOnce && m_sentPattern == Pattern() && m_sentRegex == IsRegex()
        && m_sentMatchCase == MatchCase())
        return;
    SendPattern();
}

void CSearchBar::FocusPattern()
{
    m_pattern->setFocus(Qt::ShortcutFocusReason);
    m_pattern->selectAll();
}

void CSearchBar::SendPattern()
{
    // Noted before the signal, so a handler that calls FlushPattern finds nothing new and does not
    // send again.
    m_sentOnce = true;
    m_sentPattern = Pattern();
    m_sentRegex = IsRegex();
    m_sentMatchCase = MatchCase();
    Q_EMIT PatternChanged(m_sentPattern, m_sentRegex, m_sentMatchCase);
}

void CSearchBar::Go(bool forward)
{
    // Enter pressed within the typing pause must step through the text now in the field. With a
    // directly connected handler, m_patternError also speaks of that text by the next line.
    FlushPattern();
    if (!m_patternError && !Pattern().isEmpty())
        Q_EMIT GoToMatch(forward);
}

bool CSearchBar::eventFilter(QObject* watched, QEvent* event)
{
    // The bar's keys win over the window's shortcuts for the same keys (F3 is Find Next there).
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F3 || key == Qt::Key_Escape
            || (watched == m_pattern && (key == Qt::Key_Return || key == Qt::Key_Enter))) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // code below handles, instead of firing the shortcut.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // On the other controls Return and Enter are left to the control itself.
            if (watched == m_pattern) {
                Go(!shift);
                return true;
            }
            break;
        case Qt::Key_F3:
            Go(!shift);
            return true;
        case Qt::Key_Escape:
            Q_EMIT HideRequested();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CSearchBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_typingPause.timerId()) {
        // The timer would go on firing; FlushPattern stops it even when it sends nothing, so each
        // pause ends in one call.
        FlushPattern();
        return;
    }
    QWidget::timerEvent(event);
}
