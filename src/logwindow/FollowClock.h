#pragma once

#include <QBasicTimer>
#include <QObject>

class CSkimtrailDoc;

// The clock that follows one log. It ticks every 100 ms while there is something to do: a
// first read under way, new text that fades, a read that brought bytes (more may wait), a log
// that cannot say when it grew and so is polled. Otherwise it rests until the document says
// the log may have grown: then it reads at once, or at the next tick while it ticks. A tick
// reads when a read is due, then moves the fade on, and tells what came of each. The document
// tells what the read changed in its own signals; whoever shows the log listens rather than
// asking it. The document is only pointed at and must outlive the clock.
class CFollowClock : public QObject
{
    Q_OBJECT

public:
    // Starts ticking at once.
    explicit CFollowClock(CSkimtrailDoc* document, QObject* parent = nullptr);

    // One tick, also run directly: a read when one is due, a step of the fade, and the clock
    // ticks on or rests.
    void Tick();
    // The two halves of a tick, also run directly by whoever needs one at once.
    void Read();
    void Fade();
    // Whether the clock ticks, or rests until the document wakes it.
    bool IsTicking() const { return m_timer.isActive(); }

Q_SIGNALS:
    // The first read still runs, so nothing was read; its progress may have moved.
    void ReadingGoesOn();
    // A read was made; grew: bytes arrived.
    void ReadDone(bool grew);
    // New text faded a step.
    void Faded();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // The document says the log may have grown.
    void Wake();
    bool IsReadDue() const;
    // Ticks on while anything is left to do; rests otherwise.
    void TickOnOrRest();

    CSkimtrailDoc* m_document;
    QBasicTimer m_timer;
    // Whether the log may have grown since the last read: at first, what the first read did
    // not see may be there.
    bool m_woken = true;
    bool m_lastReadGrew = false;
};
