#pragma once

#include "document/TextIntake.h"
#include "render/PaintInput.h"
#include "search/FilterRules.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The logs that were open when the program last closed, in the order of their windows, each
// one's filter, marks and choice of timestamps, and which of them was active; kept in the per-user
// store under "Last Session".
struct CLastSession
{
    QStringList Files;
    // The same paths as the system's own bytes; where one is missing, Write encodes its text.
    QList<QByteArray> NativeFiles;
    // The filter of each of Files; where one is missing, or was kept damaged, the log has none.
    std::vector<FilterRules> Filters;
    // The index in Files of the active log; -1 for none.
    int Active = -1;
    // The marks made in each log, by the index in Files; a log may have none.
    QList<std::vector<LineMark>> Marks;
    // How each log's timestamps are read, by the index in Files (CLogTimes::Choice); empty or
    // missing: as guessed.
    QStringList Timestamps;
    // How each log was read, by the index in Files; where one is missing, or names an encoding
    // that cannot be decoded here, as UTF-8 with its colour codes as colours.
    QList<SLogDecoding> Decodings;

    static CLastSession Read();
    // Replaces what the store holds with this session.
    void Write() const;
};
