// Processes, clock, registry and profile files, shell and libraries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"

#if defined(_WIN32) && !defined(_WIN64)
#define PLATFORM_STDCALL __stdcall
#elif defined(_WIN32)
#define PLATFORM_STDCALL
#else
#define PLATFORM_STDCALL
#endif

namespace platform {

class Processes {
public:
    virtual ~Processes() = default;
    // The command-line arguments, the program's own path excluded. Blanks
    // separate arguments; double quotes group blanks and are dropped.
    virtual std::vector<Text> arguments() const = 0;
    // Starts a program from a command line with a normal, activated window,
    // without waiting for it; waits at most 1 s until it is ready for input.
    // currentDirectory empty: the caller's current directory.
    virtual bool start(const Text& commandLine, const Text& currentDirectory = Text()) = 0;
    // Ends the program at once with the exit code.
    [[noreturn]] virtual void exit(int code) = 0;
    // Claims name (no "\\") for the rest of this program's run; false when
    // another running program holds the claim.
    virtual bool claim(const Text& name) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; only differences count.
    virtual int64_t milliseconds() const = 0;
    // The current date-time in whole seconds since 1970-01-01.
    virtual int64_t dateTimeSeconds() const = 0;
};

enum class Hive { CurrentUser, LocalMachine };

// One value of a profile (.ini) file.
struct ProfileValue {
    Text section, key, value;
};

// The current user's shell folders under HKEY_CURRENT_USER; the value
// "Programs" names the Start menu's Programs folder.
inline constexpr const char* ShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr const char* ProgramsFolderValue = "Programs";

class Registry {
public:
    virtual ~Registry() = default;
    virtual std::optional<Text> readString(Hive hive, const Text& key, const Text& value) const = 0;
    // Creates the key when missing, then writes a REG_SZ value.
    virtual bool writeString(Hive hive, const Text& key, const Text& value, const Text& data) = 0;
    virtual bool writeDword(Hive hive, const Text& key, const Text& value, uint32_t data) = 0;
    virtual bool deleteKey(Hive hive, const Text& key) = 0;

    // Profile (.ini) files: one value at a time; a new section goes at the
    // end of the file.
    virtual bool writeProfileString(const Text& file, const Text& section, const Text& key,
                                    const Text& value) = 0;
    // The values in order, with the file that writing each in turn with
    // writeProfileString leaves; the file is read and written once.
    virtual bool writeProfileStrings(const Text& file, const std::vector<ProfileValue>& values) = 0;
    virtual std::optional<Text> readProfileString(const Text& file, const Text& section,
                                                  const Text& key) const = 0;
    // Keys of a section in file order.
    virtual std::vector<Text> profileKeys(const Text& file, const Text& section) const = 0;
    // The key=value lines of a section in file order, read in one pass (a
    // value read key by key costs a search of the section for each).
    virtual std::vector<std::pair<Text, Text>> profileSection(const Text& file, const Text& section) const = 0;
};

// A value handed to or taken from an automation object.
struct Variant {
    enum class Type { Empty, Text, Integer } type = Type::Empty;
    Text text;
    int64_t integer = 0;
    static Variant Of(const Text& t) { Variant v; v.type = Type::Text; v.text = t; return v; }
    static Variant Of(int64_t i) { Variant v; v.type = Type::Integer; v.integer = i; return v; }
};

// An automation (IDispatch) object, such as "WScript.Shell".
class AutomationObject {
public:
    virtual ~AutomationObject() = default;
    // Calls a method that returns an object; nullptr on failure.
    virtual std::unique_ptr<AutomationObject> callForObject(const Text& method,
                                                            const std::vector<Variant>& args) = 0;
    virtual bool call(const Text& method, const std::vector<Variant>& args) = 0;
    virtual bool setProperty(const Text& property, const Variant& value) = 0;
};

// Folders the system and the user keep for their own use.
enum class SpecialFolder {
    Desktop,          // the current user's desktop
    Documents,        // the current user's documents
    Programs,         // the current user's Programs folder of the Start menu
    Startup,          // the current user's Startup folder
    StartMenu,        // the current user's Start menu
    CommonDesktop,    // the desktop of all users
    CommonDocuments,  // the documents of all users
    CommonPrograms,   // the Programs folder of all users
    CommonStartup,    // the Startup folder of all users
    CommonStartMenu,  // the Start menu of all users
    Fonts,
    ProgramFiles,     // as this program sees it (a 32-bit program on 64-bit Windows: the x86 one)
    ProgramFilesX86,  // empty on 32-bit Windows
    System,           // system32 (as this program sees it)
};
inline constexpr SpecialFolder AllSpecialFolders[] = {
    SpecialFolder::Desktop,         SpecialFolder::Documents,      SpecialFolder::Programs,
    SpecialFolder::Startup,         SpecialFolder::StartMenu,      SpecialFolder::CommonDesktop,
    SpecialFolder::CommonDocuments, SpecialFolder::CommonPrograms, SpecialFolder::CommonStartup,
    SpecialFolder::CommonStartMenu, SpecialFolder::Fonts,          SpecialFolder::ProgramFiles,
    SpecialFolder::ProgramFilesX86, SpecialFolder::System,
};

class Shell {
public:
    virtual ~Shell() = default;
    virtual std::unique_ptr<AutomationObject> createObject(const Text& progId) = 0;
    // The current user's desktop folder; empty when unknown.
    virtual Text desktopFolder() const = 0;
    // The Windows directory; empty when unknown.
    virtual Text windowsDirectory() const = 0;
    // A special folder without a trailing "\"; empty when unknown.
    virtual Text specialFolder(SpecialFolder which) const = 0;
    // The target path a shortcut file (.lnk) points at; nullopt when the
    // file is not a shortcut that can be read.
    virtual std::optional<Text> shortcutTarget(const Text& link) const = 0;
};

class Library {
public:
    virtual ~Library() = default;
    // Address of an exported function, nullptr when missing.
    virtual void* symbol(const char* name) const = 0;
};

class Libraries {
public:
    virtual ~Libraries() = default;
    // Loads a library by its full path; nullptr when it cannot be loaded.
    virtual std::unique_ptr<Library> load(const Text& path) = 0;
};

}  // namespace platform
