// The uninstall record: the profile file uninstall.ini in the installation
// folder, which the installer and setup.dll write and the uninstaller
// reads, and the system's uninstall entry of a product.
#pragma once

#include <cstdint>

namespace formats::record {

// The largest record the uninstaller reads (the system's profile reader
// takes a file whole); the installer refuses, before it writes anything, a
// package whose record would be larger.
inline constexpr int64_t MostRecordBytes = int64_t{16} << 20;

inline constexpr const char* FileName = "uninstall.ini";
// The uninstaller, moved into the installation folder beside its record.
inline constexpr const char* UninstallerName = "uninstall.exe";
// The uninstaller's shortcut in the product's menu folder, named without its
// ".lnk" (installer and setup.dll make it; the record names its file).
inline constexpr const char* UninstallShortcut = "uninstall";

// Sections.
inline constexpr const char* Uninstall = "uninstall";  // "1", "2", ...: paths to remove, in key order
inline constexpr const char* Info = "Info";            // the keys below
inline constexpr const char* Ocx = "ocx";              // stored-file record number: registered component
inline constexpr const char* Unreg = "unreg";          // "1": the product's key under UninstallRoot
inline constexpr const char* Reg = "reg";              // what setup.dll's reg made, in key order

// Keys of Info.
inline constexpr const char* Title = "title";
inline constexpr const char* InstallDir = "InstallDir";      // without a trailing "\"
inline constexpr const char* LinkFileName = "LinkFileName";  // the desktop shortcut

// The system's uninstall entries, under HKEY_LOCAL_MACHINE: one key per
// product named after it, with these values.
inline constexpr const char* UninstallRoot = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char* DisplayIcon = "DisplayIcon";
inline constexpr const char* DisplayName = "DisplayName";
inline constexpr const char* UninstallString = "UninstallString";
inline constexpr const char* InstallLocation = "InstallLocation";
inline constexpr const char* EstimatedSize = "EstimatedSize";

}  // namespace formats::record
