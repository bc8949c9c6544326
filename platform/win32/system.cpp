// Processes, clock, registry and profile files.
#include "internal.h"
#include "profile_file.h"

namespace win32 {

using namespace platform;

namespace {

class W32Processes : public Processes {
public:
    // Blanks separate arguments; double quotes group blanks and are dropped.
    std::vector<Text> arguments() const override {
        // Every token is collected, the program name included; backslashes have no special meaning
        // here, unlike under CommandLineToArgvW.
        std::vector<std::wstring> parts;
        const wchar_t* p = GetCommandLineW();
        std::wstring cur;
        bool inQuotes = false, inArg = false;
        for (; *p; ++p) {
            wchar_t ch = *p;
            if (ch == L'"') {
                inQuotes = !inQuotes;
                // Setting inArg on a quote lets "" stand for an empty argument, and quotes inside
                // a token join its pieces: c""d gives cd.
                inArg = true;
            } else if ((ch == L' ' || ch == L'\t') && !inQuotes) {
                if (inArg) parts.push_back(cur);
                cur.clear();
                inArg = false;
            } else {
                cur += ch;
                inArg = true;
            }
        }
        if (inArg) parts.push_back(cur);
        std::vector<Text> args;
        // parts[0] is the program's own name and is skipped: for x.exe "a b" c the result is {a b,
        // c}.
        for (size_t i = 1; i < parts.size(); ++i) args.push_back(Narrow(parts[i]));
        return args;
    }

    bool start(const Text& commandLine, const Text& currentDirectory) override {
        // CreateProcessW may write into its command-line buffer, so the line goes as a writable
        // wide copy; an empty directory means the child inherits this one.
        std::wstring line = Wide(commandLine);
        std::wstring dir = Wide(currentDirectory);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            dir.empty() ? nullptr : dir.c_str(), &si, &pi))
            return false;
        // Waits up to one second for the new program to become idle for input; the wait's outcome
        // does not change the result, and both handles are closed without waiting for the program
        // to end.
        WaitForInputIdle(pi.hProcess, 1000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return true;
    }

    [[noreturn]] void exit(int code) override { ExitProcess(static_cast<UINT>(code)); }

    bool claim(const Text& name) override {
        // A mutex of that name in this session, held until the process ends.
        HANDLE h = CreateMutexW(nullptr, FALSE, Wide("Local\\" + name).c_str());
        if (!h) return false;
        // For a name already taken CreateMutexW still returns a handle to the existing mutex and
        // sets ERROR_ALREADY_EXISTS, so that handle is closed and the claim fails; only the first
        // claimant in the session keeps one.
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(h);
            return false;
        }
        return true;
    }
};

class W32Clock : public Clock {
public:
    int64_t milliseconds() const override { return static_cast<int64_t>(GetTickCount64()); }
    int64_t dateTimeSeconds() const override {
        // The local date-time, counted as if it were UTC.
        SYSTEMTIME st;
        GetLocalTime(&st);
        FILETIME ft;
        SystemTimeToFileTime(&st, &ft);
        ULARGE_INTEGER u;
        u.LowPart = ft.dwLowDateTime;
        u.HighPart = ft.dwHighDateTime;
        // FILETIME counts 100 ns units from its own origin; dividing by 10,000,000 gives seconds
        // and subtracting 11,644,473,600 moves the origin to the Unix epoch.
        return static_cast<int64_t>(u.QuadPart / 10'000'000ULL) - 11'644'473'600LL;
    }
};

HKEY Root(Hive h) { return h == Hive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// A file name without a folder names a file in the current directory.
std::wstring ProfilePath(const Text& file) {
    std::wstring w = Wide(file);
    wchar_t full[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(w.c_str(), MAX_PATH * 4, full, nullptr);
    // On success n excludes the terminator; a result as large as the buffer is the size it would
    // need, so then, as on failure, the name is used as given.
    return n > 0 && n < MAX_PATH * 4 ? std::wstring(full, n) : w;
}

class W32Registry : public Registry {
public:
    std::optional<Text> readString(Hive hive, const Text& key, const Text& value) const override {
        HKEY k;
        if (RegOpenKeyExW(Root(hive), Wide(key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD type = 0, size = 0;
        std::wstring name = Wide(value);
        std::optional<Text> out;
        // The first query only learns type and byte size; values of other types, such as DWORDs,
        // give nullopt, and REG_EXPAND_SZ is returned unexpanded.
        if (RegQueryValueExW(k, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            // One spare wchar_t keeps the buffer terminated even when the stored string lacks its
            // own null, and Narrow(c_str) stops at the first null.
            std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
            size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            if (RegQueryValueExW(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                 &size) == ERROR_SUCCESS)
                out = Narrow(data.c_str());
        }
        RegCloseKey(k);
        return out;
    }

    bool writeString(Hive hive, const Text& key, const Text& value, const Text& data) override {
        std::wstring w = Wide(data);
        return write(hive, key, value, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                     static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
    }
    bool writeDword(Hive hive, const Text& key, const Text& value, uint32_t data) override {
        DWORD d = data;
        return write(hive, key, value, REG_DWORD, reinterpret_cast<const BYTE*>(&d), sizeof d);
    }
    // An empty key is refused rather than passed on, since it would name the hive root itself.
    bool deleteKey(Hive hive, const Text& key) override {
        // The key goes with everything under it.
        return !key.empty() && RegDeleteTreeW(Root(hive), Wide(key).c_str()) == ERROR_SUCCESS;
    }

    // Profile files: see profile_file.h.
    bool writeProfileString(const Text& file, const Text& section, const Text& key,
                            const Text& value) override {
        return win32profile::WriteValue(ProfilePath(file), section, key, value);
    }

    bool writeProfileStrings(const Text& file, const std::vector<ProfileValue>& values) override {
        std::wstring path = ProfilePath(file);
        ProfileText profile = win32profile::Load(path);
        // All values are applied in order to one loaded copy and the file is written once, rather
        // than once per value as writeProfileString would.
        for (const ProfileValue& v : values) profile.set(v.section, v.key, v.value);
        return win32profile::Store(path, profile);
    }

    std::optional<Text> readProfileString(const Text& file, const Text& section,
                                          const Text& key) const override {
        // Every read loads and parses the file afresh; nothing is cached between calls.
        return win32profile::Load(ProfilePath(file)).value(section, key);
    }

    std::vector<std::pair<Text, Text>> profileSection(const Text& file, const Text& section) const override {
        return win32profile::Load(ProfilePath(file)).entries(section);
    }

    std::vector<Text> profileKeys(const Text& file, const Text& section) const override {
        return win32profile::Load(ProfilePath(file)).keys(section);
    }

private:
    static bool write(Hive hive, const Text& key, const Text& value, DWORD type, const BYTE* data,
                      DWORD size) {
        HKEY k;
        // RegCreateKeyExW opens the key or creates it with any missing parents; an empty value
        // name writes the key's default value.
        if (RegCreateKeyExW(Root(hive), Wide(key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
            ERROR_SUCCESS)
            return false;
        LONG r = RegSetValueExW(k, Wide(value).c_str(), 0, type, data, size);
        RegCloseKey(k);
        return r == ERROR_SUCCESS;
    }
};

}  // namespace

std::unique_ptr<Processes> MakeProcesses() { return std::make_unique<W32Processes>(); }
std::unique_ptr<Clock> MakeClock() { return std::make_unique<W32Clock>(); }
std::unique_ptr<Registry> MakeRegistry() { return std::make_unique<W32Registry>(); }

}  // namespace win32
