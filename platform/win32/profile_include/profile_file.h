// Profile files on Windows, kept as GBK bytes (common/profile.h) and not
// through the system's profile calls: those write a new file in the
// system's own code page, which on a Windows of another language cannot
// hold the texts. Shared by the backend and setup.dll.
#pragma once

#include <windows.h>

#include <string>

#include "profile.h"

namespace win32profile {

// The whole file; empty when it cannot be read.
inline std::string FileBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(h);
    return bytes;
}

// Sets KEY of SECTION to VALUE in the file, which is made when missing.
inline bool WriteValue(const std::wstring& path, const platform::Text& section, const platform::Text& key,
                       const platform::Text& value) {
    std::string bytes = platform::WithProfileValue(FileBytes(path), section, key, value);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    CloseHandle(h);
    return ok;
}

}  // namespace win32profile
