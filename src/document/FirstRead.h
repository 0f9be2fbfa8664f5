#pragma once

#include "document/FileReading.h"
#include "document/TextIntake.h"
#include "textstore/TextStore.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

// The first read of one log on a worker thread of its own: as much of the file's end as its
// store can hold within `budget` held bytes (from a line boundary), and of that the last
// `maxLines` lines at most, read in pieces that show progress and can be cancelled. The worker
// touches only what this object owns; the owner takes the result on its own thread once Finished()
// says so. Waits for the worker when destroyed, after cancelling it.
class CFirstRead
{
public:
    // finished runs on the worker thread when the read ended, whatever the outcome.
    // The text is read as decoding says.
    CFirstRead(QByteArray nativePath, QString displayPath, std::int64_t budget,
        std::int64_t maxLines, SLogDecoding decoding, std::function<void()> finished);
    ~CFirstRead();
    CFirstRead(const CFirstRead&) = delete;
    CFirstRead& operator=(const CFirstRead&) = delete;

    // True when the read ended within timeout milliseconds.
    bool WaitFor(int timeoutMs);
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }
    void Cancel() { m_cancel.store(true, std::memory_order_relaxed); }
    // How much of what is to be read has arrived, 0 to 100.
    int Percent() const;

    // Hands the store the worker filled (the text read, fading as one append, DroppedBytes and
    // DroppedLines counting what lies before it) to store, whose content it takes in
    // exchange; false with Error set when the read failed. Only once Finished().
    bool TakeInto(CTextStore& store);

    // The file read, still open, so that following it goes on in the very file that was read
    // even if the path names another one by then. Only once Finished().
    FileDescriptor TakeFile() { return std::move(m_file); }
    // What turned the bytes into text, to go on with what it left unfinished. Only once
    // Finished().
    CTextIntake TakeIntake() { return std::move(m_intake); }

    // Set once Finished(): why the read failed (empty when it did not), and the file read.
    QString Error;
    std::int64_t FileLength = 0;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::time_t Modified = 0;
    // The file's length read 0 although it held text (/proc, some FUSE files): it is followed
    // by reading it whole.
    bool LengthUnknown = false;
    // The file's last bytes read, up to FileLength, as the file holds them (the store's text may
    // be decoded): all of them when LengthUnknown.
    std::string LastBytes;

private:
    // Whether the intake changes the text read: decided on the bytes as read, before the store
    // compresses the older of them.
    bool m_readChanges = false;
    void Run();
    bool ReadText(int fd);
    // How much of the file's end is planned to fit the budget, judged by a sample of it; -1
    // on a read error.
    std::int64_t PlannedText(int fd) const;
    // Reads the next n bytes (fewer when the file ends first) onto the store as one append;
    // the bytes appended, 0 when none arrived or the read was cancelled, -1 on an error.
    std::int64_t AppendPiece(int fd, std::int64_t n);
    // Makes room for the lines of the next piece below the store's limit; false when memory
    // runs out.
    bool KeepLineRoom();
    // Drops the oldest text past the most lines or the budget; false when memory runs out.
    bool KeepWithinLimits();
    // Keeps the last `kept` bytes at most, from the first line that starts within their first
    // half; false when memory runs out.
    bool KeepLast(std::int64_t kept);
    // Drops the text before cut, cutting a line when cut starts none; false when memory runs
    // out.
    bool KeepFrom(std::int64_t cut);
    // The text read fades as one append, however many pieces brought it: the other slots stay
    // free for the appends that follow.
    void FadeAsOneAppend();
    bool ReadWhole(int fd);
    // Where the text read begins, at or after start: past an encoding's mark, on a character.
    std::int64_t StartPastMark(int fd, std::int64_t start);
    // Keeps the raw last bytes, then turns the store's raw text into what the intake makes of
    // it; false when memory runs out.
    bool ConvertText();

    QByteArray m_nativePath;
    QString m_displayPath;
    std::int64_t m_budget;
    std::int64_t m_maxLines;
    std::function<void()> m_onFinished;

    std::atomic<bool> m_cancel { false };
    std::atomic<bool> m_finished { false };
    std::atomic<std::int64_t> m_done { 0 };
    std::atomic<std::int64_t> m_total { 0 };
    std::mutex m_mutex;
    std::condition_variable m_ended;

    FileDescriptor m_file { -1 };
    // The worker's own store: the text from DroppedBytes to FileLength.
    CTextStore m_store;
    CTextIntake m_intake;
    // The encoding's mark at the file's start, which is no text that was left out.
    std::int64_t m_markLength = 0;
    std::thread m_worker;
};
