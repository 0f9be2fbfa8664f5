#pragma once

#include <QBasicTimer>
#include <QObject>

#include <array>
#include <cstdint>
#include <functional>

// How many lines arrived in each of the last 60 whole seconds, oldest first, and in the second
// that runs now. Time is whole seconds of any steady clock.
class CSecondBuckets
{
public:
    static constexpr int SECONDS = 60;
    using Counts = std::array<std::uint32_t, SECONDS>;

    void Add(std::int64_t second, std::uint32_t lines);
    // The 60 whole seconds before second, oldest first.
    Counts Shown(std::int64_t second) const;
    // True when nothing arrived in the 60 seconds before second nor in it: what shows stays
    // as it is from then on.
    bool Quiet(std::int64_t second) const;

private:
    std::uint32_t At(std::int64_t second) const;

    // Ring of counts by second modulo its size; one more than shown, for the running second.
    std::array<std::uint32_t, SECONDS + 1> m_counts {};
    std::array<std::int64_t, SECONDS + 1> m_seconds {};
    std::int64_t m_last = -1;
};

// The activity of one log: the lines that arrived in each of its last 60 seconds. Ticks once
// a second only while a second of the last minute holds lines, so a quiet log costs nothing;
// tells Changed only when the counts shown changed.
class CLineRate : public QObject
{
    Q_OBJECT

public:
    explicit CLineRate(QObject* parent = nullptr);

    void Add(std::uint32_t lines);
    const CSecondBuckets::Counts& Shown() const { return m_shown; }
    // The steady clock, in milliseconds; tests set one of their own.
    void SetClock(std::function<std::int64_t()> clock);

Q_SIGNALS:
    void Changed();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Update();

    std::function<std::int64_t()> m_clock;
    CSecondBuckets m_buckets;
    CSecondBuckets::Counts m_shown {};
    QBasicTimer m_timer;
};
