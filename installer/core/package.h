// The installation package: its in-memory description (PackageInfo), the
// value readers shared by the start-up reader and the payload walk, and
// LoadPackage, which reads the header and the descriptive part.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/package_layout.h"
#include "platform/files.h"
#include "platform/text.h"

namespace installer {

using platform::Text;

struct PackageInfo {
    Text PackagePath;
    int32_t FormatVersion = 0;
    Text ProductName;
    Text ReadmeText;
    Text LicenseText;
    int32_t PromoPlacement = 0;
    int32_t PromoWidth = 0;
    int32_t PromoHeight = 0;
    std::string SideImage;
    bool ProgramShortcutOn = false;
    // Menu entries, 1-based in use: entry d is element d - 1.
    std::vector<Text> MenuEntryLink;
    std::vector<Text> MenuEntryTarget;
    std::vector<int32_t> MenuEntryKind;
    Text DefaultFolder;
    bool UnderProgramFiles = false;
    bool UninstallerOn = false;
    bool MenuShortcutsOn = false;
    bool DesktopShortcutOn = false;
    bool RunAfterOn = false;
    int64_t PayloadOffset = 0;
    // Every field of the descriptive part could be read. A package cut
    // short there still opens the wizard with what was read.
    bool DescriptiveWhole = false;
};

// The fields that only dress the background window at start-up.
struct StartupLook {
    bool GradientOn = false;
    int32_t GradientStyle = 0;
    int32_t GradientColor1 = 0, GradientColor2 = 0, GradientColor3 = 0;
    bool BackPictureOn = false;
    std::string BackPicture;
    bool BackColorOn = false;
    int32_t BackColor = 0;
    bool CaptionOn = false;
    std::string PromoImage;
    bool WizardOnly = false;
    std::string SpareImage;
    int32_t VisualStyleOn = 0;  // only exactly 1 switches the style on
    int32_t VisualStyle = 0;
};

// Value readers. Each reads its value whole or not at all: when the value
// cannot be read (the file ends inside it, a length is negative or asks
// for more bytes than are left) it yields nullopt and leaves the read
// position where the value began.
std::optional<int32_t> ReadInt32(platform::File& f);
std::optional<bool> ReadBool(platform::File& f);  // any non-zero value is true
std::optional<Text> ReadCountedText(platform::File& f);
std::optional<std::string> ReadByteBlock(platform::File& f);
std::optional<Text> ReadZeroText(platform::File& f);
// Up to n raw bytes; fewer when the file ends first, none when n <= 0.
std::string ReadRaw(platform::File& f, int64_t n);
// The text formed by bytes up to, not including, the first zero byte.
Text CutAtZero(const std::string& bytes);

enum class LoadResult { Loaded, NotFound, CannotOpen, BadHeader };

// A package path that may name a file on a disk; false for what Windows
// opens as something else (a device such as COM1 or "com1.pkg" in any
// folder, a path into the device namespace "\\.\" or "\\?\", a stream
// after a ":") and for a folder. Nothing is opened to tell.
bool MayNameADiskFile(platform::Files& files, const Text& path);

// Reads the header and the descriptive part of the package at path into
// info (PackagePath is set by the caller). afterVisualStyle runs right after
// the visual-style fields have been read, before the rest of the part.
LoadResult LoadPackage(platform::Files& files, const Text& path, PackageInfo& info,
                       StartupLook* look = nullptr,
                       const std::function<void(const StartupLook&)>& afterVisualStyle = {});

// The payload read ahead in blocks: the walk takes a record's values a few
// bytes at a time, and asking the system for each of them cost more than
// writing a small file. Runs of a block or more go straight from the
// package into the caller's buffer. The package is open denying writers,
// so its size stays.
class ReadAhead : public platform::File {
public:
    static constexpr size_t BlockBytes = 64 * 1024;

    explicit ReadAhead(std::unique_ptr<platform::File> f);

    size_t read(void* buffer, size_t n) override;
    bool write(const void*, size_t) override { return false; }
    bool seek(int64_t offset) override;
    int64_t position() const override { return at_; }
    int64_t size() const override { return size_; }
    bool flush() override { return true; }

    // The n bytes at the read position where they lie in the block, with no
    // copy, when the block holds them all (the next block is read first
    // when it holds none of them); the read position moves past them.
    // Empty, and the read position unchanged, when they are not all there
    // (more than a block, across the block's end, past the package's end):
    // read gets them. The bytes stay valid until the next read or take.
    std::string_view take(size_t n);

private:
    // The block that starts at the read position; false at the end.
    bool fill();
    size_t held() const;  // bytes of the block from the read position on

    std::unique_ptr<platform::File> f_;
    int64_t size_;
    int64_t at_;
    std::vector<char> block_;
    int64_t blockAt_ = 0;
};

// Opens the package for reading while denying other writers and moves to
// the payload; nullptr when it cannot be opened.
std::unique_ptr<ReadAhead> OpenPayload(platform::Files& files, const PackageInfo& info);

// The payload's names in the package's order, as the copying will meet
// them: each stored file's name, kind and parameter, then each tree entry's
// name, parent and kind. The names are checked before anything is written
// (the longest paths on the path page, every name when the copying is to
// begin); reading them means reading the whole payload, which with many
// small files is as large as the package, so it is read once for both.
struct PayloadNames {
    struct StoredFile {
        Text name;
        int32_t kind;
        Text param;
    };
    struct TreeEntry {
        Text name;
        int32_t parent;
        bool folder;
    };
    std::vector<StoredFile> storedFiles;
    std::vector<TreeEntry> tree;
};

}  // namespace installer
