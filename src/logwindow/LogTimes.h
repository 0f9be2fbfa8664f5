#pragma once

#include "time/ArrivalTimes.h"
#include "time/LineSource.h"
#include "time/LineTimes.h"
#include "time/StampLayout.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CSkimtrailDoc;
class CTextStore;

// The time of each line of one log: read from its stamps, whose place and format are guessed
// from the log's first lines (those of the new file after a start-over, and again while fewer
// than a full sample have arrived) unless the user chose them; or, for a stream whose lines
// have no stamps (standard input, a command, another host), the time each line arrived. Lines
// are the store's indexes. The document is only pointed at and must outlive it.
class CLogTimes : public QObject
{
    Q_OBJECT

public:
    explicit CLogTimes(CSkimtrailDoc* document, QObject* parent = nullptr);
    ~CLogTimes() override;

    // The user's choice of how the log's stamps are read: empty for the guess, NO_TIMESTAMPS,
    // or the name of one of the table's formats.
    const std::string& Choice() const { return m_choice; }
    void SetChoice(const std::string& choice);
    // The layout guessed from the first lines, whatever the choice; nothing when none fits.
    const std::optional<StampLayout>& Guess() const { return m_guess; }
    // The layout the times are read by; nothing when the lines take no time from their text.
    const std::optional<StampLayout>& Layout() const { return m_layout; }
    // The lines take the time they arrived: a stream whose lines have no stamps.
    bool ByArrival() const;

    std::optional<TimeMicros> TimeOfLine(std::int32_t line);
    // The first line at or after time (the nearest later one when times go backwards).
    std::optional<std::int32_t> FirstLineAtOrAfter(TimeMicros time);
    // The time of the last line, or of the one before when the last has none yet.
    std::optional<TimeMicros> LastTime();

Q_SIGNALS:
    // The layout the times are read by changed: every time may have.
    void LayoutChanged();

private:
    class CStoreLines;

    void OnLinesChanged(std::int32_t first, std::int32_t end);
    // Guesses again from the current file's first lines while they are fewer than a sample.
    void GuessAgainWhileFew();
    void ApplyChoice();
    // Reads the times anew by the layout: the cache's indexes hold no more.
    void MakeTimes();
    // The store's index where the current file's text begins.
    std::int32_t CurrentFileStart() const;

    CSkimtrailDoc* m_document;
    std::unique_ptr<CStoreLines> m_lines;
    // Its lines come as they are written: a stream, not a file.
    bool m_stream;
    std::string m_choice;
    std::optional<StampLayout> m_guess;
    std::optional<StampLayout> m_layout;
    std::unique_ptr<CLineTimes> m_times;
    // The store's DroppedLines when m_times was made: its indexes hold until it changes.
    std::int64_t m_droppedSeen = 0;
    CArrivalTimes m_arrivals;
    // The log line where the file the guess was made from begins, and how many of its lines
    // it was made from.
    std::int64_t m_guessedFileStart = 0;
    std::int64_t m_guessedFrom = 0;
};
