#pragma once

#include <QBasicTimer>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>

class CSkimtrailView;

// What arrived in one log while the user looked elsewhere. When they stop looking it keeps
// where the next line will begin and when; when they look again the log pane rules off the
// first new line with how many came since ("1,204 new lines since 10:32"), and the tab's note
// gives the count ("+1,204") until the window has been looked at for CountShownForMs. It
// counts the rows the log pane shows, so that only what passes a filter counts. The pane is
// only pointed at and must outlive it.
class CNewSince : public QObject
{
    Q_OBJECT

public:
    explicit CNewSince(CSkimtrailView* pane);

    // The user stopped looking at the window at the time given.
    void LookedAway(const QDateTime& at);
    // The user looks at the window again.
    void LookedBack();
    // What the tab adds to the title: the count of new rows while the user looks away and
    // for a while after they come back, else nothing.
    QString TabNote() const;

    int CountShownForMs = 2000;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // The rows the pane shows from the first line new since the user looked away on, less
    // the empty line at the end that the next text will fill.
    std::int64_t NewRows() const;
    QString RuleNote(std::int64_t rows) const;

    CSkimtrailView* m_pane;
    // Where the next line began when the user looked away; -1 while they look.
    std::int64_t m_firstNew = -1;
    QDateTime m_since;
    // The count the tab shows after the user came back, until the timer ends it.
    std::int64_t m_shownCount = 0;
    QBasicTimer m_countTimer;
};
