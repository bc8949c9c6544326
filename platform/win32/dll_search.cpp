#include "dll_search.h"

namespace win32 {

SetDefaultDllDirectoriesCall FindSetDefaultDllDirectories() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return nullptr;
    return reinterpret_cast<SetDefaultDllDirectoriesCall>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
}

void RestrictDllSearch(SetDefaultDllDirectoriesCall setDefault) {
    // On every Windows the suite runs on, the folder set here takes the place
    // of the current directory in the search order. The system folder adds
    // nothing the search lacks. (The empty text also takes the current
    // directory out on Windows, but Wine's loader then keeps it.)
    wchar_t system[MAX_PATH];
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    SetDllDirectoryW(n > 0 && n < MAX_PATH ? system : L"");
    if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
}

void RestrictDllSearch() { RestrictDllSearch(FindSetDefaultDllDirectories()); }

HMODULE LoadLibraryAt(const wchar_t* fullPath, bool newerFlags) {
    if (newerFlags)
        return LoadLibraryExW(fullPath, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The search for what the library needs starts in the library's folder.
    return LoadLibraryExW(fullPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadLibraryAt(const wchar_t* fullPath) {
    return LoadLibraryAt(fullPath, FindSetDefaultDllDirectories() != nullptr);
}

}  // namespace win32
