#pragma once

#include <cstdint>
#include <memory>

// The roots a key path can hang from; only the per-user store exists here.
enum class RootKey
{
    CurrentUser,
};
inline constexpr RootKey HKEY_CURRENT_USER = RootKey::CurrentUser;

// The key path below which the program keeps its values.
inline constexpr const char* SETTINGS_BASE_PATH = "Software\\Orvane\\Skimtrail";

// Reads and writes one unsigned 32-bit value at a time in the per-user settings store, below a
// base key path. Owns its copy of the base path; keeps no handle on the store between calls.
class CSettingsKey
{
public:
    virtual ~CSettingsKey() = default;

    void SetBasePath(const char* basePath);

    // A missing, mistyped or malformed value, or an unusable store, gives defaultValue.
    std::uint32_t ReadDword(const char* subKey, const char* name, std::uint32_t defaultValue) const;
    // A write that cannot be made is dropped without a word.
    void WriteDword(const char* subKey, const char* name, std::uint32_t value) const;

    static std::uint32_t ReadDwordAt(
        RootKey root, const char* keyPath, const char* name, std::uint32_t defaultValue);
    static void WriteDwordAt(
        RootKey root, const char* keyPath, const char* name, std::uint32_t value);

    std::unique_ptr<char[]> m_pszBasePath;
};
