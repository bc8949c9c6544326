#include "headless/machine.h"

#include <dirent.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace headless {

namespace fs = std::filesystem;
using platform::Hive;

// mkdtemp rewrites the XXXXXX in place, so the buffer must be writable. root_ is set before the
// standard folders are made because hostPath builds on it.
Machine::Machine() {
    std::string tmpl = (fs::temp_directory_path() / "headless-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a sandbox folder");
    root_ = tmpl;
    makeFolders(runDirectory);
    makeFolders(currentDirectory);
    makeFolders(windowsDirectory);
    makeFolders(desktopFolder);
}

Machine::~Machine() {
    std::error_code ec;
    // This uses the error_code overload, so a sandbox that cannot be removed does not make the
    // destructor throw.
    fs::remove_all(root_, ec);
}

// Any letter followed by a colon counts as absolute. Example with currentDirectory "C:\work":
// "a/b" gives "C:\work\a\b", "\x" gives "C:\x", and "D:foo" comes back as "D:foo". The rooted case
// assumes currentDirectory starts with a drive.
Text Machine::absolute(const Text& path) const {
    Text p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    bool drive = p.size() >= 2 && p[1] == ':' &&
                 ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (drive) return p;
    if (!p.empty() && p[0] == '\\') return currentDirectory.substr(0, 2) + p;
    Text base = currentDirectory;
    if (!platform::EndsWithCharacter(base, '\\')) base += '\\';
    return base + p;
}

// Handing out the raw root lets the caller change files behind the cache, so the listings are
// forgotten here.
const std::string& Machine::root() const {
    known_.clear();
    return root_;
}

std::string Machine::hostPath(const Text& windowsPath) const {
    known_.clear();
    return programHostPath(windowsPath);
}

namespace {
// The entry of exactly that name; else, unless exactly, the first in
// another case; else none (end).
template <class Entries>
auto FindEntry(Entries& entries, const std::string& name, bool exactly) {
    // equal_range on the lowercased name gives every entry that differs only in case. An exact
    // spelling wins; otherwise the first of the range is taken unless exactly is set.
    auto [first, last] = entries.equal_range(platform::LowerAscii(name));
    for (auto it = first; it != last; ++it)
        if (it->second == name) return it;
    return exactly || first == last ? entries.end() : first;
}
}  // namespace

// Lists a host folder the first time it is looked in; null when it cannot
// be listed (missing, or a file).
const Machine::FolderEntries* Machine::entriesOf(const std::string& folder) const {
    auto it = known_.find(folder);
    if (it != known_.end()) return &it->second;
    DIR* d = opendir(folder.c_str());
    if (!d) return nullptr;
    // The listing is created before reading, so a folder with no entries is cached as empty and
    // not opened again.
    FolderEntries& entries = known_[folder];
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") entries.emplace(platform::LowerAscii(name), name);
    }
    closedir(d);
    return &entries;
}

// Empty and "." parts are dropped, and ".." removes a part but never climbs above the drive, so
// "c:\a\..\..\b" maps to root/C/b. Unlike hostPath this keeps the cache.
std::string Machine::programHostPath(const Text& windowsPath) const {
    Text abs = absolute(windowsPath);
    char drive = abs[0];
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    std::vector<Text> parts = platform::SplitCharacters(abs.substr(2), '\\');
    std::vector<Text> clean;
    for (const Text& part : parts) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!clean.empty()) clean.pop_back();
            continue;
        }
        clean.push_back(part);
    }
    std::string host = root_ + "/" + std::string(1, drive);
    // Below a part that does not exist nothing does: the rest is taken as
    // written. A name the host cannot take (too long, say) is simply not
    // found, and the file operation on it then fails as it would on Windows.
    bool exists = true;
    // While the folder so far exists, its listing supplies the stored spelling. For example, with
    // "Data" on the host, "c:\DATA\x" becomes root/C/Data/x.
    for (const Text& part : clean) {
        const FolderEntries* entries = exists ? entriesOf(host) : nullptr;
        auto found = entries ? FindEntry(*entries, part, false) : FolderEntries::const_iterator();
        exists = entries && found != entries->end();
        host += "/" + (exists ? found->second : part);
    }
    return host;
}

namespace {
// Splits at the last slash into the parent folder and the final name.
std::pair<std::string, std::string> FolderAndName(const std::string& host) {
    size_t slash = host.rfind('/');
    return {host.substr(0, slash), host.substr(slash + 1)};
}
}  // namespace

// Only a parent that is already listed is patched, because an unlisted one is read fresh when it
// is first looked in. A name already present in that exact case is not added twice. With
// emptyFolder the new folder is recorded as listed and empty.
void Machine::madeOnHost(const std::string& host, bool emptyFolder) {
    auto [folder, name] = FolderAndName(host);
    auto it = known_.find(folder);
    if (it != known_.end() && FindEntry(it->second, name, true) == it->second.end())
        it->second.emplace(platform::LowerAscii(name), name);
    if (emptyFolder) known_[host];
}

// Removes the exact-case entry from the parent's listing, and also the path's own listing in case
// it was a folder.
void Machine::goneFromHost(const std::string& host) {
    auto [folder, name] = FolderAndName(host);
    auto it = known_.find(folder);
    if (it != known_.end()) {
        auto entry = FindEntry(it->second, name, true);
        if (entry != it->second.end()) it->second.erase(entry);
    }
    known_.erase(host);
}

// These may make several folders at once: through hostPath() they forget
// what was remembered, and the folders are listed afresh when next looked in.
void Machine::makeFolders(const Text& path) { fs::create_directories(hostPath(path)); }

// hostPath clears the cache and missing parent folders are created, so test setup can write
// anywhere. trunc replaces old content, and a file that cannot be opened is silently left
// unwritten.
void Machine::writeFile(const Text& path, const std::string& bytes) {
    std::string host = hostPath(path);
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An ifstream can open a directory on POSIX, so folders are rejected explicitly.
std::optional<std::string> Machine::readFile(const Text& path) const {
    std::string host = programHostPath(path);
    std::ifstream in(host, std::ios::binary);
    std::error_code ec;
    if (!in || fs::is_directory(host, ec)) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Machine::fileExists(const Text& path) const {
    std::error_code ec;
    return fs::is_regular_file(programHostPath(path), ec);
}
bool Machine::folderExists(const Text& path) const {
    std::error_code ec;
    return fs::is_directory(programHostPath(path), ec);
}

namespace {
// Keys are found by hive number and lowercased name, so lookups ignore ASCII case.
std::pair<int, Text> KeyId(Hive hive, const Text& key) {
    return {static_cast<int>(hive), platform::LowerAscii(key)};
}
}  // namespace

// The key keeps the spelling it was first made with. The value name's latest spelling replaces the
// stored one along with its data.
void Machine::setString(Hive hive, const Text& key, const Text& value, const Text& data) {
    Key& k = registry[KeyId(hive, key)];
    if (k.name.empty()) k.name = key;
    RegistryValue v;
    v.text = data;
    k.values[platform::LowerAscii(value)] = {value, v};
}

std::optional<RegistryValue> Machine::value(Hive hive, const Text& key, const Text& value) const {
    auto k = registry.find(KeyId(hive, key));
    if (k == registry.end()) return std::nullopt;
    auto v = k->second.values.find(platform::LowerAscii(value));
    if (v == k->second.values.end()) return std::nullopt;
    return v->second.second;
}

bool Machine::keyExists(Hive hive, const Text& key) const {
    return registry.count(KeyId(hive, key)) > 0;
}

// Libraries are keyed by host path so that lookups go through the same case-insensitive mapping. A
// placeholder file is written only when none exists, because loadLibrary also requires the file.
void Machine::registerLibrary(const Text& path, std::map<std::string, void*> symbols) {
    libraries[programHostPath(path)] = std::move(symbols);
    if (!fileExists(path)) writeFile(path, "MZ library");
}

// A relative name is tried in the run folder, then windows\system32, the Windows folder, the
// current folder, and finally each of pathFolders. Every place tried is appended to loadAttempts,
// and a match needs both a registration and an existing file, so deleting the file makes the load
// fail.
std::map<std::string, void*>* Machine::loadLibrary(const Text& path) {
    Text p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    std::vector<Text> places;
    if (platform::IsFullyQualified(p)) {
        places.push_back(p);
    } else {
        auto in = [&p](Text folder) {
            if (!platform::EndsWithCharacter(folder, '\\')) folder += '\\';
            return folder + p;
        };
        places = {in(runDirectory), in(windowsDirectory + "\\system32"), in(windowsDirectory),
                  in(currentDirectory)};
        for (const Text& folder : pathFolders) places.push_back(in(folder));
    }
    for (const Text& place : places) {
        loadAttempts.push_back(place);
        auto it = libraries.find(programHostPath(place));
        if (it != libraries.end() && fileExists(place)) return &it->second;
    }
    return nullptr;
}

// Both attaching and detaching bump the plug counter, so an open port sees any change, even when
// the same device comes back.
void Machine::attachSerial(int portNumber, SerialDevice* device) {
    serialDevices[portNumber] = device;
    ++serialPlugs[portNumber];
}
void Machine::detachSerial(int portNumber) {
    serialDevices.erase(portNumber);
    ++serialPlugs[portNumber];
}

// Joins every write to the port in order; the result is empty when nothing was written.
std::string Machine::writtenTo(int portNumber) const {
    std::string all;
    auto it = serialWritten.find(portNumber);
    if (it != serialWritten.end())
        for (const WrittenBytes& w : it->second) all += w.bytes;
    return all;
}

// Each world event takes the next shared sequence number, so events at the same time keep their
// scheduling order relative to serial bytes too.
void Machine::at(int64_t atMicros, std::function<void()> fn) {
    worldEvents.push_back({atMicros, nextSeq++, std::move(fn)});
}

}  // namespace headless
