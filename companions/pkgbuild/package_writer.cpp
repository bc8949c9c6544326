// Writes a package file: header, descriptive part, stored files, folder tree.
#include <limits>
#include <type_traits>

#include "package_model.h"

namespace pkgbuild {

namespace {

// Appends little-endian values to out and, when given a vector, records the offsets where values
// begin and end.
class Writer {
public:
    explicit Writer(std::vector<size_t>* boundaries) : marks(boundaries) {}
    void int32(int32_t v) {
        // Marks on both sides give the four bytes' start and end.
        mark();
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        mark();
    }
    void boolean(bool b) { int32(b ? 1 : 0); }
    // The length is written as int32; PackageProblem reports sizes that would not fit.
    void counted(const std::string& bytes) {
        int32(static_cast<int32_t>(bytes.size()));
        out += bytes;
        mark();
    }
    // Three marks: the text's start, its end before the zero, and after the zero byte.
    void zeroText(const std::string& t) {
        mark();
        out += t;
        mark();
        out.push_back('\0');
        mark();
    }
    std::string out;

private:
    // Notes where a value (or a value's length or zero byte) begins or ends.
    void mark() {
        // A mark equal to the last one is skipped, so two int32s give 0, 4, 8 rather than 0, 4, 4,
        // 8.
        if (marks && (marks->empty() || marks->back() != out.size())) marks->push_back(out.size());
    }
    std::vector<size_t>* marks;
};

bool FitsInt32(size_t n) { return n <= static_cast<size_t>(std::numeric_limits<int32_t>::max()); }

}  // namespace

// Returns a description of the first check that fails, in the order below, or "" when all pass.
std::string PackageProblem(const Package& p) {
    for (const std::string* s : {&p.productName, &p.readmeText, &p.licenseText, &p.backPicture,
                                 &p.promoImage, &p.sideImage, &p.spareImage, &p.defaultFolder})
        if (!FitsInt32(s->size())) return "a text or picture is larger than 2 GiB";
    // A zero byte inside a link or target would end that text early when it is read back.
    for (const MenuEntry& m : p.menuEntries)
        if (m.link.find('\0') != std::string::npos || m.target.find('\0') != std::string::npos)
            return "menu entry \"" + m.link + "\" holds a zero byte, which ends its text";
    for (const StoredFile& f : p.storedFiles) {
        if (!FitsInt32(f.name.size()) || !FitsInt32(f.param.size()) || !FitsInt32(f.content.size()))
            return "stored file \"" + f.name + "\" is larger than 2 GiB";
        // The reader treats only a negative FileSize as outside, so a non-negative one would be
        // read as a content length.
        if (f.outside && f.outsideSize >= 0)
            return "outside file \"" + f.name + "\" needs a negative size";
    }
    for (const TreeEntry& e : p.tree)
        if (!FitsInt32(e.name.size()) || !FitsInt32(e.data.size()))
            return "tree entry \"" + e.name + "\" is larger than 2 GiB";
    return "";
}

std::string WritePackage(const Package& p, std::vector<size_t>* boundaries) {
    // Cleared first so the boundaries describe only this output.
    if (boundaries) boundaries->clear();
    Writer w(boundaries);
    w.int32(p.magic);
    w.int32(p.formatVersion);

    // Uses the same table and carriedBy filter as ReadDescriptive, so fields come in the order the
    // reader expects.
    for (const formats::package::FieldEntry& entry : formats::package::DescriptivePart) {
        if (!entry.carriedBy(p.formatVersion)) continue;
        // Menu entries are written as a count, then link, target and kind for each.
        if (entry.field == formats::package::Field::MenuEntries) {
            w.int32(static_cast<int32_t>(p.menuEntries.size()));
            for (const MenuEntry& m : p.menuEntries) {
                w.zeroText(m.link);
                w.zeroText(m.target);
                w.int32(m.kind);
            }
            continue;
        }
        // The write is chosen by the pointee type: int32 as is, bool as 0 or 1, anything else as
        // counted bytes.
        std::visit(
            [&w](auto* value) {
                using T = std::remove_const_t<std::remove_pointer_t<decltype(value)>>;
                if constexpr (std::is_same_v<T, int32_t>)
                    w.int32(*value);
                else if constexpr (std::is_same_v<T, bool>)
                    w.boolean(*value);
                else
                    w.counted(*value);
            },
            Where(p, entry.field));
    }

    w.int32(static_cast<int32_t>(p.storedFiles.size()));
    for (const StoredFile& f : p.storedFiles) {
        w.int32(f.kind);
        w.counted(f.name);
        w.counted(f.param);
        // An outside file writes only its size and no content, matching ReadStoredFiles.
        if (f.outside) {
            w.int32(f.outsideSize);
        } else {
            w.counted(f.content);
        }
    }

    w.int32(static_cast<int32_t>(p.tree.size()));
    for (const TreeEntry& e : p.tree) {
        w.int32(e.parent);
        w.int32(e.kind);
        w.counted(e.name);
        // Folders get no data, matching ReadTree.
        if (e.kind != formats::package::EntryKindFolder) w.counted(e.data);
    }
    return w.out;
}

}  // namespace pkgbuild
