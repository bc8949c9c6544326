// The backend tests run as the program of one Windows program entry.
// Started with "--write-arguments", the program instead writes the
// arguments it was given to arguments.txt beside it (see processes_test).
// Started with "--dll-search-fallback NAME", it takes the library search of
// a Windows without SetDefaultDllDirectories and tries to load the library
// NAME of the current directory, by name and by full path (see
// dll_search_test).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "dll_search.h"
#include "platform/entry.h"

platform::Services* TestServices = nullptr;

namespace {

int TestsMain(platform::Services& s) {
    TestServices = &s;
    return RUN_ALL_TESTS();
}

int WriteArgumentsMain(platform::Services& s) {
    std::string text;
    for (const platform::Text& a : s.processes().arguments()) text += a + "\n";
    platform::Text dir = s.files().runDirectory();
    {
        auto f = s.files().create(dir + "\\arguments.tmp");
        if (!f || !f->write(text.data(), text.size())) return 1;
    }
    return s.files().replaceFile(dir + "\\arguments.tmp", dir + "\\arguments.txt") ? 0 : 1;
}

// 0 when the library was left alone by name and loaded by full path; 1 when
// the search by name found it in the current directory; 2 when the load by
// full path failed.
int DllSearchFallbackMain(const char* name) {
    win32::RestrictDllSearch(nullptr);
    std::wstring file(name, name + std::strlen(name));  // an ASCII name
    if (LoadLibraryW(file.c_str())) return 1;
    wchar_t dir[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, dir);
    if (n == 0 || n >= MAX_PATH) return 2;
    std::wstring full = std::wstring(dir, n) + L"\\" + file;
    return win32::LoadLibraryAt(full.c_str(), false) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--write-arguments") == 0)
        return platform::RunProgram(WriteArgumentsMain);
    if (argc > 2 && std::strcmp(argv[1], "--dll-search-fallback") == 0) return DllSearchFallbackMain(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return platform::RunProgram(TestsMain);
}
