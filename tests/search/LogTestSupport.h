#pragma once

#include "textstore/TextStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>
#include <string>

inline void Append(CTextStore& store, const std::string& text)
{
    ASSERT_TRUE(store.Append(text.data(), static_cast<std::int32_t>(text.size())));
}

// An append as the document makes one: the reader of the store is told before and after.
template <class Reader> void AppendTold(Reader& reader, CTextStore& store, const std::string& text)
{
    reader.BeforeStoreChange();
    Append(store, text);
    reader.AfterStoreChange();
}

// Runs the event loop until busy() is false, for a minute at most; false when it still is.
template <class Busy> bool WaitWhile(Busy busy)
{
    const QDeadlineTimer deadline(60000);
    while (busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !busy();
}

// A log of `lines` lines in which every seventh says "ERROR slow" and every thirteenth "queue".
inline std::string BigLog(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "2026-12-24 03:00:00 worker ";
        text += i % 7 == 0 ? "ERROR slow" : "info fine";
        text += i % 13 == 0 ? " queue" : " idle";
        text += " request " + std::to_string(i) + "\n";
    }
    return text;
}
