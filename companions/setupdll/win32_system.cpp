/*
 * Carries the Windows side of setup.dll. It converts between GBK bytes and UTF-16 for the wide
 * Windows calls, and finds shell folders through SHGetFolderPath. It implements RegSystem with
 * CreateDirectory, the ShellLink COM object and the profile writer, and it loads component
 * libraries. Every path is held in GBK and widened only at the call.
 */
#include "win32_system.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "profile_file.h"

namespace setupdll {

namespace {

// Code page 936 (GBK) is used whatever the system's active code page is.
constexpr UINT Gbk = 936;

std::string ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    // On failure the folder is empty, and PlanReg then skips the shortcuts placed there.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return "";
    return Narrow(path);
}

class Win32Library : public platform::Library {
public:
    explicit Win32Library(HMODULE m) : m_(m) {}
    // The module is freed when the wrapper is destroyed, so a symbol taken from it must not be
    // used afterwards.
    ~Win32Library() override { FreeLibrary(m_); }
    void* symbol(const char* name) const override {
        return reinterpret_cast<void*>(GetProcAddress(m_, name));
    }

private:
    HMODULE m_;
};

}  // namespace

std::wstring Wide(const std::string& gbk) {
    if (gbk.empty()) return L"";
    // The first call measures the result and the second converts it; a failed measurement gives n
    // = 0 and so an empty result.
    int n = MultiByteToWideChar(Gbk, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(Gbk, 0, gbk.data(), static_cast<int>(gbk.size()), w.data(), n);
    return w;
}

std::string Narrow(const std::wstring& utf16) {
    if (utf16.empty()) return "";
    int n = WideCharToMultiByte(Gbk, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(Gbk, 0, utf16.data(), static_cast<int>(utf16.size()), s.data(), n, nullptr, nullptr);
    return s;
}

bool Win32RegSystem::createFolder(const Text& path) { return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0; }

bool Win32RegSystem::folderExists(const Text& path) {
    DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32RegSystem::makeShortcut(const Text& link, const Text& target) {
    IShellLinkW* shellLink = nullptr;
    // Needs COM started on the calling thread; reg does this with a ComScope before CarryOut.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return false;
    std::wstring wideTarget = Wide(target);
    bool ok = SUCCEEDED(shellLink->SetPath(wideTarget.c_str()));
    // The working directory is the target's folder, e.g. C:\App\run.exe gives C:\App; it is left
    // unset when the target has no backslash.
    size_t cut = wideTarget.find_last_of(L'\\');
    if (ok && cut != std::wstring::npos) shellLink->SetWorkingDirectory(wideTarget.substr(0, cut).c_str());
    IPersistFile* file = nullptr;
    if (ok) ok = SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) {
        ok = SUCCEEDED(file->Save(Wide(link).c_str(), TRUE));
        file->Release();
    }
    // The link object is released on every path after a successful creation, including when
    // SetPath or the save failed.
    shellLink->Release();
    return ok;
}

// In GBK whatever the system's code page, as the installer writes the rest
// of the record.
bool Win32RegSystem::writeRecord(const Text& file, const Text& section, const Text& key, const Text& value) {
    return win32profile::WriteValue(Wide(file), section, key, value);
}

ShellPlaces Win32ShellPlaces() { return {ShellFolder(CSIDL_PROGRAMS), ShellFolder(CSIDL_DESKTOPDIRECTORY)}; }

std::unique_ptr<platform::Library> Win32Libraries::load(const Text& path) {
    // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH searches the library's own folder for its
    // dependencies.
    HMODULE m = LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m) return nullptr;
    return std::make_unique<Win32Library>(m);
}

}  // namespace setupdll
