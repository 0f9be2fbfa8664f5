#pragma once

#include <QBasicTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// One notice to show: plain texts, and what a click on it does.
struct Notice
{
    QString Summary;
    QString Body;
    std::function<void()> OnClick;
};

// Lets at most one notice of each key through per period. The first goes at once; those
// offered meanwhile are held back, and at the period's end the last of them goes, its body
// saying how many more there were ("and 37 more"), so that a burst is one notice and none is
// lost from the count. Ticks only while a notice is held back.
class CNoticeThrottle : public QObject
{
    Q_OBJECT

public:
    static constexpr int PERIOD_MS = 10000;

    // show: where the notices let through go.
    explicit CNoticeThrottle(std::function<void(const Notice&)> show, int periodMs = PERIOD_MS,
        QObject* parent = nullptr);

    void Offer(const QString& key, Notice notice);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct SKey
    {
        // When its last notice went, on the steady clock; none while it never did.
        qint64 SentAt = -1;
        // Offered since, not yet shown; the last one is the one to show.
        int Held = 0;
        Notice Last;
    };

    void Send(SKey& key, const Notice& notice, qint64 now);
    // Sends what each key holds back once its period is over.
    void SendDue();
    // Wakes when the first key that holds a notice back may send it; sleeps while none does.
    void Schedule(qint64 now);
    qint64 Now() const;

    std::function<void(const Notice&)> m_show;
    const int m_periodMs;
    QHash<QString, SKey> m_keys;
    QBasicTimer m_timer;
};
