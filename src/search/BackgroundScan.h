#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// One scan at a time on a thread of its own, for an object that lives on the GUI thread: the
// work sees a cancel flag and reports whole percents; its progress and its end reach the owner
// queued on the owner's thread, and never once Stop returned or the owner is gone. Whatever
// the work writes, the owner reads only after Stop or in its done callback.
class CBackgroundScan
{
public:
    using Progress = std::function<void(int percent)>;
    using Work = std::function<void(const std::atomic<bool>& cancel, const Progress& progress)>;

    // owner receives the queued reports; it must outlive the scan.
    explicit CBackgroundScan(QObject* owner);
    ~CBackgroundScan();
    CBackgroundScan(const CBackgroundScan&) = delete;
    CBackgroundScan& operator=(const CBackgroundScan&) = delete;

    // Runs work on a new thread; none may run. onProgress and onDone are called on the
    // owner's thread, onDone once the thread is joined.
    void Start(Work work, Progress onProgress, std::function<void()> onDone);
    // Cancels the work and waits for it; true when one ran. Its onDone is not called.
    bool Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void OnDone(unsigned generation);

    QObject* m_owner;
    std::thread m_thread;
    std::atomic<bool> m_cancel { false };
    // Tells a report of the running work from one of work already stopped.
    unsigned m_generation = 0;
    Progress m_onProgress;
    std::function<void()> m_onDone;
};

// The percent of a whole that a run of work does the last part of: the bytes done before it
// and its own, so that work stopped and started again counts on from where it was.
struct WorkShare
{
    std::int64_t DoneBytes = 0;
    std::int64_t OwnBytes = 0;

    int Percent(int ownPercent) const;
};
