#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Writes a log of the usual shape to the temporary folder, lines of about 70 bytes (time
// stamp, level, thread, message), until it holds at least bytes; returns its path. The name
// carries the process id and tag, so that benchmarks running at once keep apart.
inline std::string MakeUsualLogFile(const std::string& tag, std::int64_t bytes)
{
    const auto path = std::filesystem::temp_directory_path()
        / ("skimtrail-" + tag + "-" + std::to_string(::getpid()) + ".log");
    std::ofstream out(path, std::ios::binary);
    static const char* const levels[] = { "INFO ", "DEBUG", "WARN ", "ERROR", "TRACE" };
    static const char* const messages[] = { "request served", "cache miss for key",
        "connection accepted", "retrying upstream call", "flushed log segment" };
    std::int64_t written = 0;
    char line[256];
    for (std::uint32_t i = 0; written < bytes; ++i) {
        const int length = std::snprintf(line, sizeof(line),
            "2024-05-01T%02u:%02u:%02u.%03uZ %s [worker-%u] %s took=%ums\n", (i / 3600000) % 24,
            (i / 60000) % 60, (i / 1000) % 60, i % 1000, levels[i % 5], i % 16,
            messages[(i * 7) % 5], i % 997);
        out.write(line, length);
        written += length;
    }
    return path.string();
}
