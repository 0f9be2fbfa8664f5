#pragma once

#include <QBasicTimer>
#include <QObject>

#include <memory>

// The clock of the ages that the captions tell, which change once a second: one for every
// log window of the thread, so that all of them move on in the same wakeup. It ticks while
// any window holds it.
class CSecondClock : public QObject
{
    Q_OBJECT

public:
    // The clock of the thread, made when no window holds one.
    static std::shared_ptr<CSecondClock> Shared();

    CSecondClock();

Q_SIGNALS:
    void Second();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_timer;
};
