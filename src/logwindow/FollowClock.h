#pragma once

#include <QBasicTimer>
#include <QObject>

class CSkimtrailDoc;

// The clock that follows one log: every 100 ms it reads what the file gained, then moves the
// fade of new text on, and tells what came of each. The document tells what the read changed
// in its own signals; whoever shows the log listens rather than asking it. The document is
// only pointed at and must outlive the clock.
class CFollowClock : public QObject
{
    Q_OBJECT

public:
    // Starts ticking at once.
    explicit CFollowClock(CSkimtrailDoc* document, QObject* parent = nullptr);

    // The two halves of a tick, also run directly by whoever needs one at once.
    void Read();
    void Fade();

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
    CSkimtrailDoc* m_document;
    QBasicTimer m_timer;
};
