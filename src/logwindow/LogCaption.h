#pragma once

#include <QString>

#include <ctime>
#include <functional>
#include <optional>
#include <tuple>

class CSkimtrailDoc;

// An age as a tab tells it, short: "Now", "42 s", "7 min", "3 h 5 min", "2 d 4 h".
QString ShortAge(long elapsed);

// The caption of one log: "Now" while it grows, else how long ago it last grew, written as
// the document's title (which the child frame and its tab show). The document is only pointed
// at and must outlive it.
class CLogCaption
{
public:
    explicit CLogCaption(CSkimtrailDoc* document);

    // The caption at open: "Now", or the file's age when it was last modified earlier.
    void Start();
    // The log grew just now.
    void SetNow();
    // Writes the age as it is now, when it changed since the last time.
    void UpdateAge();
    // What the log's tab shows: the file name and the age, "app.log, 42 s".
    QString TabLabel() const;
    // When the log last grew.
    std::time_t LastChange() const { return m_lastChange; }
    // The calendar clock of the caption; tests set one of their own.
    void SetClock(std::function<std::time_t()> clock);

private:
    QString PathOfDocument() const;

    CSkimtrailDoc* m_document;
    std::function<std::time_t()> m_clock;
    std::time_t m_lastChange = 0;
    // What the age was last made from (the last change, the age, the path as shown), so that
    // an update within the same second formats nothing.
    std::optional<std::tuple<std::time_t, long, QString>> m_age;
};
