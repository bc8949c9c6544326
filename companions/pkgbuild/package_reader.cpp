// The strict package reader used by dump and by the tests.
#include "package_reader.h"

#include <optional>
#include <set>

namespace pkgbuild {

namespace {

// Thrown to end a read; ReadPackage puts its text into ReadOutcome::problem.
struct Stop {
    std::string why;
};

// Reads little-endian values from a borrowed byte string, which must outlive the cursor because
// bytes_ is a reference. It advances pos_ only after a value was read whole, and it collects
// warnings and the names of the fields read.
class Cursor {
public:
    explicit Cursor(const std::string& b) : bytes_(b) {}

    int32_t int32(const std::string& field) {
        // need throws before pos_ moves, so a Stop leaves the position at the field's start.
        need(pos_, 4, field);
        int32_t v = at(pos_);
        pos_ += 4;
        read.insert(field);
        return v;
    }
    bool boolean(const std::string& field) {
        size_t at = pos_;
        // The offset is saved before int32 advances, so the warning names where the value starts.
        int32_t v = int32(field);
        if (v != 0 && v != 1)
            warn(field + " at offset " + std::to_string(at) + " is " + std::to_string(v) +
                 ", neither 0 nor 1 (the installer reads it as true)");
        return v != 0;
    }
    // A CountedText or ByteBlock: read whole, or the position stays.
    std::string counted(const std::string& field) {
        size_t at = pos_;
        need(at, 4, field);
        // this-> is needed because the local at hides the member function.
        int32_t n = this->at(at);
        if (n < 0)
            throw Stop{field + " at offset " + std::to_string(at) + " has the negative length " +
                       std::to_string(n) + "; the package is malformed"};
        // The check covers the 4-byte length as well: at = 10 and n = 5 need 9 bytes from offset
        // 10.
        need(at, 4 + static_cast<size_t>(n), field);
        std::string s = bytes_.substr(at + 4, static_cast<size_t>(n));
        // pos_ moves only after both checks pass, so the position stays put when either one
        // throws.
        pos_ = at + 4 + static_cast<size_t>(n);
        read.insert(field);
        return s;
    }
    // A run of exactly n bytes after its own length field.
    std::string raw(size_t n, const std::string& field) {
        need(pos_, n, field);
        std::string s = bytes_.substr(pos_, n);
        pos_ += n;
        read.insert(field);
        return s;
    }
    std::string zeroText(const std::string& field) {
        // The search starts at pos_; the text is empty when the next byte is zero.
        size_t z = bytes_.find('\0', pos_);
        if (z == std::string::npos)
            throw Stop{"the package ends at offset " + std::to_string(bytes_.size()) + " inside " + field +
                       " (started at offset " + std::to_string(pos_) + ", no closing zero byte)"};
        std::string s = bytes_.substr(pos_, z - pos_);
        // The zero byte is skipped. The field is not added to read, so menu entry links and
        // targets never show in fieldsRead.
        pos_ = z + 1;
        return s;
    }
    size_t position() const { return pos_; }
    // Every advance is checked against the size first, so pos_ never passes bytes_.size() and this
    // never wraps.
    size_t left() const { return bytes_.size() - pos_; }
    std::vector<std::string> warnings;
    std::set<std::string> read;  // names of the fields read whole
    void warn(const std::string& w) { warnings.push_back(w); }

private:
    int32_t at(size_t offset) const {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[offset + i])) << (8 * i);
        return static_cast<int32_t>(u);
    }
    void need(size_t from, size_t n, const std::string& field) const {
        // Callers pass from no greater than the size, so left cannot wrap.
        size_t left = bytes_.size() - from;
        if (left < n)
            throw Stop{"the package ends at offset " + std::to_string(bytes_.size()) + " inside " + field +
                       " (started at offset " + std::to_string(from) + ", needs " + std::to_string(n) +
                       " bytes, " + std::to_string(left) + " left)"};
    }
    const std::string& bytes_;
    size_t pos_ = 0;
};

// A count, then that many records; read(i, label) reads record i, whose
// fields are named after label ("stored file 3").
template <class Read>
void Records(Cursor& c, const std::string& countName, const char* record, Read read) {
    int32_t n = c.int32(countName);
    // Records are numbered from 1; a zero or negative count reads none.
    for (int32_t i = 1; i <= n; ++i) read(i, record + (" " + std::to_string(i)));
}

void ReadMenuEntries(Cursor& c, Package& p, const char* countName) {
    Records(c, countName, "menu entry", [&](int32_t, const std::string& n) {
        MenuEntry e;
        e.link = c.zeroText(n + " MenuEntryLink");
        e.target = c.zeroText(n + " MenuEntryTarget");
        e.kind = c.int32(n + " MenuEntryKind");
        p.menuEntries.push_back(e);
    });
}

void ReadDescriptive(Cursor& c, Package& p) {
    using formats::package::Encoding;
    // Fields are read in table order, skipping those this FormatVersion does not carry, so the
    // read matches what WritePackage writes for the same version.
    for (const formats::package::FieldEntry& entry : formats::package::DescriptivePart) {
        if (!entry.carriedBy(p.formatVersion)) continue;
        switch (entry.encoding) {
            case Encoding::MenuEntryList: ReadMenuEntries(c, p, entry.name); break;
            // Where gives a pointer into p; the encoding picks which pointer type is taken from
            // it.
            case Encoding::Int32: *std::get<int32_t*>(Where(p, entry.field)) = c.int32(entry.name); break;
            case Encoding::Bool: *std::get<bool*>(Where(p, entry.field)) = c.boolean(entry.name); break;
            case Encoding::CountedText:
            case Encoding::ByteBlock: *std::get<std::string*>(Where(p, entry.field)) = c.counted(entry.name); break;
        }
    }
}

void ReadStoredFiles(Cursor& c, Package& p) {
    Records(c, "StoredFileCount", "stored file", [&](int32_t, const std::string& r) {
        StoredFile f;
        f.kind = c.int32(r + " FileKind");
        f.name = c.counted(r + " FileName");
        f.param = c.counted(r + " FileParam");
        int32_t size = c.int32(r + " FileSize");
        // A negative FileSize marks a file kept outside the package: no content follows, and the
        // size is kept as read.
        if (size < 0) {
            f.outside = true;
            f.outsideSize = size;
        } else {
            f.content = c.raw(static_cast<size_t>(size), r + " content");
        }
        if (f.name.empty()) c.warn(r + " has an empty FileName");
        p.storedFiles.push_back(std::move(f));
    });
}

void ReadTree(Cursor& c, Package& p) {
    Records(c, "TreeEntryCount", "tree entry", [&](int32_t i, const std::string& r) {
        TreeEntry e;
        e.parent = c.int32(r + " ParentIndex");
        e.kind = c.int32(r + " EntryKind");
        e.name = c.counted(r + " EntryName");
        // Folders carry no EntryData, so their record ends after the name.
        if (e.kind != formats::package::EntryKindFolder) e.data = c.counted(r + " EntryData");
        // ParentIndex 0 is the root; otherwise it is 1-based and must name an earlier entry, so
        // entry 3 may have 0, 1 or 2. Bad parents only warn, and the entry is kept.
        if (e.parent < 0 || e.parent >= i)
            c.warn(r + " has ParentIndex " + std::to_string(e.parent) + ", which names no earlier entry");
        else if (e.parent > 0 && p.tree[static_cast<size_t>(e.parent - 1)].kind != formats::package::EntryKindFolder)
            c.warn(r + " has ParentIndex " + std::to_string(e.parent) + ", which names a file, not a folder");
        p.tree.push_back(std::move(e));
    });
}

}  // namespace

ReadOutcome ReadPackage(const std::string& bytes) {
    ReadOutcome out;
    Cursor c(bytes);
    try {
        // Both header values are read before either is checked, so a rejected file still reports
        // them.
        out.package.magic = c.int32("Magic");
        out.package.formatVersion = c.int32("FormatVersion");
        if (out.package.magic != PackageMagic)
            throw Stop{"Magic is " + std::to_string(out.package.magic) + ", not " + std::to_string(PackageMagic) +
                       "; this is not a package"};
        if (out.package.formatVersion > NewestFormatVersion)
            throw Stop{"FormatVersion is " + std::to_string(out.package.formatVersion) + ", above " +
                       std::to_string(NewestFormatVersion) + "; the installer refuses this package"};
        // Set once the header passes, so a later Stop still shows the header was accepted.
        out.headerAccepted = true;
        ReadDescriptive(c, out.package);
        // The offset where the stored files start, right after the descriptive part.
        out.payloadOffset = static_cast<int64_t>(c.position());
        ReadStoredFiles(c, out.package);
        ReadTree(c, out.package);
        out.complete = true;
        // Bytes after the tree; CheckTrailer inspects them for a cut trailer.
        out.trailingBytes = static_cast<int64_t>(c.left());
    } catch (const Stop& s) {
        out.problem = s.why;
    }
    // Warnings and field names gathered before a Stop are kept either way.
    out.warnings = std::move(c.warnings);
    out.fieldsRead = std::move(c.read);
    return out;
}

// Builds a backslash path by walking parents toward the root, e.g. A(0), B(1), C(2) at i = 3 gives
// "A\B\C". An index out of range, or a parent that is not strictly earlier, gives "". Requiring
// strictly earlier parents also ensures the loop ends.
std::string TreePath(const std::vector<TreeEntry>& tree, size_t i) {
    if (i == 0 || i > tree.size()) return "";
    std::string path = tree[i - 1].name;
    size_t at = i;
    for (int32_t p = tree[i - 1].parent; p != 0;) {
        if (p < 0 || static_cast<size_t>(p) >= at) return "";
        at = static_cast<size_t>(p);
        path = tree[at - 1].name + "\\" + path;
        p = tree[at - 1].parent;
    }
    return path;
}

}  // namespace pkgbuild
