#pragma once

// A pipe by which an owner wakes a worker that waits in poll() on ReadEnd(): Wake may be
// called from any thread, and stays seen until the worker drains it.
class CWakePipe
{
public:
    // IsOpen() is false, with errno telling why, when no pipe could be made.
    CWakePipe();
    ~CWakePipe();
    CWakePipe(const CWakePipe&) = delete;
    CWakePipe& operator=(const CWakePipe&) = delete;

    bool IsOpen() const { return m_ends[0] >= 0; }
    int ReadEnd() const { return m_ends[0]; }
    void Wake() const;
    // Takes what Wake wrote; call only once ReadEnd is readable.
    void Drain() const;
    // Whether Wake was called since the last Drain, without waiting.
    bool IsWoken() const;

private:
    int m_ends[2] = { -1, -1 };
};
