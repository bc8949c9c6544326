// Profile files on Windows, kept as GBK bytes (common/profile.h) and not
// through the system's profile calls: those write a new file in the
// system's own code page, which on a Windows of another language cannot
// hold the texts, and they read, parse and rewrite the whole file for every
// value. Shared by the backend and setup.dll.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "profile.h"

namespace win32profile {

// The whole file; nullopt when it cannot be opened.
inline std::optional<std::string> FileBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    LARGE_INTEGER size;
    if (GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart < (LONGLONG(1) << 30))
        bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(h);
    return bytes;
}

// The profile of the file; empty when there is none.
inline platform::ProfileText Load(const std::wstring& path) { return platform::ProfileText(FileBytes(path)); }

// Writes the profile as the whole file, which is made when missing.
inline bool Store(const std::wstring& path, const platform::ProfileText& profile) {
    std::string bytes = profile.bytes();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    CloseHandle(h);
    return ok;
}

// Sets KEY of SECTION to VALUE in the file.
inline bool WriteValue(const std::wstring& path, const platform::Text& section, const platform::Text& key,
                       const platform::Text& value) {
    platform::ProfileText profile = Load(path);
    profile.set(section, key, value);
    return Store(path, profile);
}

}  // namespace win32profile
