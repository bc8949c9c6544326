// The world a headless program runs in: a sandbox disk with drive letters
// mapped to folders, an in-memory registry, serial devices attached by port
// number, recorded process starts and shortcuts, loadable in-memory
// libraries, and a virtual clock that moves only when a test moves it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/system.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace headless {

using platform::Text;

class SerialLink;

// The far end of a serial line, e.g. the virtual weighing board.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // The PC opened the port at this rate; false refuses (port in use).
    virtual bool opened(SerialLink& link, int baud) { (void)link; (void)baud; return true; }
    virtual void closed() {}
    // The PC wrote these bytes at the given rate.
    virtual void written(SerialLink& link, const std::string& bytes, int baud) = 0;
};

// What a device can do with the line while the PC holds the port open.
class SerialLink {
public:
    virtual ~SerialLink() = default;
    // Sends bytes to the PC, starting after delayMicros; each byte takes
    // the time of ten bits at the port's rate.
    virtual void toPc(const std::string& bytes, int64_t delayMicros = 0) = 0;
    // Sends bytes at this many a second whatever the port's rate, as a USB
    // serial adapter does.
    virtual void toPcAtRate(const std::string& bytes, int64_t bytesPerSecond, int64_t delayMicros = 0) = 0;
    virtual int baud() const = 0;
    virtual int64_t nowMicros() const = 0;
};

struct StartedProcess {
    Text commandLine;
    Text currentDirectory;
};

// A shortcut file in the sandbox: this line, the target, CR LF.
inline constexpr const char* ShortcutHead = "[Shortcut]\r\nTarget=";

struct ShortcutRecord {
    Text link;
    Text target;
};

struct RegistryValue {
    bool dword = false;
    Text text;
    uint32_t number = 0;
};

struct WrittenBytes {
    int64_t atMicros;
    int baud;
    std::string bytes;
};

class Machine {
public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // --- disk -----------------------------------------------------------
    // The host path of a Windows path ("C:\a\b" -> <root>/C/a/b). Relative
    // paths are taken from currentDirectory. An existing entry is found in
    // any ASCII case, as on Windows.
    //
    // The sandbox remembers the entries of the host folders it has looked
    // in and keeps that up to date with every change the programs make, so
    // that a path is found without asking the host part by part. Code that
    // changes the sandbox on the host itself finds it through hostPath() or
    // root(): each call of either forgets what the sandbox remembered.
    std::string hostPath(const Text& windowsPath) const;
    // The same path, for the platform layer's own file operations: found
    // from what the sandbox remembers. Each change made through the returned
    // path is told back with madeOnHost() or goneFromHost().
    std::string programHostPath(const Text& windowsPath) const;
    // An entry the programs made (a file, or an empty folder) or removed.
    void madeOnHost(const std::string& host, bool emptyFolder = false);
    void goneFromHost(const std::string& host);
    Text absolute(const Text& windowsPath) const;
    void writeFile(const Text& path, const std::string& bytes);  // makes folders
    std::optional<std::string> readFile(const Text& path) const;
    bool fileExists(const Text& path) const;
    bool folderExists(const Text& path) const;
    void makeFolders(const Text& path);
    // A shortcut file at link to target, as the shell saves one.
    void writeShortcut(const Text& link, const Text& target) {
        writeFile(link, ShortcutHead + target + "\r\n");
    }
    const std::string& root() const;

    Text runDirectory = "C:\\Tool";
    Text programFile = "program.exe";  // name of the program file in runDirectory
    Text currentDirectory = "C:\\Work";
    std::vector<Text> arguments;

    // Faults: writes to a path for which this answers true fail; creating
    // a file for which failCreate answers true fails.
    std::function<bool(const Text& path)> failWrite;
    std::function<bool(const Text& path)> failCreate;
    // Bytes the programs have read from files so far: a test can see that
    // a file is not read whole.
    uint64_t bytesRead = 0;
    // The disk's time to read: the clock moves on by this much for every
    // MiB the programs read (0: reading takes no time).
    int64_t readMicrosPerMiB = 0;
    // Paths held open by another program (no sharing).
    std::set<std::string> lockedHostPaths;
    void lock(const Text& path) { lockedHostPaths.insert(hostPath(path)); }
    // A file path whose last part is a device name ("D:\Apps\COM1",
    // "nul.txt") opens the device, as on Windows: what is written or copied
    // to it lands here, under the device's name in upper case ("COM1"), and
    // no file is made. No folder of such a name can be made.
    std::map<Text, std::string> deviceWritten;
    // The devices opened for reading through a file path, in order.
    std::vector<Text> devicesOpened;
    // As on Windows, the running program's own file (runDirectory +
    // programFile) can be moved within its drive but not deleted, and the
    // current directory cannot be removed.
    // Files and folders the system is to delete when it next starts.
    std::vector<Text> deleteAtRestart;
    // The time a file deleted or a folder removed takes: the clock moves on
    // by this much for each (0: no time).
    int64_t removalMicros = 0;

    // --- registry -------------------------------------------------------
    struct Key {
        Text name;  // as first written
        std::map<Text, std::pair<Text, RegistryValue>> values;  // lower name -> (name, value)
    };
    std::map<std::pair<int, Text>, Key> registry;  // (hive, lower key)
    void setString(platform::Hive hive, const Text& key, const Text& value, const Text& data);
    std::optional<RegistryValue> value(platform::Hive hive, const Text& key, const Text& value) const;
    bool keyExists(platform::Hive hive, const Text& key) const;
    bool denyLocalMachineWrites = false;

    // --- processes, shell, libraries ----------------------------------------
    std::vector<StartedProcess> started;
    // Names claimed by running programs (Processes::claim), in lower case.
    std::set<Text> claims;
    // Decides whether a start succeeds; by default the program file must
    // exist in the sandbox (explorer.exe always starts).
    std::function<bool(const StartedProcess&)> startRule;
    std::vector<ShortcutRecord> shortcuts;
    Text desktopFolder = "C:\\Users\\user\\Desktop";
    Text windowsDirectory = "C:\\WINDOWS";
    // The other special folders (the desktop is desktopFolder; the Programs
    // folder is the user's Shell Folders value when that is set).
    std::map<platform::SpecialFolder, Text> specialFolders = {
        {platform::SpecialFolder::Documents, "C:\\Users\\user\\Documents"},
        {platform::SpecialFolder::Programs, "C:\\Users\\user\\Start Menu\\Programs"},
        {platform::SpecialFolder::Startup, "C:\\Users\\user\\Start Menu\\Programs\\Startup"},
        {platform::SpecialFolder::StartMenu, "C:\\Users\\user\\Start Menu"},
        {platform::SpecialFolder::CommonDesktop, "C:\\Users\\Public\\Desktop"},
        {platform::SpecialFolder::CommonDocuments, "C:\\Users\\Public\\Documents"},
        {platform::SpecialFolder::CommonPrograms, "C:\\ProgramData\\Start Menu\\Programs"},
        {platform::SpecialFolder::CommonStartup, "C:\\ProgramData\\Start Menu\\Programs\\Startup"},
        {platform::SpecialFolder::CommonStartMenu, "C:\\ProgramData\\Start Menu"},
        {platform::SpecialFolder::Fonts, "C:\\WINDOWS\\Fonts"},
        {platform::SpecialFolder::ProgramFiles, "C:\\Program Files"},
        {platform::SpecialFolder::System, "C:\\WINDOWS\\system32"},
    };
    platform::Size screen{1024, 768};
    // An in-memory library that loads from this path.
    void registerLibrary(const Text& path, std::map<std::string, void*> symbols);
    std::map<std::string, std::map<std::string, void*>> libraries;  // host path -> symbols
    std::vector<Text> loadAttempts;
    // The folders of the PATH variable.
    std::vector<Text> pathFolders;
    // Loads a library as a plain LoadLibrary would: a fully qualified path
    // (drive and root, or a UNC path) is the one place tried; any other name
    // is looked for in the program's folder, the system folder, the Windows
    // folder, the current directory and then every PATH folder, in that
    // order. Every place tried goes into loadAttempts; the symbols of the
    // first library found, or nullptr.
    std::map<std::string, void*>* loadLibrary(const Text& path);

    // --- serial -----------------------------------------------------------
    // A port held open while its device is detached is dead from then on,
    // even when a device is attached again: it sends and receives nothing
    // until the program closes and opens it again, as with a USB adapter
    // pulled and plugged back in. The port tells the program of the loss
    // (SerialPort::LineLost) at the virtual time it happened.
    void attachSerial(int portNumber, SerialDevice* device);
    void detachSerial(int portNumber);
    std::map<int, SerialDevice*> serialDevices;
    std::map<int, uint64_t> serialPlugs;  // attaches and detaches of each port number
    // The time of every open of each port number the programs tried,
    // whether it succeeded or not.
    std::map<int, std::vector<int64_t>> serialOpenTries;
    // Everything the PC wrote to a port, with the time it was written.
    std::map<int, std::vector<WrittenBytes>> serialWritten;
    // The most received bytes each port held for the program at once.
    std::map<int, size_t> serialQueuePeak;
    // The program's time to handle one received byte: the clock moves on
    // by this much for every byte delivered (0: handling takes no time).
    int64_t byteHandlingMicros = 0;
    std::string writtenTo(int portNumber) const;  // all bytes, concatenated

    // --- clock ------------------------------------------------------------
    int64_t nowMicros = 0;
    int64_t epochSeconds = 1796983200;  // 2026-12-11 09:20:00 UTC
    int64_t nowMillis() const { return nowMicros / 1000; }
    // Runs fn on the program's thread when the clock reaches atMicros
    // (world events: a board that sends unasked, a cable pulled).
    void at(int64_t atMicros, std::function<void()> fn);
    struct WorldEvent {
        int64_t at;
        uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<WorldEvent> worldEvents;
    uint64_t nextSeq = 0;

private:
    // The entries of a host folder, by their names in lower case.
    using FolderEntries = std::unordered_multimap<std::string, std::string>;
    const FolderEntries* entriesOf(const std::string& folder) const;

    std::string root_;
    mutable std::unordered_map<std::string, FolderEntries> known_;  // host folder -> its entries
};

}  // namespace headless
