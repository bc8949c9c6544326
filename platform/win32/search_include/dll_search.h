// Where the programs look for the libraries they load: the system folder and
// the program's own folder, never the current directory or PATH, where a
// planted DLL could wait.
//
// SetDefaultDllDirectories and the LOAD_LIBRARY_SEARCH_ flags of
// LoadLibraryEx came to Windows 7 with an optional update (KB2533623); a
// Windows 7 SP1 without it lacks both. They are looked up at run time, and
// where they are missing the search falls back to what every Windows 7 has.
#pragma once

#include <windows.h>

namespace win32 {

using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);

// SetDefaultDllDirectories of this Windows; nullptr where it is missing.
SetDefaultDllDirectoriesCall FindSetDefaultDllDirectories();

// Takes the current directory out of the search for libraries loaded by
// name, and with the newer call narrows the search to the system folder and
// the program's folder. The second form takes the newer call (or nullptr) from
// its caller.
void RestrictDllSearch();
void RestrictDllSearch(SetDefaultDllDirectoriesCall setDefault);

// Loads the library at a full path. The libraries it needs come from its own
// folder and the system folder; without the newer flags, from its own folder
// and then the standard search, the current directory left out.
HMODULE LoadLibraryAt(const wchar_t* fullPath);
HMODULE LoadLibraryAt(const wchar_t* fullPath, bool newerFlags);

}  // namespace win32
