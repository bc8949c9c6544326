// Reading the uninstall record uninstall.ini, as the installer and setup.dll
// write it beside the uninstaller, and what the uninstaller makes of it.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "formats/uninstall_record.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"

namespace uninstall {

using platform::Text;

struct UninstallRecord {
    Text title;         // [Info] title
    Text installDir;    // [Info] InstallDir, without a trailing "\"
    Text linkFileName;  // [Info] LinkFileName: the desktop shortcut
    std::vector<Text> uninstall;  // [uninstall]: paths to remove, in key order
    std::vector<Text> reg;        // [reg]: what setup.dll made, in key order
    std::vector<std::pair<int, Text>> ocx;  // [ocx]: stored-file record number, component name
    std::vector<Text> unreg;      // [unreg]: keys under HKEY_LOCAL_MACHINE
};

// The largest record the uninstaller reads: 16 MiB, over 60,000 paths of
// 260 bytes. The system's profile reader takes a file whole, so a larger
// one is not read at all; the installer keeps to the same bound.
constexpr int64_t MostRecordBytes = formats::record::MostRecordBytes;

// The record, each section read in one pass; nullopt when the file is
// larger than MostRecordBytes.
std::optional<UninstallRecord> ReadUninstallRecord(platform::Files& files, const platform::Registry& registry,
                                                   const Text& file);

// The installer writes its uninstaller and the record itself as two entries
// of [uninstall], one after the other, once every installed file is listed
// and before the folders; a record without them was cut short (the
// installation did not finish).
bool ListsItsOwnFiles(const UninstallRecord& record, const Text& uninstaller, const Text& recordFile);

// The name the uninstaller asks about: the title, else the product named by
// the system's uninstall entry, else the installation folder's own name.
Text ProductTitle(const UninstallRecord& record, const Text& installDir);

// Only a product's own entry under the uninstall key is ever deleted: a
// record that names any other key is not followed.
bool IsProductUninstallKey(const Text& key);

}  // namespace uninstall
