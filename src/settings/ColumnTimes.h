#pragma once

// How the time column writes the time of a line: as the log wrote it, or on the local wall
// clock, or in UTC. Stored per user as "TimeColumn" ("written", "local", "utc"); anything else
// stored reads as AsWritten.
enum class ColumnTimes
{
    AsWritten,
    Local,
    Utc,
};

ColumnTimes ReadColumnTimes();
void WriteColumnTimes(ColumnTimes times);
