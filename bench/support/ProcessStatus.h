/*
 * Scans the kernel's status text for the calling process afresh at each call, so that two readings
 * can be subtracted.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
inline std::int64_t StatusKiB(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    std::int64_t value = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        // The colon must follow at once, so that a mere prefix such as VmR does not match VmRSS.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            value = std::strtoll(line + length + 1, nullptr, 10);
    }
    std::fclose(status);
    return value;
}
