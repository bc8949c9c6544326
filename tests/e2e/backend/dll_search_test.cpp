// The library search on a Windows 7 SP1 without the update that brings
// SetDefaultDllDirectories: a copy of this program takes that search
// (--dll-search-fallback, see main.cpp) in a folder holding a library that
// marks every load of itself.
#include <windows.h>

#include <string>

#include "backend_fixture.h"

using namespace platform;

namespace {

std::wstring W(const Text& t) {
    int n = MultiByteToWideChar(936, 0, t.data(), static_cast<int>(t.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(936, 0, t.data(), static_cast<int>(t.size()), w.data(), n);
    return w;
}

// Runs this program with ARGUMENTS in FOLDER; its exit code, or -1.
long RunHere(const Text& run, const std::wstring& arguments, const std::wstring& folder) {
    std::wstring line = L"\"" + W(run) + L"\\backend_tests.exe\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<long>(code);
}

TEST_F(Backend, WithoutTheNewerSearchCallTheCurrentDirectoryStaysOutOfTheSearch) {
    Text run = s->files().runDirectory();
    Text dir = Scratch("dll_search");
    // The marking library the scenario put beside this program, under a
    // name found nowhere else.
    ASSERT_TRUE(CopyFileW(W(run + "\\marker_runtime.dll").c_str(), W(dir + "\\planted.dll").c_str(), FALSE));
    DeleteFileW(W(dir + "\\planted.dll.loaded").c_str());

    // 0: not found by name in the current directory, loaded by full path.
    EXPECT_EQ(RunHere(run, L"--dll-search-fallback planted.dll", W(dir)), 0);
    EXPECT_NE(GetFileAttributesW(W(dir + "\\planted.dll.loaded").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the load by full path left no mark";
}

}  // namespace
