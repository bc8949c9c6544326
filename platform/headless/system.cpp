// Processes, clock, registry and profile files, shell objects, libraries.
#include <algorithm>
#include <unordered_map>

#include "../common/profile.h"
#include "internal.h"

namespace headless {

using namespace platform;

namespace {

// Every start request is recorded on the machine before any decision, so failed starts are
// recorded too. Claims are names held machine-wide in lowercase. Each object also keeps its own
// claims so that endClaims or the destructor can release exactly those.
class HeadlessProcesses : public Processes {
public:
    explicit HeadlessProcesses(Machine& m) : m_(m) {}
    std::vector<Text> arguments() const override { return m_.arguments; }
    bool start(const Text& commandLine, const Text& currentDirectory) override {
        // An empty directory means the machine's current directory; any other directory is made
        // absolute before it is recorded and used.
        StartedProcess p{commandLine, currentDirectory.empty() ? m_.currentDirectory
                                                               : m_.absolute(currentDirectory)};
        m_.started.push_back(p);
        // When a start rule is set, it alone decides the result, and no file is checked.
        if (m_.startRule) return m_.startRule(p);
        // A line that begins with explorer.exe, in any letter case, succeeds without a file check.
        if (LowerAscii(commandLine).rfind("explorer.exe", 0) == 0) return true;
        // Like the system: the whole line, a quoted first part, or the part
        // up to the first blank names the program file.
        Text saved = m_.currentDirectory;
        // fileExists resolves relative names against the machine's current directory, so the
        // process's directory is put there for the checks and the saved one is put back
        // afterwards.
        m_.currentDirectory = p.currentDirectory;
        bool found = m_.fileExists(commandLine);
        // A quoted program name is checked without its quotes: for "C:\A B\t.exe" /x it checks
        // C:\A B\t.exe. A line with no closing quote finds nothing in this step.
        if (!found && !commandLine.empty() && commandLine[0] == '"') {
            size_t end = commandLine.find('"', 1);
            found = end != Text::npos && m_.fileExists(commandLine.substr(1, end - 1));
        }
        // For setup.exe /s this checks setup.exe. With no blank, find returns npos and the whole
        // line is checked again.
        if (!found) found = m_.fileExists(commandLine.substr(0, commandLine.find(' ')));
        m_.currentDirectory = saved;
        return found;
    }
    // Throwing ProgramExit unwinds the program's stack rather than ending the host process.
    [[noreturn]] void exit(int code) override { throw ProgramExit{code}; }
    bool claim(const Text& name) override {
        // The name is lowercased first, so after Foo is claimed by any program, a claim of FOO
        // fails.
        if (!m_.claims.insert(LowerAscii(name)).second) return false;
        mine_.push_back(LowerAscii(name));
        return true;
    }
    // Only names this object claimed are erased. The list is then cleared, so a second call
    // changes nothing.
    void endClaims() {
        for (const Text& name : mine_) m_.claims.erase(name);
        mine_.clear();
    }
    ~HeadlessProcesses() override { endClaims(); }

private:
    Machine& m_;
    std::vector<Text> mine_;  // the claims of this program
};

// Both readings come from the machine's simulated clock. Date-time seconds drop partial seconds:
// with nowMicros at 2,500,000, it adds 2 to epochSeconds.
class HeadlessClock : public Clock {
public:
    explicit HeadlessClock(Machine& m) : m_(m) {}
    int64_t milliseconds() const override { return m_.nowMillis(); }
    int64_t dateTimeSeconds() const override { return m_.epochSeconds + m_.nowMicros / 1'000'000; }

private:
    Machine& m_;
};

// Registry values live in the machine's map, keyed by hive number and lowercased key. Profile
// calls reread and reparse the whole file through Files on every call.
class HeadlessRegistry : public Registry {
public:
    HeadlessRegistry(Machine& m, Files& f) : m_(m), files_(f) {}

    std::optional<Text> readString(Hive hive, const Text& key, const Text& value) const override {
        auto v = m_.value(hive, key, value);
        // A value stored as a DWORD counts as absent when it is read as a string.
        if (!v || v->dword) return std::nullopt;
        return v->text;
    }
    bool writeString(Hive hive, const Text& key, const Text& value, const Text& data) override {
        // While denyLocalMachineWrites is set, every LocalMachine write and delete fails and
        // changes nothing.
        if (hive == Hive::LocalMachine && m_.denyLocalMachineWrites) return false;
        m_.setString(hive, key, value, data);
        return true;
    }
    bool writeDword(Hive hive, const Text& key, const Text& value, uint32_t data) override {
        if (hive == Hive::LocalMachine && m_.denyLocalMachineWrites) return false;
        // setString first makes sure the key and value exist. The lookups below, by lowercased key
        // and value name, then turn that entry into a DWORD.
        m_.setString(hive, key, value, "");
        auto& k = m_.registry[{static_cast<int>(hive), LowerAscii(key)}];
        auto& v = k.values[LowerAscii(value)].second;
        v.dword = true;
        v.number = data;
        return true;
    }
    // Removes the key and all its subkeys in that hive, in any letter case. The trailing backslash
    // in the prefix means deleting a\b removes a\b and a\b\c but not a\bc. Returns false when
    // nothing matched.
    bool deleteKey(Hive hive, const Text& key) override {
        if (hive == Hive::LocalMachine && m_.denyLocalMachineWrites) return false;
        Text lower = LowerAscii(key);
        bool any = false;
        for (auto it = m_.registry.begin(); it != m_.registry.end();) {
            const Text& k = it->first.second;
            bool under = it->first.first == static_cast<int>(hive) &&
                         (k == lower || k.rfind(lower + "\\", 0) == 0);
            if (under) {
                it = m_.registry.erase(it);
                any = true;
            } else {
                ++it;
            }
        }
        return any;
    }

    bool writeProfileString(const Text& file, const Text& section, const Text& key,
                            const Text& value) override {
        return writeProfileStrings(file, {{section, key, value}});
    }

    // All values are applied to a single parse, and the file is written once. create truncates the
    // file, and when it cannot be created nothing is written and the result is false.
    bool writeProfileStrings(const Text& file, const std::vector<ProfileValue>& values) override {
        ProfileText p(ReadWholeFile(files_, file));
        for (const ProfileValue& v : values) p.set(v.section, v.key, v.value);
        auto f = files_.create(file);
        if (!f) return false;
        std::string bytes = p.bytes();
        return f->write(bytes.data(), bytes.size());
    }

    std::optional<Text> readProfileString(const Text& file, const Text& section,
                                          const Text& key) const override {
        return ProfileText(ReadWholeFile(files_, file)).value(section, key);
    }

    std::vector<std::pair<Text, Text>> profileSection(const Text& file, const Text& section) const override {
        return ProfileText(ReadWholeFile(files_, file)).entries(section);
    }

    std::vector<Text> profileKeys(const Text& file, const Text& section) const override {
        return ProfileText(ReadWholeFile(files_, file)).keys(section);
    }

private:
    Machine& m_;
    Files& files_;
};

// Made by CreateShortcut with the link path. It keeps only TargetPath. Save writes ShortcutHead,
// the target and CR LF, which is the layout HeadlessShell::shortcutTarget reads back.
class HShortcut : public AutomationObject {
public:
    HShortcut(Machine& m, Files& f, Text link) : m_(m), files_(f), link_(std::move(link)) {}
    std::unique_ptr<AutomationObject> callForObject(const Text&, const std::vector<Variant>&) override {
        return nullptr;
    }
    bool call(const Text& method, const std::vector<Variant>&) override {
        // Method names are matched without regard to case, and Save is the only one accepted.
        if (LowerAscii(method) != "save") return false;
        auto f = files_.create(link_);
        if (!f) return false;
        std::string body = ShortcutHead + target_ + "\r\n";
        if (!f->write(body.data(), body.size())) return false;
        // The machine records the absolute link path and the target only after the file was
        // written.
        m_.shortcuts.push_back({m_.absolute(link_), target_});
        return true;
    }
    bool setProperty(const Text& property, const Variant& value) override {
        // Setting any property succeeds; every property other than TargetPath is ignored.
        if (LowerAscii(property) == "targetpath") target_ = value.text;
        return true;
    }

private:
    Machine& m_;
    Files& files_;
    Text link_;
    Text target_;
};

class HScriptShell : public AutomationObject {
public:
    HScriptShell(Machine& m, Files& f) : m_(m), files_(f) {}
    std::unique_ptr<AutomationObject> callForObject(const Text& method,
                                                    const std::vector<Variant>& args) override {
        // Only CreateShortcut with exactly one argument gives an object; the argument's text is
        // the link path.
        if (LowerAscii(method) != "createshortcut" || args.size() != 1) return nullptr;
        return std::make_unique<HShortcut>(m_, files_, args[0].text);
    }
    bool call(const Text&, const std::vector<Variant>&) override { return false; }
    bool setProperty(const Text&, const Variant&) override { return false; }

private:
    Machine& m_;
    Files& files_;
};

class HeadlessShell : public Shell {
public:
    HeadlessShell(Machine& m, Files& f) : m_(m), files_(f) {}
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override {
        // Only the WScript.Shell object, in any letter case, can be created.
        if (LowerAscii(progId) != "wscript.shell") return nullptr;
        return std::make_unique<HScriptShell>(m_, files_);
    }
    Text desktopFolder() const override { return m_.desktopFolder; }
    Text windowsDirectory() const override { return m_.windowsDirectory; }
    Text specialFolder(SpecialFolder which) const override {
        if (which == SpecialFolder::Desktop) return m_.desktopFolder;
        // A non-empty Programs value under the current user's Shell Folders key wins. Otherwise,
        // and for every other folder, the machine's table is used, and a folder missing from it
        // gives empty text.
        if (which == SpecialFolder::Programs) {
            // As on Windows, the folder and the user's Shell Folders value agree.
            auto v = m_.value(Hive::CurrentUser, ShellFoldersKey, ProgramsFolderValue);
            if (v && !v->text.empty()) return v->text;
        }
        auto it = m_.specialFolders.find(which);
        return it == m_.specialFolders.end() ? Text() : it->second;
    }
    std::optional<Text> shortcutTarget(const Text& link) const override {
        // A shortcut is the file HShortcut saves.
        std::optional<std::string> body = m_.readFile(link);
        const std::string head = ShortcutHead;
        if (!body || body->compare(0, head.size(), head) != 0) return std::nullopt;
        size_t end = body->find("\r\n", head.size());
        if (end == std::string::npos) return std::nullopt;
        return body->substr(head.size(), end - head.size());
    }

private:
    Machine& m_;
    Files& files_;
};

class HLibrary : public Library {
public:
    // Holds a reference to the machine's symbol map, so that map must outlive this library.
    explicit HLibrary(const std::map<std::string, void*>& s) : symbols_(s) {}
    void* symbol(const char* name) const override {
        auto it = symbols_.find(name);
        // An unknown symbol name gives nullptr.
        return it == symbols_.end() ? nullptr : it->second;
    }

private:
    const std::map<std::string, void*>& symbols_;
};

class HeadlessLibraries : public Libraries {
public:
    explicit HeadlessLibraries(Machine& m) : m_(m) {}
    std::unique_ptr<Library> load(const Text& path) override {
        auto* symbols = m_.loadLibrary(path);
        // A path the machine has no library for gives nullptr.
        if (!symbols) return nullptr;
        return std::make_unique<HLibrary>(*symbols);
    }

private:
    Machine& m_;
};

}  // namespace

std::unique_ptr<Processes> MakeProcesses(Machine& m) { return std::make_unique<HeadlessProcesses>(m); }
void EndClaims(Processes& processes) {
    // Only the headless Processes holds claims; for any other Processes this does nothing.
    if (auto* own = dynamic_cast<HeadlessProcesses*>(&processes)) own->endClaims();
}
std::unique_ptr<Clock> MakeClock(Machine& m) { return std::make_unique<HeadlessClock>(m); }
std::unique_ptr<Registry> MakeRegistry(Machine& m, Files& f) {
    return std::make_unique<HeadlessRegistry>(m, f);
}
std::unique_ptr<Shell> MakeShell(Machine& m, Files& f) { return std::make_unique<HeadlessShell>(m, f); }
std::unique_ptr<Libraries> MakeLibraries(Machine& m) { return std::make_unique<HeadlessLibraries>(m); }

}  // namespace headless
