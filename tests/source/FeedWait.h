#pragma once

#include "source/LogSource.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// What a document would hold after taking a feed's appends: the text of the file read now,
// and how often reading started over.
struct FeedText
{
    std::string Text;
    int StartOvers = 0;

    void Take(CSourceFeed& feed)
    {
        std::vector<SourceAppend> appends;
        feed.TakeAppends(appends);
        for (const SourceAppend& append : appends) {
            if (append.StartOver) {
                Text.clear();
                ++StartOvers;
            }
            Text += append.Bytes;
        }
    }
};

// Takes the feed's appends until done() holds or the time is up; the result of done().
inline bool TakeUntil(CSourceFeed& feed, FeedText& text, const std::function<bool()>& done,
    std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        text.Take(feed);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
