// Reads an archive through the program's archive feed, as opening it does, and throws the text
// away: timed as a whole process against the format's own tool writing to /dev/null
// (archives_vs_tools.sh). Prints the bytes and lines it got, so that both sides can be seen to
// agree.
#include "source/ArchiveFeed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ARCHIVE\n", argv[0]);
        return 2;
    }
    CArchiveFeed feed(argv[1], argv[1]);
    std::int64_t bytes = 0;
    std::int64_t lines = 0;
    std::vector<SourceAppend> appends;
    while (true) {
        // The feed's state is read before its appends, so that none that came before the end
        // is left behind.
        const bool grows = feed.Grows();
        appends.clear();
        feed.TakeAppends(appends);
        for (const SourceAppend& append : appends) {
            bytes += static_cast<std::int64_t>(append.Bytes.size());
            for (const char* at = append.Bytes.data();
                 (at = static_cast<const char*>(std::memchr(at, '\n',
                      append.Bytes.size() - static_cast<std::size_t>(at - append.Bytes.data()))))
                 != nullptr;
                 ++at)
                ++lines;
        }
        if (!grows)
            break;
        if (appends.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf(
        "%lld bytes, %lld lines\n", static_cast<long long>(bytes), static_cast<long long>(lines));
    if (!feed.Error().empty())
        std::fprintf(stderr, "%s\n", feed.Error().c_str());
    return feed.State() == FeedState::Ended && feed.Error().empty() ? 0 : 1;
}
