/*
 * Renders the result of reading a package as an indented text report. DumpPackage prints the
 * header, then the descriptive fields in DescriptivePart order, each formatted by Shown according
 * to its meaning. When the payload offset is known it adds the stored files and the folder tree,
 * and it ends with the warnings and either "Complete" or "NOT READABLE". Only fields listed in
 * fieldsRead get rows, so a read that stopped early shows exactly how far it got. PictureFormat
 * names an image kind from its leading bytes and is also used by Picture.
 */
#include "dump.h"

#include <cstdio>
#include <sstream>

namespace pkgbuild {

namespace {

using formats::package::EntryKindFolder;
using formats::package::Meaning;
using formats::package::MenuKindFolder;

// A text as it stands in the package, control bytes escaped, in quotes.
std::string Quoted(const std::string& t) {
    // Tab, CR, LF and quote get short escapes, and other control bytes and 0x7F get \xHH. Bytes of
    // 0x80 and above pass through unchanged, so 'a' followed by 0x01 becomes "a\x01" in quotes.
    std::string out = "\"";
    for (unsigned char c : t) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '"') out += "\\\"";
        else if (c < 0x20 || c == 0x7F) {
            // Five bytes: backslash, 'x', two hex digits and the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The full stored length is shown, and an embedded zero is reported too: "ab\0c" prints as 4
// bytes, read as the 2 bytes before the zero byte.
std::string TextField(const std::string& t) {
    std::string s = Quoted(t) + " (" + std::to_string(t.size()) + " bytes";
    size_t z = t.find('\0');
    if (z != std::string::npos) s += "; read as the " + std::to_string(z) + " bytes before the zero byte";
    return s + ")";
}

// The lowest byte is printed first: 0x00FF8000 gives "#0080FF (16744448)".
std::string Color(int32_t c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X (%d)", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, c);
    return buf;
}

std::string Picture(const std::string& bytes) {
    if (bytes.empty()) return "none (0 bytes)";
    std::string s = std::to_string(bytes.size()) + " bytes, " + PictureFormat(bytes);
    // Only a bitmap of at least 26 bytes gets a size. The width and height are read as
    // little-endian 32-bit values at offsets 18 and 22, and the absolute value of the height is
    // printed because its sign gives only the row order.
    if (PictureFormat(bytes) == "bitmap" && bytes.size() >= 26) {
        auto i32 = [&](size_t at) {
            uint32_t u = 0;
            for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
            return static_cast<int32_t>(u);
        };
        int32_t height = i32(22);  // negative: top row first
        s += ' ';
        s += std::to_string(i32(18));
        s += " x ";
        s += std::to_string(height < 0 ? -height : height);
    }
    return s;
}

// A field's value as a person reads it.
std::string Shown(Meaning meaning, ConstFieldSlot slot) {
    // The slot points to a bool, to text or to an int32; after the first two are tested, anything
    // else is read as an int32.
    if (auto* flag = std::get_if<const bool*>(&slot)) return **flag ? "1 (on)" : "0 (off)";
    if (auto* bytes = std::get_if<const std::string*>(&slot))
        return meaning == Meaning::Picture ? Picture(**bytes) : TextField(**bytes);
    int32_t n = *std::get<const int32_t*>(slot);
    if (meaning == Meaning::Colour) return Color(n);
    // A negative placement is marked as none, so -1 prints as "-1 (none)".
    if (meaning == Meaning::Placement) return std::to_string(n) + (n < 0 ? " (none)" : "");
    return std::to_string(n);
}

// Only the two named codes get a label; any other value is shown as a file, so 0 prints as "0
// (file)".
std::string Kind(int32_t k) {
    if (k == KindMainProgram) return "2 (main program)";
    if (k == KindComponent) return "6 (component)";
    return std::to_string(k) + " (file)";
}

}  // namespace

std::string PictureFormat(const std::string& b) {
    // compare limits the length to what b holds, so a b shorter than the signature never matches.
    auto starts = [&](const std::string& p) { return b.compare(0, p.size(), p) == 0; };
    if (starts("BM")) return "bitmap";
    if (starts("\xFF\xD8")) return "JPEG";
    // These signatures contain zero bytes, so they are built with an explicit length of 4; a plain
    // literal would end at the first zero.
    if (starts(std::string("\0\0\1\0", 4))) return "icon";
    if (starts(std::string("\0\0\2\0", 4))) return "cursor";
    if (starts("GIF8")) return "GIF";
    // PCX is recognised by its first byte alone, so it is tested after the longer signatures.
    if (!b.empty() && static_cast<unsigned char>(b[0]) == 0x0A) return "PCX";
    return "unknown";
}

std::string DumpPackage(const ReadOutcome& r, size_t fileSize) {
    const Package& p = r.package;
    std::ostringstream o;
    // Prints a row only for a field that reading reached, with the value aligned at column 22.
    auto row = [&](const char* name, const std::string& v) {
        if (r.fieldsRead.count(name)) o << "  " << name << std::string(20 - std::string(name).size(), ' ') << v << "\n";
    };
    o << "Package of " << fileSize << " bytes\n";
    o << "Header\n";
    char magic[32];
    std::snprintf(magic, sizeof magic, "%d (0x%08X)", p.magic, static_cast<uint32_t>(p.magic));
    row("Magic", magic);
    row("FormatVersion", std::to_string(p.formatVersion));
    if (r.headerAccepted) {
        o << "Descriptive part\n";
        // A field the version does not carry is named once reading got that
        // far: when the last field before it that the version carries was
        // read.
        bool reached = true;
        for (const formats::package::FieldEntry& entry : formats::package::DescriptivePart) {
            if (!entry.carriedBy(p.formatVersion)) {
                if (reached)
                    o << "  " << entry.name << std::string(20 - std::string(entry.name).size(), ' ')
                      << "not in FormatVersion " << p.formatVersion << "\n";
                continue;
            }
            // Each field the version carries updates reached, so any fields after it that the
            // version lacks are printed only if this field was read.
            reached = r.fieldsRead.count(entry.name) > 0;
            // The menu row shows the count, followed by one line per entry numbered from 1.
            if (entry.field == formats::package::Field::MenuEntries) {
                if (!reached) continue;
                row(entry.name, std::to_string(p.menuEntries.size()));
                for (size_t i = 0; i < p.menuEntries.size(); ++i) {
                    const MenuEntry& m = p.menuEntries[i];
                    o << "    #" << i + 1 << " " << (m.kind == MenuKindFolder ? "folder  " : "shortcut")
                      << " link " << Quoted(m.link) << " target " << Quoted(m.target) << " kind " << m.kind << "\n";
                }
                continue;
            }
            row(entry.name, Shown(entry.meaning, Where(p, entry.field)));
        }
    }
    // A negative offset means reading never got to the payload, so the files and the tree are left
    // out.
    if (r.payloadOffset >= 0) {
        o << "PayloadOffset " << r.payloadOffset << "\n";
        o << "Stored files: " << p.storedFiles.size() << "\n";
        for (size_t i = 0; i < p.storedFiles.size(); ++i) {
            const StoredFile& f = p.storedFiles[i];
            o << "  #" << i + 1 << " kind " << Kind(f.kind) << " name " << Quoted(f.name) << " param "
              << Quoted(f.param);
            // A file kept outside the package has no content here, so its size comes from
            // outsideSize.
            if (f.outside) o << " size " << f.outsideSize << " (outside: copied from the installer's current folder)\n";
            else o << " size " << f.content.size() << "\n";
        }
        // The tree heading appears after a complete read even with zero entries, and after a
        // partial read only if some entries were read.
        if (r.complete || !p.tree.empty()) o << "Folder tree: " << p.tree.size() << " entries\n";
        for (size_t i = 0; i < p.tree.size(); ++i) {
            const TreeEntry& e = p.tree[i];
            // TreePath takes a 1-based index; an empty result is shown as having no valid path.
            std::string path = TreePath(p.tree, i + 1);
            o << "  #" << i + 1 << " parent " << e.parent << " " << (e.kind == EntryKindFolder ? "folder" : "file  ") << " "
              << Quoted(e.name);
            if (e.kind != EntryKindFolder) o << " " << e.data.size() << " bytes";
            o << " -> " << (path.empty() ? "(no valid path)" : Quoted(path)) << "\n";
        }
    }
    for (const std::string& w : r.warnings) o << "Warning: " << w << "\n";
    if (r.complete) {
        o << "Complete";
        if (r.trailingBytes > 0) o << "; " << r.trailingBytes << " bytes after the folder tree are ignored";
        o << "\n";
    } else {
        o << "NOT READABLE: " << r.problem << "\n";
    }
    return o.str();
}

}  // namespace pkgbuild
