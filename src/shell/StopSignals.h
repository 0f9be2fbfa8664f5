#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal of the event loop. The handler only writes
// the signal's number to a pipe, which is all that is safe there; a socket notifier reads it
// in the event loop. One per program; the default handling comes back when it goes.
class CStopSignals : public QObject
{
    Q_OBJECT

public:
    explicit CStopSignals(QObject* parent = nullptr);
    ~CStopSignals() override;
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // False when the pipe or the handlers could not be set up; the signals then end the
    // program as they do by default.
    bool IsWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // One of the signals arrived: the program is asked to end.
    void StopRequested(int signalNumber);

private:
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
};
