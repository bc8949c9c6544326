/*
 * Reads the package's header and descriptive part, and serves the payload behind it. The value
 * readers take a value whole or fail with the read position restored, so one failed field does not
 * shift where the next one is read. LoadPackage follows the layout's field table in order: Where
 * picks the member a field is kept in, ReadInto picks the reader from that member's type, and menu
 * entries have their own reader. ReadAhead wraps the package file so the payload walk's many small
 * reads come out of a 64 KiB block, and OpenPayload places it at PayloadOffset.
 */
#include "package.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace installer {

using platform::File;

namespace {

// Clamped at zero because a seek may put the position past the end; callers compare lengths
// against this room and must never see it negative.
int64_t Remaining(File& f) {
    int64_t left = f.size() - f.position();
    return left < 0 ? 0 : left;
}

// Reads exactly n bytes or restores the position and fails.
bool ReadExact(File& f, void* into, size_t n) {
    // The start is kept so that a short read can be undone; partial reads are retried until read
    // gives 0.
    int64_t start = f.position();
    size_t got = 0;
    auto* p = static_cast<char*>(into);
    while (got < n) {
        size_t r = f.read(p + got, n - got);
        if (r == 0) break;
        got += r;
    }
    if (got == n) return true;
    f.seek(start);
    return false;
}

// A length-led run: Int32 N >= 0, then N bytes.
std::optional<std::string> ReadCounted(File& f) {
    int64_t start = f.position();
    auto n = ReadInt32(f);
    if (!n) return std::nullopt;
    // The length is checked against the bytes left before anything is allocated, so a huge length
    // in a short file fails at once; the position goes back to before the length, not just after
    // it.
    if (*n < 0 || *n > Remaining(f)) {
        f.seek(start);
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(*n), '\0');
    if (*n > 0 && !ReadExact(f, bytes.data(), bytes.size())) {
        f.seek(start);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<int32_t> ReadInt32(File& f) {
    unsigned char b[4];
    if (!ReadExact(f, b, 4)) return std::nullopt;
    // Little-endian: bytes 01 00 00 00 give 1, and FF FF FF FF gives -1 through the conversion to
    // int32_t.
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

std::optional<bool> ReadBool(File& f) {
    auto v = ReadInt32(f);
    if (!v) return std::nullopt;
    return *v != 0;
}

// Without a zero byte the whole run is the text; "ab\0c" gives "ab".
Text CutAtZero(const std::string& bytes) {
    size_t zero = bytes.find('\0');
    return zero == std::string::npos ? bytes : bytes.substr(0, zero);
}

std::optional<Text> ReadCountedText(File& f) {
    auto bytes = ReadCounted(f);
    if (!bytes) return std::nullopt;
    // Bytes after the first zero are consumed with the run but dropped.
    return CutAtZero(*bytes);
}

std::optional<std::string> ReadByteBlock(File& f) { return ReadCounted(f); }

std::optional<Text> ReadZeroText(File& f) {
    int64_t start = f.position();
    Text text;
    char buf[256];
    for (;;) {
        int64_t at = f.position();
        // Reads 256 bytes at a time, which can overshoot the terminating zero.
        size_t n = f.read(buf, sizeof buf);
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i)
            if (buf[i] == '\0') {
                text.append(buf, i);
                // Moves back to just past the zero: a zero at i = 3 in a chunk read at offset 100
                // leaves the position at 104.
                f.seek(at + static_cast<int64_t>(i) + 1);
                return text;
            }
        text.append(buf, n);
    }
    // Text that runs to the end of the file without a zero is still answered; only an end with no
    // bytes at all fails. An immediate zero gives empty text and succeeds.
    if (text.empty()) {
        f.seek(start);
        return std::nullopt;
    }
    return text;
}

std::string ReadRaw(File& f, int64_t n) {
    std::string bytes;
    if (n <= 0) return bytes;
    // Never asks for more than the file still holds, so a large n does not allocate past the
    // file's end.
    int64_t want = n < Remaining(f) ? n : Remaining(f);
    bytes.resize(static_cast<size_t>(want));
    size_t got = 0;
    while (got < bytes.size()) {
        size_t r = f.read(bytes.data() + got, bytes.size() - got);
        if (r == 0) break;
        got += r;
    }
    // Shrinks to the bytes actually read when the file ends early.
    bytes.resize(got);
    return bytes;
}

namespace {

using formats::package::Encoding;
using formats::package::Field;

// Where the installer keeps a field of the descriptive part.
using Slot = std::variant<int32_t*, bool*, std::string*>;

// constexpr so the static_assert below can call it at compile time.
constexpr Slot Where(PackageInfo& p, StartupLook& l, Field f) {
    switch (f) {
        case Field::ProductName: return &p.ProductName;
        case Field::ReadmeText: return &p.ReadmeText;
        case Field::LicenseText: return &p.LicenseText;
        case Field::GradientOn: return &l.GradientOn;
        case Field::GradientStyle: return &l.GradientStyle;
        case Field::GradientColor1: return &l.GradientColor1;
        case Field::GradientColor2: return &l.GradientColor2;
        case Field::GradientColor3: return &l.GradientColor3;
        case Field::BackPictureOn: return &l.BackPictureOn;
        case Field::BackPicture: return &l.BackPicture;
        case Field::BackColorOn: return &l.BackColorOn;
        case Field::BackColor: return &l.BackColor;
        case Field::CaptionOn: return &l.CaptionOn;
        case Field::PromoImage: return &l.PromoImage;
        case Field::PromoPlacement: return &p.PromoPlacement;
        case Field::WizardOnly: return &l.WizardOnly;
        case Field::SideImage: return &p.SideImage;
        case Field::SpareImage: return &l.SpareImage;
        case Field::VisualStyleOn: return &l.VisualStyleOn;
        case Field::VisualStyle: return &l.VisualStyle;
        case Field::ProgramShortcutOn: return &p.ProgramShortcutOn;
        case Field::DefaultFolder: return &p.DefaultFolder;
        case Field::UnderProgramFiles: return &p.UnderProgramFiles;
        case Field::UninstallerOn: return &p.UninstallerOn;
        case Field::MenuShortcutsOn: return &p.MenuShortcutsOn;
        case Field::DesktopShortcutOn: return &p.DesktopShortcutOn;
        case Field::RunAfterOn: return &p.RunAfterOn;
        case Field::MenuEntries: break;
    }
    // MenuEntries has no single member; LoadPackage reads it with ReadMenuEntries and never passes
    // this null pointer on.
    return static_cast<int32_t*>(nullptr);
}

// The lambda answers, on fresh PackageInfo and StartupLook values, whether Where gives a non-null
// member for a field; EveryFieldHasASlot turns those answers into the build's pass or failure.
static_assert(formats::package::EveryFieldHasASlot([](Field f) {
                  PackageInfo p;
                  StartupLook l;
                  return std::visit([](auto* slot) { return slot != nullptr; }, Where(p, l, f));
              }),
              "a field of the descriptive part has no slot in PackageInfo or StartupLook");

// Reads one value into its slot; a value that cannot be read leaves the
// slot as it was and answers false.
bool ReadInto(File& f, Encoding encoding, Slot slot) {
    // The member's pointer type chooses the reader at compile time.
    return std::visit(
        [&](auto* to) {
            using T = std::remove_pointer_t<decltype(to)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                auto v = ReadInt32(f);
                if (v) *to = *v;
                return v.has_value();
            } else if constexpr (std::is_same_v<T, bool>) {
                auto v = ReadBool(f);
                if (v) *to = *v;
                return v.has_value();
            } else {
                // String members differ only by encoding: counted text is cut at its first zero,
                // any other encoding keeps the byte block whole.
                auto v = encoding == Encoding::CountedText ? ReadCountedText(f) : ReadByteBlock(f);
                if (v) *to = *v;
                return v.has_value();
            }
        },
        slot);
}

// Answers whether every value of the entries could be read.
bool ReadMenuEntries(File& f, PackageInfo& info) {
    auto count = ReadInt32(f);
    if (!count) return false;
    // A count of zero leaves the entry vectors as they were.
    int32_t m = *count;
    // A complete entry takes at least 6 bytes; entries the file cannot
    // hold at all would only be empty, so a huge count in a short file
    // does not reserve memory for them.
    int64_t room = Remaining(f) / 6 + 1;
    bool whole = true;
    if (m > room) {
        m = static_cast<int32_t>(room);
        whole = false;
    }
    if (m <= 0) return whole;
    // assign replaces any earlier entries; an entry whose values fail keeps empty text and kind 0.
    info.MenuEntryLink.assign(static_cast<size_t>(m), Text());
    info.MenuEntryTarget.assign(static_cast<size_t>(m), Text());
    info.MenuEntryKind.assign(static_cast<size_t>(m), 0);
    for (size_t i = 0; i < static_cast<size_t>(m); ++i) {
        // A failed read leaves the position unchanged, so the next value is tried at the same
        // bytes and the loop keeps going.
        if (auto v = ReadZeroText(f)) info.MenuEntryLink[i] = *v; else whole = false;
        if (auto v = ReadZeroText(f)) info.MenuEntryTarget[i] = *v; else whole = false;
        if (auto v = ReadInt32(f)) info.MenuEntryKind[i] = *v; else whole = false;
    }
    return whole;
}

}  // namespace

bool MayNameADiskFile(platform::Files& files, const Text& path) {
    if (path.size() >= 4 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') &&
        (path[2] == '.' || path[2] == '?') && (path[3] == '\\' || path[3] == '/'))
        return false;
    bool drive = path.size() >= 2 && path[1] == ':';
    // The colon of a drive letter is skipped: "C:\a.pkg" passes, "C:\a.pkg:s" does not.
    if (platform::FindFirstCharacter(drive ? path.substr(2) : path, ':') != Text::npos) return false;
    for (const Text& part : platform::PathParts(path))
        if (platform::IsDeviceName(part)) return false;
    std::optional<uint32_t> attributes = files.attributes(path);
    // A path without attributes, such as one that does not exist yet, is allowed; only a folder is
    // refused here.
    return !attributes || !(*attributes & platform::AttributeDirectory);
}

LoadResult LoadPackage(platform::Files& files, const Text& path, PackageInfo& info,
                       StartupLook* lookOut,
                       const std::function<void(const StartupLook&)>& afterVisualStyle) {
    platform::OpenResult opened = platform::OpenResult::Ok;
    std::unique_ptr<File> f = files.openRead(path, &opened);
    // openRead reports through opened why it failed, which separates a missing package from one
    // that cannot be opened.
    if (!f) return opened == platform::OpenResult::NotFound ? LoadResult::NotFound
                                                            : LoadResult::CannotOpen;
    auto magic = ReadInt32(*f);
    // The version is read only when the magic could be.
    auto version = magic ? ReadInt32(*f) : std::nullopt;
    // Only versions newer than the installer knows are refused; carriedBy then skips the fields an
    // older version does not hold.
    if (!magic || !version || *magic != formats::package::Magic ||
        *version > formats::package::NewestFormatVersion)
        return LoadResult::BadHeader;
    info.FormatVersion = *version;

    // Every later field keeps its initial value when it cannot be read.
    StartupLook look;
    bool whole = true;
    for (const formats::package::FieldEntry& entry : formats::package::DescriptivePart) {
        if (!entry.carriedBy(info.FormatVersion)) continue;
        bool read = entry.field == Field::MenuEntries
                        ? ReadMenuEntries(*f, info)
                        : ReadInto(*f, entry.encoding, Where(info, look, entry.field));
        // Reading goes on after a failure, so what can still be read reaches the wizard, while
        // whole stays false.
        whole = whole && read;
        // The callback sees the look as read so far; fields after the visual style still hold
        // their initial values.
        if (entry.field == Field::VisualStyle && afterVisualStyle) afterVisualStyle(look);
    }
    info.ProductName = platform::TrimBlanks(info.ProductName);
    info.DefaultFolder = platform::TrimBlanks(info.DefaultFolder);
    // Where the reading stopped. After a failed field this need not be where the payload begins,
    // which DescriptiveWhole tells.
    info.PayloadOffset = f->position();
    info.DescriptiveWhole = whole;
    // The look is handed out only once the whole part is read.
    if (lookOut) *lookOut = look;
    return LoadResult::Loaded;
}

// The size is fixed here and the read position starts where the wrapped file stands; the block
// starts empty, so held() is 0 until the first fill.
ReadAhead::ReadAhead(std::unique_ptr<File> f) : f_(std::move(f)), size_(f_->size()), at_(f_->position()) {}

size_t ReadAhead::held() const {
    // With blockAt_ 65536, a 65536-byte block and at_ 70000, held is 65536 - 4464 = 61072.
    bool inBlock = at_ >= blockAt_ && at_ < blockAt_ + static_cast<int64_t>(block_.size());
    return inBlock ? block_.size() - static_cast<size_t>(at_ - blockAt_) : 0;
}

size_t ReadAhead::read(void* buffer, size_t n) {
    auto* to = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < n) {
        // Bytes held are used first; then a rest of a block or more goes straight into the buffer,
        // and a smaller rest fills a new block.
        if (size_t h = held()) {
            size_t k = std::min(n - done, h);
            std::copy_n(block_.data() + (at_ - blockAt_), k, to + done);
            done += k;
            at_ += static_cast<int64_t>(k);
        } else if (n - done >= BlockBytes) {
            // The wrapped file's own position can differ from at_ after fill or seek, so it is
            // moved before each direct read.
            if (!f_->seek(at_)) break;
            size_t k = f_->read(to + done, n - done);
            if (k == 0) break;
            done += k;
            at_ += static_cast<int64_t>(k);
        } else if (!fill()) {
            break;
        }
    }
    return done;
}

bool ReadAhead::seek(int64_t offset) {
    if (offset < 0) return false;
    // Only the read position moves; the block is kept and serves again if the position falls
    // inside it.
    at_ = offset;
    return true;
}

std::string_view ReadAhead::take(size_t n) {
    // More than a block can never lie in one block.
    if (n == 0 || n > BlockBytes) return {};
    // A new block is read only when none of the bytes are held; with some held but fewer than n,
    // nothing moves and read must get them.
    if (held() == 0 && !fill()) return {};
    if (held() < n) return {};
    std::string_view bytes(block_.data() + (at_ - blockAt_), n);
    at_ += static_cast<int64_t>(n);
    return bytes;
}

bool ReadAhead::fill() {
    block_.resize(BlockBytes);
    blockAt_ = at_;
    size_t got = f_->seek(at_) ? f_->read(block_.data(), BlockBytes) : 0;
    // At the end nothing is read, the block empties and held() stays 0.
    block_.resize(got);
    return got > 0;
}

std::unique_ptr<ReadAhead> OpenPayload(platform::Files& files, const PackageInfo& info) {
    std::unique_ptr<File> f = files.openRead(info.PackagePath);
    // The ReadAhead takes its starting position from the file after this seek.
    if (!f || !f->seek(info.PayloadOffset)) return nullptr;
    return std::make_unique<ReadAhead>(std::move(f));
}

}  // namespace installer
