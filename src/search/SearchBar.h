#pragma once

#include <QBasicTimer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The search bar of one log window: a pattern field, the "Regular expression" and "Match case"
// toggles, Previous and Next, and the count. It only takes input and shows what it is told:
// whoever owns it runs the search. Owns its controls as Qt children.
class CSearchBar : public QWidget
{
    Q_OBJECT

public:
    explicit CSearchBar(QWidget* parent = nullptr);

    QString Pattern() const;
    // Puts a pattern in the field, sent at the next flush.
    void SetPattern(const QString& pattern);
    bool IsRegex() const;
    bool MatchCase() const;

    // Shows the count or the progress of the search.
    void SetStatus(const QString& text);
    // Marks the field and shows the engine's message; a valid pattern takes the mark away.
    void SetPatternError(const QString& message);
    void ClearPatternError();
    bool HasPatternError() const { return m_patternError; }
    // Sends a pattern typed and not yet sent at once.
    void FlushPattern();
    // Puts the keyboard focus in the field, its text selected.
    void FocusPattern();

    // The pause after the last keystroke before the pattern is searched.
    static constexpr int TYPING_PAUSE_MS = 250;

Q_SIGNALS:
    // The pattern or a toggle changed (after the typing pause).
    void PatternChanged(const QString& pattern, bool regex, bool matchCase);
    // Enter, F3, Next (forward) or Shift+F3, Previous (backward).
    void GoToMatch(bool forward);
    // Escape.
    void HideRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ShowMessage(const QString& text);
    void SendPattern();
    void Go(bool forward);

    QLineEdit* m_pattern;
    QCheckBox* m_regex;
    QCheckBox* m_matchCase;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_status;
    QBasicTimer m_typingPause;
    bool m_patternError = false;
    // What was last sent, so that a flush sends nothing twice.
    QString m_sentPattern;
    bool m_sentRegex = false;
    bool m_sentMatchCase = false;
    bool m_sentOnce = false;
};
