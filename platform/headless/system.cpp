// Processes, clock, registry and profile files, shell objects, libraries.
#include <algorithm>
#include <unordered_map>

#include "internal.h"

namespace headless {

using namespace platform;

namespace {

class HeadlessProcesses : public Processes {
public:
    explicit HeadlessProcesses(Machine& m) : m_(m) {}
    std::vector<Text> arguments() const override { return m_.arguments; }
    bool start(const Text& commandLine, const Text& currentDirectory) override {
        StartedProcess p{commandLine, currentDirectory.empty() ? m_.currentDirectory
                                                               : m_.absolute(currentDirectory)};
        m_.started.push_back(p);
        if (m_.startRule) return m_.startRule(p);
        if (LowerAscii(commandLine).rfind("explorer.exe", 0) == 0) return true;
        // Like the system: the whole line, a quoted first part, or the part
        // up to the first blank names the program file.
        Text saved = m_.currentDirectory;
        m_.currentDirectory = p.currentDirectory;
        bool found = m_.fileExists(commandLine);
        if (!found && !commandLine.empty() && commandLine[0] == '"') {
            size_t end = commandLine.find('"', 1);
            found = end != Text::npos && m_.fileExists(commandLine.substr(1, end - 1));
        }
        if (!found) found = m_.fileExists(commandLine.substr(0, commandLine.find(' ')));
        m_.currentDirectory = saved;
        return found;
    }
    [[noreturn]] void exit(int code) override { throw ProgramExit{code}; }

private:
    Machine& m_;
};

class HeadlessClock : public Clock {
public:
    explicit HeadlessClock(Machine& m) : m_(m) {}
    int64_t milliseconds() const override { return m_.nowMillis(); }
    int64_t dateTimeSeconds() const override { return m_.epochSeconds + m_.nowMicros / 1'000'000; }

private:
    Machine& m_;
};

// Profile files in the form the system writes them: "[section]" lines
// followed by "key=value" lines, CR LF line ends. Sections and keys are
// found through indexes, so writing many values costs one pass over the
// file, not one per value.
class Profile {
public:
    explicit Profile(const std::optional<std::string>& bytes) {
        if (!bytes) return;
        for (Text& line : SplitLines(*bytes)) {
            if (IsSection(line)) {
                startSection(std::move(line));
            } else if (sections_.empty()) {
                preamble_.push_back(std::move(line));
            } else {
                sections_.back().lines.push_back(std::move(line));
                indexKey(sections_.back(), sections_.back().lines.size() - 1);
            }
        }
    }

    // A key is replaced in place; a new one goes after the section's last
    // line that is not blank; a new section goes at the end of the file.
    void set(const Text& section, const Text& key, const Text& value) {
        Text line = key + "=" + value;
        auto named = byName_.find(LowerAscii(section));
        if (named == byName_.end()) {
            startSection("[" + section + "]");
            sections_.back().lines.push_back(line);
            indexKey(sections_.back(), 0);
            return;
        }
        Section& s = sections_[named->second];
        auto k = s.keys.find(LowerAscii(key));
        if (k != s.keys.end()) {
            s.lines[k->second] = line;
            return;
        }
        // Only blank lines follow at: the indexes of the keys stay.
        size_t at = s.lines.size();
        while (at > 0 && TrimBlanks(s.lines[at - 1]).empty()) --at;
        s.lines.insert(s.lines.begin() + static_cast<long>(at), line);
        indexKey(s, at);
    }

    std::optional<Text> value(const Text& section, const Text& key) const {
        const Section* s = find(section);
        if (!s) return std::nullopt;
        auto k = s->keys.find(LowerAscii(key));
        if (k == s->keys.end()) return std::nullopt;
        Text name, value;
        KeyOf(s->lines[k->second], name, value);
        return value;
    }

    // Every key line of the section, in file order, as (name, value).
    std::vector<std::pair<Text, Text>> entries(const Text& section) const {
        std::vector<std::pair<Text, Text>> all;
        if (const Section* s = find(section))
            for (const Text& line : s->lines) {
                Text k, v;
                if (KeyOf(line, k, v)) all.emplace_back(std::move(k), std::move(v));
            }
        return all;
    }

    std::vector<Text> keys(const Text& section) const {
        std::vector<Text> all;
        for (auto& [k, v] : entries(section)) all.push_back(std::move(k));
        return all;
    }

    std::string bytes() const {
        std::string out;
        auto add = [&out](const Text& line) { out += line + "\r\n"; };
        for (const Text& line : preamble_) add(line);
        for (const Section& s : sections_) {
            add(s.header);
            for (const Text& line : s.lines) add(line);
        }
        return out;
    }

private:
    struct Section {
        Text header;
        std::vector<Text> lines;
        std::unordered_map<Text, size_t> keys;  // lower key -> its first line
    };

    static bool IsSection(const Text& line) {
        Text t = TrimBlanks(line);
        return !t.empty() && t.front() == '[';
    }
    // The lower-case name of a "[name]" line; a section line without its
    // closing bracket names nothing.
    static std::optional<Text> NameOf(const Text& line) {
        Text t = TrimBlanks(line);
        if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
        return LowerAscii(t.substr(1, t.size() - 2));
    }
    static bool KeyOf(const Text& line, Text& key, Text& value) {
        size_t eq = line.find('=');
        if (eq == Text::npos) return false;
        key = TrimBlanks(line.substr(0, eq));
        value = line.substr(eq + 1);
        return true;
    }

    void startSection(Text header) {
        std::optional<Text> name = NameOf(header);
        sections_.push_back(Section{std::move(header), {}, {}});
        if (name) byName_.emplace(*name, sections_.size() - 1);  // the first of a name counts
    }
    static void indexKey(Section& s, size_t i) {
        Text k, v;
        if (KeyOf(s.lines[i], k, v)) s.keys.emplace(LowerAscii(k), i);  // the first of a key counts
    }
    const Section* find(const Text& section) const {
        auto named = byName_.find(LowerAscii(section));
        return named == byName_.end() ? nullptr : &sections_[named->second];
    }

    std::vector<Text> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<Text, size_t> byName_;  // lower name -> its first section
};

class HeadlessRegistry : public Registry {
public:
    HeadlessRegistry(Machine& m, Files& f) : m_(m), files_(f) {}

    std::optional<Text> readString(Hive hive, const Text& key, const Text& value) const override {
        auto v = m_.value(hive, key, value);
        if (!v || v->dword) return std::nullopt;
        return v->text;
    }
    bool writeString(Hive hive, const Text& key, const Text& value, const Text& data) override {
        if (hive == Hive::LocalMachine && m_.denyLocalMachineWrites) return false;
        m_.setString(hive, key, value, data);
        return true;
    }
    bool writeDword(Hive hive, const Text& key, const Text& value, uint32_t data) override {
        if (hive == Hive::LocalMachine && m_.denyLocalMachineWrites) return false;
        m_.setString(hive, key, value, "");
        auto& k = m_.registry[{static_cast<int>(hive), LowerAscii(key)}];
        auto& v = k.values[LowerAscii(value)].second;
        v.dword = true;
        v.number = data;
        return true;
    }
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

    bool writeProfileStrings(const Text& file, const std::vector<ProfileValue>& values) override {
        Profile p(ReadWholeFile(files_, file));
        for (const ProfileValue& v : values) p.set(v.section, v.key, v.value);
        auto f = files_.create(file);
        if (!f) return false;
        std::string bytes = p.bytes();
        return f->write(bytes.data(), bytes.size());
    }

    std::optional<Text> readProfileString(const Text& file, const Text& section,
                                          const Text& key) const override {
        return Profile(ReadWholeFile(files_, file)).value(section, key);
    }

    std::vector<std::pair<Text, Text>> profileSection(const Text& file, const Text& section) const override {
        return Profile(ReadWholeFile(files_, file)).entries(section);
    }

    std::vector<Text> profileKeys(const Text& file, const Text& section) const override {
        return Profile(ReadWholeFile(files_, file)).keys(section);
    }

private:
    Machine& m_;
    Files& files_;
};

class HShortcut : public AutomationObject {
public:
    HShortcut(Machine& m, Files& f, Text link) : m_(m), files_(f), link_(std::move(link)) {}
    std::unique_ptr<AutomationObject> callForObject(const Text&, const std::vector<Variant>&) override {
        return nullptr;
    }
    bool call(const Text& method, const std::vector<Variant>&) override {
        if (LowerAscii(method) != "save") return false;
        auto f = files_.create(link_);
        if (!f) return false;
        std::string body = "[Shortcut]\r\nTarget=" + target_ + "\r\n";
        if (!f->write(body.data(), body.size())) return false;
        m_.shortcuts.push_back({m_.absolute(link_), target_});
        return true;
    }
    bool setProperty(const Text& property, const Variant& value) override {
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
        if (LowerAscii(progId) != "wscript.shell") return nullptr;
        return std::make_unique<HScriptShell>(m_, files_);
    }
    Text desktopFolder() const override { return m_.desktopFolder; }
    Text windowsDirectory() const override { return m_.windowsDirectory; }

private:
    Machine& m_;
    Files& files_;
};

class HLibrary : public Library {
public:
    explicit HLibrary(const std::map<std::string, void*>& s) : symbols_(s) {}
    void* symbol(const char* name) const override {
        auto it = symbols_.find(name);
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
        if (!symbols) return nullptr;
        return std::make_unique<HLibrary>(*symbols);
    }

private:
    Machine& m_;
};

}  // namespace

std::unique_ptr<Processes> MakeProcesses(Machine& m) { return std::make_unique<HeadlessProcesses>(m); }
std::unique_ptr<Clock> MakeClock(Machine& m) { return std::make_unique<HeadlessClock>(m); }
std::unique_ptr<Registry> MakeRegistry(Machine& m, Files& f) {
    return std::make_unique<HeadlessRegistry>(m, f);
}
std::unique_ptr<Shell> MakeShell(Machine& m, Files& f) { return std::make_unique<HeadlessShell>(m, f); }
std::unique_ptr<Libraries> MakeLibraries(Machine& m) { return std::make_unique<HeadlessLibraries>(m); }

}  // namespace headless
