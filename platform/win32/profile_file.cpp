// Many values of a profile (.ini) file in one pass. The system's profile
// writer reads, parses and rewrites the whole file for every value; this
// one reads the file once, applies the values in order by the same rules,
// and writes the file once, in the same form:
//
// - lines end at CR or LF (any run of them); blanks (tab to CR, ^Z, space)
//   around a line are dropped and empty lines vanish;
// - "[name]" (up to the last "]", blanks around the name dropped) opens a
//   section; lines before the first one belong to a section without name;
// - any other line is a key: the name before the first "=" and the value
//   after it, blanks around both dropped; a line without "=" is a key
//   without value;
// - a value goes to the first section of that name and its first key of
//   that name (names compared without case and without the blanks around
//   them); a missing key is added at the end of its section, a missing
//   section at the end of the file, each named as given less its leading
//   blanks; blanks before a value are dropped;
// - the file is written as "[name]" CR LF, then "key=value" (or "key")
//   CR LF for each key, in the system code page, and only when a value
//   changed.
//
// Each value written this way reads back as the same section, key and
// value, so the file after every value is the one the system would read
// again before the next: the result is the same. Values that would not
// read back the same (a name with blanks around it or a line break in it,
// a key that holds "=" or starts with "[", a value that ends with a blank)
// and files this does not read the same way (one that starts with a
// Unicode byte order mark, one mapped to the registry) get the values one
// at a time from the system's own writer.
#include <optional>
#include <unordered_map>

#include "internal.h"

namespace win32 {

namespace {

bool IsBlank(wchar_t c) { return (c >= 0x09 && c <= 0x0d) || c == 0x1a || c == 0x20; }

// The text without the blanks before it, and its length less the blanks
// after it.
std::wstring_view SkipLeadingBlanks(std::wstring_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}
std::wstring_view Trim(std::wstring_view s) {
    s = SkipLeadingBlanks(s);
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.substr(0, n);
}
// Names compare without case.
std::wstring Folded(std::wstring_view s) {
    std::wstring f(s);
    if (!f.empty()) CharLowerBuffW(f.data(), static_cast<DWORD>(f.size()));
    return f;
}

class ProfileFile {
public:
    // The file's text; empty for a missing or empty file, which has no
    // sections at all.
    explicit ProfileFile(std::wstring_view text) {
        if (text.empty()) return;
        addSection(std::wstring());
        size_t next = 0;
        while (next < text.size()) {
            size_t start = next;
            while (next < text.size() && text[next] != '\n' && text[next] != '\r') ++next;
            size_t end = next;
            while (next < text.size() && (text[next] == '\n' || text[next] == '\r')) ++next;
            std::wstring_view line = Trim(text.substr(start, end - start));
            if (line.empty()) continue;
            if (line.front() == '[') {
                size_t close = line.rfind(']');
                if (close != std::wstring_view::npos && close > 0) {
                    addSection(std::wstring(Trim(line.substr(1, close - 1))));
                    continue;
                }
            }
            addLine(line);
        }
    }

    void set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
        Section& s = sectionFor(section);
        Key& k = keyFor(s, key);
        std::wstring_view v = SkipLeadingBlanks(value);
        if (k.value && *k.value == v) return;
        k.value = std::wstring(v);
        changed_ = true;
    }

    bool changed() const { return changed_; }

    // The file's bytes in the system code page, converted a section at a
    // time as the system writes them.
    std::string bytes() const {
        std::string out;
        std::wstring chunk;
        for (const Section& s : sections_) {
            chunk.clear();
            if (!s.name.empty()) chunk += L"[" + s.name + L"]\r\n";
            for (const Key& k : s.keys) {
                chunk += k.name;
                if (k.value) chunk += L"=" + *k.value;
                chunk += L"\r\n";
            }
            out += Narrow(chunk.c_str(), static_cast<int>(chunk.size()), CP_ACP);
        }
        return out;
    }

private:
    struct Key {
        std::wstring name;
        std::optional<std::wstring> value;
    };
    struct Section {
        std::wstring name;
        std::vector<Key> keys;
        std::unordered_map<std::wstring, size_t> byName;  // folded name -> its first key
    };

    void addSection(std::wstring name) {
        sections_.push_back(Section{std::move(name), {}, {}});
        byName_.emplace(Folded(sections_.back().name), sections_.size() - 1);
    }
    static void addKey(Section& s, Key k) {
        s.keys.push_back(std::move(k));
        s.byName.emplace(Folded(s.keys.back().name), s.keys.size() - 1);
    }
    void addLine(std::wstring_view line) {
        Section& s = sections_.back();
        size_t eq = line.find('=');
        Key k;
        if (eq == std::wstring_view::npos) {
            k.name = std::wstring(line);
        } else {
            k.name = std::wstring(Trim(line.substr(0, eq)));
            k.value = std::wstring(SkipLeadingBlanks(line.substr(eq + 1)));
        }
        // A line that is only "=..." right after another one is dropped.
        if (k.name.empty() && !s.keys.empty() && s.keys.back().name.empty()) return;
        addKey(s, std::move(k));
    }
    Section& sectionFor(std::wstring_view name) {
        auto found = byName_.find(Folded(Trim(name)));
        if (found != byName_.end()) return sections_[found->second];
        addSection(std::wstring(SkipLeadingBlanks(name)));
        return sections_.back();
    }
    static Key& keyFor(Section& s, std::wstring_view name) {
        auto found = s.byName.find(Folded(Trim(name)));
        if (found != s.byName.end()) return s.keys[found->second];
        addKey(s, Key{std::wstring(SkipLeadingBlanks(name)), std::nullopt});
        return s.keys.back();
    }

    std::vector<Section> sections_;
    std::unordered_map<std::wstring, size_t> byName_;  // folded name -> its first section
    bool changed_ = false;
};

bool HasLineBreak(std::wstring_view s) { return s.find_first_of(L"\r\n") != std::wstring_view::npos; }

// Written as "[section]" and "key=value", the value reads back as itself.
bool ReadsBack(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    section = SkipLeadingBlanks(section);
    key = SkipLeadingBlanks(key);
    value = SkipLeadingBlanks(value);
    return !section.empty() && !IsBlank(section.back()) && !HasLineBreak(section) && !key.empty() &&
           !IsBlank(key.back()) && key.front() != '[' && key.find('=') == std::wstring_view::npos &&
           !HasLineBreak(key) && (value.empty() || !IsBlank(value.back())) && !HasLineBreak(value);
}

bool StartsWithByteOrderMark(const std::string& b) {
    auto at = [&b](size_t i) { return static_cast<unsigned char>(b[i]); };
    return (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) ||
           (b.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF)));
}

// The system may keep a file's sections in the registry instead.
bool MappedToRegistry(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    std::wstring key = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\IniFileMapping\\" +
                       (slash == std::wstring::npos ? path : path.substr(slash + 1));
    HKEY k;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

// The file's bytes; nullopt when it exists but cannot be read.
std::optional<std::string> ReadProfile(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional<std::string>(std::string()) : std::nullopt;
    std::string bytes;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(h, &size) != 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() || (ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                               got == bytes.size());
    }
    CloseHandle(h);
    return ok ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
}

bool WriteProfile(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    CloseHandle(h);
    return ok;
}

}  // namespace

bool WriteProfileValues(const std::wstring& path, const std::vector<platform::ProfileValue>& values) {
    if (values.empty()) return true;
    bool readBack = true;
    for (size_t i = 0; readBack && i < values.size(); ++i)
        readBack = ReadsBack(Wide(values[i].section), Wide(values[i].key), Wide(values[i].value));
    std::optional<std::string> bytes = ReadProfile(path);
    if (!bytes) return false;
    if (!readBack || StartsWithByteOrderMark(*bytes) || MappedToRegistry(path)) {
        bool ok = true;
        for (const platform::ProfileValue& v : values)
            ok = WritePrivateProfileStringW(Wide(v.section).c_str(), Wide(v.key).c_str(), Wide(v.value).c_str(),
                                            path.c_str()) &&
                 ok;
        return ok;
    }
    ProfileFile profile(Wide(*bytes, CP_ACP));
    bytes.reset();
    for (const platform::ProfileValue& v : values) profile.set(Wide(v.section), Wide(v.key), Wide(v.value));
    return !profile.changed() || WriteProfile(path, profile.bytes());
}

}  // namespace win32
