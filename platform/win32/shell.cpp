// Automation objects through IDispatch, the shell's folders, libraries.
#include "dll_search.h"
#include "internal.h"

#include <objbase.h>
#include <oleauto.h>
#include <objidl.h>
#include <shlobj.h>

namespace win32 {

using namespace platform;

namespace {

// Owns one counted reference to its IDispatch and releases it on destruction, so whoever wraps a
// pointer hands over a reference: createObject gives the one CoCreateInstance counted, and
// callForObject adds one of its own.
class W32Automation : public AutomationObject {
public:
    explicit W32Automation(IDispatch* d) : d_(d) {}
    ~W32Automation() override { d_->Release(); }

    std::unique_ptr<AutomationObject> callForObject(const Text& method,
                                                    const std::vector<Variant>& args) override {
        VARIANT result;
        VariantInit(&result);
        // nullptr covers both a failed call and a result that is not a non-null IDispatch.
        if (!invoke(method, DISPATCH_METHOD, args, &result)) return nullptr;
        std::unique_ptr<AutomationObject> out;
        if (result.vt == VT_DISPATCH && result.pdispVal) {
            // VariantClear below releases the variant's reference, so this AddRef is what keeps
            // the object alive inside the new wrapper.
            result.pdispVal->AddRef();
            out = std::make_unique<W32Automation>(result.pdispVal);
        }
        VariantClear(&result);
        return out;
    }

    bool call(const Text& method, const std::vector<Variant>& args) override {
        VARIANT result;
        VariantInit(&result);
        bool ok = invoke(method, DISPATCH_METHOD, args, &result);
        // The result is unused but still cleared, which frees any string or interface the method
        // returned.
        VariantClear(&result);
        return ok;
    }

    bool setProperty(const Text& property, const Variant& value) override {
        // The value goes as the single argument, which invoke names DISPID_PROPERTYPUT; no result
        // is asked for.
        return invoke(property, DISPATCH_PROPERTYPUT, {value}, nullptr);
    }

private:
    bool invoke(const Text& name, WORD how, const std::vector<Variant>& args, VARIANT* result) {
        std::wstring w = Wide(name);
        LPOLESTR names[1] = {w.data()};
        DISPID id;
        if (FAILED(d_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
        // Arguments go in reverse order.
        std::vector<VARIANT> v(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            // With args {a, b, c}, a lands in v[2] and c in v[0], the right-to-left layout
            // DISPPARAMS expects.
            VARIANT& x = v[args.size() - 1 - i];
            VariantInit(&x);
            const Variant& a = args[i];
            // Only Text and Integer are converted; any other Variant stays VT_EMPTY from
            // VariantInit, and integers are cut to a 32-bit LONG.
            if (a.type == Variant::Type::Text) {
                x.vt = VT_BSTR;
                x.bstrVal = SysAllocString(Wide(a.text).c_str());
            } else if (a.type == Variant::Type::Integer) {
                x.vt = VT_I4;
                x.lVal = static_cast<LONG>(a.integer);
            }
        }
        DISPPARAMS p{v.empty() ? nullptr : v.data(), nullptr, static_cast<UINT>(v.size()), 0};
        DISPID put = DISPID_PROPERTYPUT;
        // IDispatch requires a property put to name its value argument DISPID_PROPERTYPUT; a
        // method call sends only positional arguments.
        if (how == DISPATCH_PROPERTYPUT) {
            p.rgdispidNamedArgs = &put;
            p.cNamedArgs = 1;
        }
        HRESULT hr = d_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, how, &p, result, nullptr, nullptr);
        // The BSTRs made with SysAllocString are freed here whether Invoke succeeded or not.
        for (VARIANT& x : v) VariantClear(&x);
        return SUCCEEDED(hr);
    }

    IDispatch* d_;
};

class W32Shell : public platform::Shell {
public:
    // CoCreateInstance needs COM initialised on the calling thread; the class may run in-process
    // or in a local server, and an unknown ProgID or a class without IDispatch gives nullptr.
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override {
        CLSID clsid;
        if (FAILED(CLSIDFromProgID(Wide(progId).c_str(), &clsid))) return nullptr;
        IDispatch* d = nullptr;
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(&d))) ||
            !d)
            return nullptr;
        return std::make_unique<W32Automation>(d);
    }
    Text desktopFolder() const override {
        wchar_t buf[MAX_PATH] = L"";
        if (!SHGetSpecialFolderPathW(nullptr, buf, CSIDL_DESKTOPDIRECTORY, FALSE)) return Text();
        return Narrow(buf);
    }
    Text windowsDirectory() const override {
        wchar_t buf[MAX_PATH] = L"";
        // GetWindowsDirectoryW returns the length without the terminator, or the size it needs
        // when MAX_PATH is too small; that case and a failure both give an empty Text.
        UINT n = GetWindowsDirectoryW(buf, MAX_PATH);
        return n > 0 && n < MAX_PATH ? Narrow(buf, static_cast<int>(n)) : Text();
    }
    Text specialFolder(SpecialFolder which) const override {
        wchar_t buf[MAX_PATH] = L"";
        if (!SHGetSpecialFolderPathW(nullptr, buf, Csidl(which), FALSE)) return Text();
        Text folder = Narrow(buf);
        while (folder.size() > 3 && EndsWithCharacter(folder, '\\')) folder.pop_back();
        return folder;
    }
    std::optional<Text> shortcutTarget(const Text& link) const override {
        // The shortcut is read by loading the link file through the ShellLink object's
        // IPersistFile; a failure at any step, including a missing or unreadable file, gives
        // nullopt.
        IShellLinkW* shortcut = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&shortcut))) ||
            !shortcut)
            return std::nullopt;
        std::optional<Text> target;
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) && file) {
            wchar_t buf[MAX_PATH] = L"";
            // The path as stored: the target is not looked for.
            if (SUCCEEDED(file->Load(Wide(link).c_str(), STGM_READ)) &&
                SUCCEEDED(shortcut->GetPath(buf, MAX_PATH, nullptr, 0)))
                target = Narrow(buf);
            file->Release();
        }
        shortcut->Release();
        return target;
    }

private:
    static int Csidl(SpecialFolder which) {
        switch (which) {
            case SpecialFolder::Desktop: return CSIDL_DESKTOPDIRECTORY;
            case SpecialFolder::Documents: return CSIDL_PERSONAL;
            case SpecialFolder::Programs: return CSIDL_PROGRAMS;
            case SpecialFolder::Startup: return CSIDL_STARTUP;
            case SpecialFolder::StartMenu: return CSIDL_STARTMENU;
            case SpecialFolder::CommonDesktop: return CSIDL_COMMON_DESKTOPDIRECTORY;
            case SpecialFolder::CommonDocuments: return CSIDL_COMMON_DOCUMENTS;
            case SpecialFolder::CommonPrograms: return CSIDL_COMMON_PROGRAMS;
            case SpecialFolder::CommonStartup: return CSIDL_COMMON_STARTUP;
            case SpecialFolder::CommonStartMenu: return CSIDL_COMMON_STARTMENU;
            case SpecialFolder::Fonts: return CSIDL_FONTS;
            case SpecialFolder::ProgramFiles: return CSIDL_PROGRAM_FILES;
            case SpecialFolder::ProgramFilesX86: return CSIDL_PROGRAM_FILESX86;
            case SpecialFolder::System: return CSIDL_SYSTEM;
        }
        // Reached only for a value outside the listed enumerators, which falls back to the desktop
        // folder.
        return CSIDL_DESKTOPDIRECTORY;
    }
};

// A loaded library stays loaded for the rest of the run: the functions
// taken from it may be called after the handle object is gone.
class W32Library : public Library {
public:
    explicit W32Library(HMODULE m) : m_(m) {}
    void* symbol(const char* name) const override {
        // GetProcAddress gives null for a name the library does not export, so callers must check
        // before using the pointer.
        return reinterpret_cast<void*>(GetProcAddress(m_, name));
    }

private:
    HMODULE m_;
};

class W32Libraries : public Libraries {
public:
    std::unique_ptr<Library> load(const Text& path) override {
        // An empty path is refused before any load is attempted; a load failure also gives
        // nullptr.
        if (path.empty()) return nullptr;
        HMODULE m = LoadLibraryAt(Wide(path).c_str());
        if (!m) return nullptr;
        return std::make_unique<W32Library>(m);
    }
};

}  // namespace

std::unique_ptr<platform::Shell> MakeShell() { return std::make_unique<W32Shell>(); }
std::unique_ptr<Libraries> MakeLibraries() { return std::make_unique<W32Libraries>(); }

}  // namespace win32
