// Turns a manifest into a package description, line by line.
#include "manifest.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "bitmap.h"
#include "formats/package_names.h"
#include "formats/uninstall_record.h"
#include "manifest_values.h"

namespace pkgbuild {

// Why the installer would refuse a name, for a manifest's message.
std::string NameFaultMessage(const std::string& name, formats::names::Fault fault);

namespace {

namespace fs = std::filesystem;
using formats::package::MenuKindFolder;
using formats::package::EntryKindFile;
using formats::package::EntryKindFolder;
using formats::package::KindPlainFile;
using formats::package::MenuKindShortcut;

// Returns the text after the last slash or backslash, so either separator counts. For example,
// "docs\\a.txt" gives "a.txt". A path with no separator comes back whole, and a path ending in a
// separator gives an empty string.
std::string LastLocalPart(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A fault of None returns quietly, so a caller can pass any name check's result straight through.
// Any other fault becomes a ValueError carrying the message NameFaultMessage builds.
void ThrowNameFault(const std::string& name, formats::names::Fault fault) {
    if (fault != formats::names::Fault::None) throw ValueError{NameFaultMessage(name, fault)};
}

// Holds the state of one manifest while it is read: the current line and section, the keys already
// given, the tree's folder and file indexes, and the result being built. run moves the result out,
// so each Parser serves one run.
class Parser {
public:
    Parser(fs::path base, std::string name) : base_(std::move(base)), name_(std::move(name)) {}

    // Each line is parsed on its own, and a ValueError from any line becomes an error tagged with
    // that line's number. Parsing then goes on, so one run reports every bad line rather than only
    // the first. finish runs after the last line for the checks that need the whole manifest.
    ManifestResult run(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            // Counts every line, blanks and comments included, starting at 1. It is raised before
            // parsing so that error and warn name the line being read.
            ++line_;
            try {
                parseLine(raw);
            } catch (const ValueError& e) {
                error(e.message);
            }
        }
        finish();
        return std::move(out_);
    }

private:
    // Messages take the form "name:line: message", built from the display name and whatever line_
    // holds at the time of the call.
    void error(const std::string& m) { out_.errors.push_back(name_ + ":" + std::to_string(line_) + ": " + m); }
    void warn(const std::string& m) { out_.warnings.push_back(name_ + ":" + std::to_string(line_) + ": " + m); }

    // Comments are recognised only at the start of the trimmed line, so a '#' after a value stays
    // part of that value.
    void parseLine(const std::string& raw) {
        std::string t = Trim(raw);
        if (t.empty() || t[0] == '#' || t[0] == ';') return;
        if (t[0] == '[') {
            if (t.back() != ']') throw ValueError{"a section line is [name]"};
            // Section names ignore case and inner blanks: "[ Package ]" selects "package".
            section_ = Lower(Trim(t.substr(1, t.size() - 2)));
            if (section_ != "package" && section_ != "menu" && section_ != "files" && section_ != "tree") {
                std::string s = section_;
                // The marker "?" makes the key lines of an unknown section be skipped, so the
                // section is reported once, at its own line, and not again for every key in it.
                section_ = "?";
                throw ValueError{"unknown section [" + s + "] (known: [package] [menu] [files] [tree])"};
            }
            return;
        }
        // Only the first '=' splits the line, so a value may itself hold '='. The key is
        // lower-cased so any spelling matches the lower-case tables, while the value keeps its own
        // case and spacing.
        size_t eq = t.find('=');
        if (eq == std::string::npos) throw ValueError{"expected key = value, found \"" + t + "\""};
        std::string key = Lower(Trim(t.substr(0, eq)));
        std::string value = t.substr(eq + 1);
        if (section_.empty()) throw ValueError{"\"" + key + "\" stands before the first section"};
        if (section_ == "?") return;  // reported once at the section line
        if (section_ == "package") packageLine(key, value);
        if (section_ == "menu") menuLine(key, value);
        if (section_ == "files") filesLine(key, value);
        if (section_ == "tree") treeLine(key, value);
    }

    // --- [package] ----------------------------------------------------------

    void once(const std::string& field) {
        // seen_ holds every key already given and throws on the second one. The readme and licence
        // pairs each share one name here, so giving both ReadmeText and ReadmeFile counts as
        // giving the readme twice. finish looks up "productname" in the same set.
        if (!seen_.insert(field).second) throw ValueError{field + " is given twice"};
    }

    // The value is stored even when it holds a zero byte; only a warning is added.
    void text(const std::string& field, std::string& into, const std::string& bytes) {
        into = bytes;
        if (bytes.find('\0') != std::string::npos)
            warn(field + " holds a zero byte; the installer shows only the bytes before it");
    }

    void packageLine(const std::string& key, const std::string& value) {
        Package& p = out_.package;
        // Tables of member pointers let one lookup per kind of value find the field to set. They
        // are built once, on first use, and shared by every Parser.
        static const std::map<std::string, bool Package::*> switches = {
            {"gradienton", &Package::gradientOn},         {"backpictureon", &Package::backPictureOn},
            {"backcoloron", &Package::backColorOn},       {"captionon", &Package::captionOn},
            {"wizardonly", &Package::wizardOnly},         {"visualstyleon", &Package::visualStyleOn},
            {"programshortcuton", &Package::programShortcutOn},
            {"underprogramfiles", &Package::underProgramFiles},
            {"uninstalleron", &Package::uninstallerOn},   {"menushortcutson", &Package::menuShortcutsOn},
            {"desktopshortcuton", &Package::desktopShortcutOn}, {"runafteron", &Package::runAfterOn},
        };
        static const std::map<std::string, int32_t Package::*> numbers = {
            {"gradientstyle", &Package::gradientStyle},
            {"promoplacement", &Package::promoPlacement},
            {"visualstyle", &Package::visualStyle},
        };
        static const std::map<std::string, int32_t Package::*> colors = {
            {"gradientcolor1", &Package::gradientColor1},
            {"gradientcolor2", &Package::gradientColor2},
            {"gradientcolor3", &Package::gradientColor3},
            {"backcolor", &Package::backColor},
        };
        static const std::map<std::string, std::string Package::*> pictures = {
            {"backpicture", &Package::backPicture}, {"promoimage", &Package::promoImage},
            {"sideimage", &Package::sideImage},     {"spareimage", &Package::spareImage},
        };
        if (auto s = switches.find(key); s != switches.end()) {
            once(key);
            p.*(s->second) = ReadSwitch(value);
            // The line is kept only when the switch is turned on. finish needs it to blame this
            // line if FormatVersion turns out to be below 4, which it can only know once the whole
            // manifest is read.
            if (key == "programshortcuton" && p.programShortcutOn) programShortcutLine_ = line_;
        } else if (auto n = numbers.find(key); n != numbers.end()) {
            once(key);
            p.*(n->second) = ReadInt(value);
        } else if (auto c = colors.find(key); c != colors.end()) {
            once(key);
            p.*(c->second) = ReadColor(value);
        } else if (auto pic = pictures.find(key); pic != pictures.end()) {
            once(key);
            p.*(pic->second) = picture(value);
        } else if (key == "formatversion") {
            once(key);
            p.formatVersion = ReadInt(value);
            // Only the upper bound is checked here. The lower bounds that menu entries and
            // ProgramShortcutOn need are checked in finish, because FormatVersion may come after
            // those lines.
            if (p.formatVersion > NewestFormatVersion)
                throw ValueError{"FormatVersion " + std::to_string(p.formatVersion) +
                                 " is above 4; the installer refuses such a package"};
        } else if (key == "productname") {
            once(key);
            text("ProductName", p.productName, Unquote(value));
            if (Trim(p.productName).empty()) throw ValueError{"ProductName is empty"};
        } else if (key == "defaultfolder") {
            once(key);
            text("DefaultFolder", p.defaultFolder, Unquote(value));
        } else if (key == "readmetext" || key == "readmefile") {
            once("the readme (ReadmeText or ReadmeFile)");
            // A ReadmeFile value names a file whose bytes become the text; that file is recorded
            // among the inputs by source.
            text("the readme", p.readmeText, key == "readmetext" ? Unquote(value) : source(Unquote(value)));
        } else if (key == "licensetext" || key == "licensefile") {
            once("the licence (LicenseText or LicenseFile)");
            text("the licence", p.licenseText, key == "licensetext" ? Unquote(value) : source(Unquote(value)));
        } else {
            throw ValueError{"unknown key \"" + key + "\" in [package]"};
        }
    }

    // A picture: empty or "none", "gradient W H #RRGGBB #RRGGBB", or a file.
    std::string picture(const std::string& value) {
        std::string v = Unquote(value);
        if (v.empty() || Lower(v) == "none") return "";
        std::istringstream words(v);
        std::string first;
        words >> first;
        if (Lower(first) != "gradient") return source(v);
        std::string w, h, top, bottom, extra;
        words >> w >> h >> top >> bottom;
        // Exactly four words must follow "gradient": an empty bottom colour means fewer were
        // given, and a successful read of extra means more were.
        if (bottom.empty() || (words >> extra))
            throw ValueError{"a generated picture is: gradient WIDTH HEIGHT #RRGGBB #RRGGBB"};
        int32_t width = ReadInt(w), height = ReadInt(h);
        if (width < 1 || width > 4096 || height < 1 || height > 4096)
            throw ValueError{"a generated picture is 1 to 4096 pixels wide and high"};
        // The colour must start with '#'. The three low bytes of ReadColor's value, lowest first,
        // become the Rgb's three parts in order; for example, 0x00332211 gives {0x11, 0x22, 0x33}.
        auto rgb = [](const std::string& c) {
            if (c.empty() || c[0] != '#') throw ValueError{"a colour is #RRGGBB, found \"" + c + "\""};
            int32_t v = ReadColor(c);
            return Rgb{static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                       static_cast<uint8_t>((v >> 16) & 0xFF)};
        };
        return GradientBitmap(width, height, rgb(top), rgb(bottom));
    }

    // A relative path is taken from base_, the folder the manifest's paths start from; an absolute
    // path is kept as it is.
    fs::path local(const std::string& path) const {
        fs::path p(path);
        return p.is_absolute() ? p : base_ / p;
    }

    std::string source(const std::string& path) {
        if (path.empty()) throw ValueError{"a source file is needed"};
        return readLocal(local(path), path);
    }

    // Every file read for the package is recorded in inputs, so OutputProblem can refuse an output
    // that would overwrite one of them. A file is recorded only after ReadSourceFile has returned,
    // because a failed read throws first.
    std::string readLocal(const fs::path& p, const std::string& path) {
        std::string bytes = ReadSourceFile(p, path);
        out_.inputs.push_back(p);
        return bytes;
    }

    // A name the installer would refuse is not written (the rule both
    // follow). relativeLength: the path's length below the installation
    // folder, in characters.
    static void checkStoredName(const std::string& name) {
        ThrowNameFault(name, formats::names::StoredFileNameFault(name));
    }
    // The fault check gets the entry's last part as its name, the index of its parent, and the
    // character count of the whole joined path, so a deep path can be refused for its length.
    static void checkTreeName(const std::vector<std::string>& parts, int32_t parent, bool isFolder) {
        std::string path = JoinPackagePath(parts);
        ThrowNameFault(path, formats::names::TreeEntryNameFault(parts.back(), parent, isFolder,
                                                                formats::names::CharacterCount(path)));
    }

    // --- [menu] -------------------------------------------------------------

    void menuLine(const std::string& key, const std::string& value) {
        // Each menu line makes exactly one entry. Names are rebuilt through PackagePathParts and
        // JoinPackagePath, except for the raw form "entry".
        std::vector<std::string> f = SplitFields(value);
        MenuEntry e;
        if (key == "folder") {
            if (f.size() > 2) throw ValueError{"a menu folder is: folder = LINK [| TARGET]"};
            e.link = JoinPackagePath(PackagePathParts(f[0]));
            // A folder given without a target uses its own link as the target.
            e.target = f.size() > 1 ? JoinPackagePath(PackagePathParts(f[1])) : e.link;
            e.kind = MenuKindFolder;
        } else if (key == "shortcut") {
            if (f.size() != 2) throw ValueError{"a menu shortcut is: shortcut = LINK | TARGET"};
            e.link = JoinPackagePath(PackagePathParts(f[0]));
            e.target = JoinPackagePath(PackagePathParts(f[1]));
            e.kind = MenuKindShortcut;
        } else if (key == "uninstall-link") {
            if (f.size() != 1) throw ValueError{"an uninstall link is: uninstall-link = FOLDER"};
            // The link is the named folder with UninstallMarker appended, and the target is
            // UninstallerName. Whether the installer takes this link depends on UninstallerOn,
            // which finish checks.
            e.link = JoinPackagePath(PackagePathParts(f[0])) + "\\" + formats::names::UninstallMarker;
            e.target = formats::record::UninstallerName;
            e.kind = MenuKindShortcut;
        } else if (key == "entry") {
            // Link and target are stored exactly as given, and the kind may be any integer, so the
            // installer's own handling decides what the entry means.
            if (f.size() != 3) throw ValueError{"a raw menu entry is: entry = LINK | TARGET | KIND"};
            e.link = f[0];
            e.target = f[1];
            e.kind = ReadInt(f[2]);
        } else {
            throw ValueError{"unknown menu line \"" + key + "\" (known: folder, shortcut, uninstall-link, entry)"};
        }
        if (e.link.find('\0') != std::string::npos || e.target.find('\0') != std::string::npos)
            throw ValueError{"a menu entry cannot hold a zero byte"};
        // firstMenuLine_ lets finish blame the first menu line when FormatVersion is too low.
        // menuLines_ grows in step with menuEntries, so index i of one matches index i of the
        // other.
        if (firstMenuLine_ == 0) firstMenuLine_ = line_;
        menuLines_.push_back(line_);
        out_.package.menuEntries.push_back(e);
    }

    // --- [files] ------------------------------------------------------------

    void filesLine(const std::string& key, const std::string& value) {
        // The key's words are an optional "outside" followed by exactly one kind word. The key is
        // already lower-cased, so "Outside Main" also matches.
        std::istringstream words(key);
        std::string word;
        std::vector<std::string> w;
        while (words >> word) w.push_back(word);
        StoredFile file;
        size_t at = 0;
        if (at < w.size() && w[at] == "outside") {
            file.outside = true;
            ++at;
        }
        if (at < w.size() && w[at] == "main") {
            file.kind = KindMainProgram;
            ++at;
        } else if (at < w.size() && w[at] == "component") {
            file.kind = KindComponent;
            ++at;
        } else if (at < w.size() && w[at] == "file") {
            file.kind = KindPlainFile;
            ++at;
        } else if (at + 1 < w.size() && w[at] == "kind") {
            file.kind = ReadInt(w[at + 1]);
            at += 2;
        } else {
            // No kind word was found; setting at past the end makes the check below fail, so a
            // kind is required.
            at = w.size() + 1;
        }
        // For example, "outside main" leaves at at 2, equal to the word count, and passes; "main
        // extra" leaves at at 1 against 2 words and is refused.
        if (at != w.size())
            throw ValueError{"unknown file line \"" + key +
                             "\" (known: [outside] main, component, file, kind N)"};

        std::vector<std::string> f = SplitFields(value);
        // An outside file has no content in the package, so its first field is already the
        // installed name. A stored file's first field is its source, whose bytes are read into
        // content.
        if (file.outside) {
            if (f.size() > 2) throw ValueError{"an outside file is: outside ... = NAME [| PARAM]"};
            file.name = JoinPackagePath(PackagePathParts(f[0]));
            if (f.size() > 1) file.param = f[1];
        } else {
            if (f.size() > 3) throw ValueError{"a stored file is: ... = SOURCE [| NAME [| PARAM]]"};
            // With no name, or an empty one, the source's last part is used: "docs/a.txt" is
            // installed as "a.txt".
            std::string name = f.size() > 1 && !f[1].empty() ? f[1] : LastLocalPart(f[0]);
            file.content = source(f[0]);
            file.name = JoinPackagePath(PackagePathParts(name));
            if (f.size() > 2) file.param = f[2];
        }
        checkStoredName(file.name);
        // The file is still kept; only a warning is added.
        if (file.kind == KindComponent && file.param.empty())
            warn("component \"" + file.name + "\" has no parameter; it is copied but not registered");
        out_.package.storedFiles.push_back(std::move(file));
    }

    // --- [tree] -------------------------------------------------------------

    void treeLine(const std::string& key, const std::string& value) {
        std::vector<std::string> f = SplitFields(value);
        if (key == "folder") {
            if (f.size() != 1) throw ValueError{"a tree folder is: folder = PATH"};
            treeFolder(PackagePathParts(f[0]));
        } else if (key == "file") {
            if (f.size() > 2) throw ValueError{"a tree file is: file = SOURCE [| PATH]"};
            // The same default as for stored files: with no path, the source's last part is used.
            std::string path = f.size() > 1 && !f[1].empty() ? f[1] : LastLocalPart(f[0]);
            treeFile(PackagePathParts(path), source(f[0]));
        } else if (key == "pack") {
            if (f.size() > 2) throw ValueError{"a packed folder is: pack = SOURCE [| PATH]"};
            fs::path dir = local(f[0]);
            std::error_code ec;
            // With an error_code, is_directory returns false instead of throwing, so a missing
            // folder and an unreadable one get the same message.
            if (!fs::is_directory(dir, ec)) throw ValueError{"\"" + f[0] + "\" is not a folder"};
            // With no path given, the folder's own name is used. "docs/" normalises to a path
            // whose filename is empty, so the next line takes the parent's name and yields "docs".
            std::string path = f.size() > 1 && !f[1].empty() ? f[1] : dir.lexically_normal().filename().string();
            if (path.empty()) path = dir.lexically_normal().parent_path().filename().string();
            std::vector<std::string> parts;
            // A path of "." leaves parts empty, so no folder entry is made and the folder's
            // content is packed straight below the installation folder.
            if (path != ".") parts = PackagePathParts(path);
            if (!parts.empty()) treeFolder(parts);
            pack(dir, parts);
        } else {
            throw ValueError{"unknown tree line \"" + key + "\" (known: folder, file, pack)"};
        }
    }

    // Index of the folder entry at parts, made (with its parents) when missing.
    int32_t treeFolder(const std::vector<std::string>& parts) {
        int32_t parent = 0;
        std::vector<std::string> prefix;
        for (const std::string& part : parts) {
            prefix.push_back(part);
            std::string key = Lower(JoinPackagePath(prefix));
            // A part that is already a file in the tree cannot also serve as a folder.
            if (treeFiles_.count(key)) throw ValueError{"\"" + JoinPackagePath(prefix) + "\" is a file in the tree"};
            auto it = treeFolders_.find(key);
            if (it == treeFolders_.end()) {
                checkTreeName(prefix, parent, true);
                out_.package.tree.push_back(TreeEntry{parent, EntryKindFolder, part, ""});
                // The index kept is the tree's size after the push, which is the 1-based number
                // that a TreeEntry's parent refers to.
                it = treeFolders_.emplace(key, static_cast<int32_t>(out_.package.tree.size())).first;
            }
            parent = it->second;
        }
        return parent;
    }

    // Duplicates are caught without regard to case, against both files and folders. The parent
    // folders are made first, so the file's entry always follows them and its parent index is
    // known when the name is checked.
    void treeFile(const std::vector<std::string>& parts, std::string data) {
        std::string key = Lower(JoinPackagePath(parts));
        if (treeFiles_.count(key) || treeFolders_.count(key))
            throw ValueError{"\"" + JoinPackagePath(parts) + "\" is in the tree already"};
        std::vector<std::string> folder(parts.begin(), parts.end() - 1);
        int32_t parent = treeFolder(folder);
        checkTreeName(parts, parent, false);
        out_.package.tree.push_back(TreeEntry{parent, EntryKindFile, parts.back(), std::move(data)});
        treeFiles_.insert(key);
    }

    // Packs a local folder below the tree folder at parts, names sorted.
    void pack(const fs::path& dir, const std::vector<std::string>& parts) {
        std::vector<fs::path> entries;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) entries.push_back(e.path());
        if (ec) throw ValueError{"cannot list \"" + dir.string() + "\""};
        std::sort(entries.begin(), entries.end());
        for (const fs::path& e : entries) {
            std::vector<std::string> child = parts;
            child.push_back(e.filename().string());
            if (fs::is_directory(e, ec)) {
                treeFolder(child);
                pack(e, child);
            } else if (fs::is_regular_file(e, ec)) {
                // The file is read by its full local path, so it is recorded among the inputs and
                // named that way in messages.
                treeFile(child, readLocal(e, e.string()));
            } else {
                throw ValueError{"\"" + e.string() + "\" is neither a file nor a folder"};
            }
        }
    }

    // --- checks that need the whole manifest ---------------------------------

    void finish() {
        // Problems found here are added directly rather than thrown. line_ is set to a remembered
        // line before each call to error so the message points at the line that caused it.
        const Package& p = out_.package;
        if (!seen_.count("productname")) {
            out_.errors.push_back(name_ + ": ProductName is missing from [package]");
        }
        // FormatVersion defaults to the newest version, so these checks only fire when the
        // manifest names an older one.
        if (p.formatVersion < 3 && firstMenuLine_ > 0) {
            line_ = firstMenuLine_;
            error("menu entries need FormatVersion 3 or later (FormatVersion is " +
                  std::to_string(p.formatVersion) + ")");
        }
        if (p.formatVersion < 4 && programShortcutLine_ > 0) {
            line_ = programShortcutLine_;
            error("ProgramShortcutOn needs FormatVersion 4 (FormatVersion is " + std::to_string(p.formatVersion) +
                  ")");
        }
        // Whether a link is the uninstall marker depends on UninstallerOn.
        for (size_t i = 0; i < p.menuEntries.size(); ++i) {
            const MenuEntry& e = p.menuEntries[i];
            std::string refused;
            formats::names::Fault fault =
                formats::names::MenuEntryFault(e.link, e.target, e.kind == MenuKindFolder, p.uninstallerOn, refused);
            line_ = menuLines_[i];
            if (fault != formats::names::Fault::None) error(NameFaultMessage(refused, fault));
        }
        // Checks that each value fits its field in the package file; the result carries no line
        // number.
        std::string problem = PackageProblem(p);
        if (!problem.empty()) out_.errors.push_back(name_ + ": " + problem);
    }

    fs::path base_;
    std::string name_;
    ManifestResult out_;
    int line_ = 0;
    std::string section_;
    // Lower-case keys already given, plus the two shared names for the readme and the licence.
    std::set<std::string> seen_;
    int firstMenuLine_ = 0;
    int programShortcutLine_ = 0;
    std::vector<int> menuLines_;  // the line of each menu entry
    std::map<std::string, int32_t> treeFolders_;  // lower-case path -> entry number
    // Lower-case joined paths of the tree's files, used to catch duplicates and a file standing
    // where a folder is needed.
    std::set<std::string> treeFiles_;
};

}  // namespace

// A fresh Parser is made for each call, so no state carries over from one manifest to the next.
ManifestResult ParseManifest(const std::string& text, const std::filesystem::path& baseFolder,
                             const std::string& displayName) {
    return Parser(baseFolder, displayName).run(text);
}

std::string NameFaultMessage(const std::string& name, formats::names::Fault fault) {
    using formats::names::Fault;
    const std::string quoted = "\"" + name + "\"";
    // Fault::None falls through to the final return and yields an empty message.
    switch (fault) {
        case Fault::None: break;
        case Fault::Empty: return "an empty name, which the installer refuses";
        case Fault::Outside: return quoted + " leaves the installation folder; the installer refuses it";
        case Fault::NotAFileName:
            return quoted + " holds a device name or a name ending in a dot or blank; the installer refuses it";
        case Fault::UninstallerFile:
            return quoted + " is the name of the uninstaller or its record; the installer refuses it";
        case Fault::TooLong:
            return quoted + " makes a path longer than Windows takes even below a drive's root (" +
                   std::to_string(formats::names::MostFilePath) + " characters for a file, " +
                   std::to_string(formats::names::MostFolderPath) + " for a folder); the installer refuses it";
    }
    return "";
}

// The checks run in order: folder, missing, not a regular file, too large. With an error_code, a
// failed status call is reported as "cannot read".
std::string ReadSourceFile(const fs::path& p, const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::status(p, ec);
    if (fs::is_directory(status)) throw ValueError{"\"" + path + "\" is a folder, not a file"};
    if (!fs::exists(status)) throw ValueError{"cannot read \"" + path + "\" (looked for " + p.string() + ")"};
    // A device or a pipe has no end to read to, or never answers.
    if (!fs::is_regular_file(status))
        throw ValueError{"\"" + path + "\" is not a regular file (a device, a pipe or a socket is not read)"};
    uintmax_t size = fs::file_size(p, ec);
    if (ec || size > SourceMostBytes)
        throw ValueError{"\"" + path + "\" is larger than a package can hold (" + std::to_string(SourceMostBytes) +
                         " bytes at most)"};
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ValueError{"cannot read \"" + path + "\" (looked for " + p.string() + ")"};
    // No more than the bound, plus one byte to tell, should the file grow.
    std::string bytes(static_cast<size_t>(size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) throw ValueError{"cannot read \"" + path + "\""};
    // Trims to the bytes actually read, so a file that shrank after the size check yields its
    // shorter content, and one that grew shows up as larger than the bound.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() > SourceMostBytes)
        throw ValueError{"\"" + path + "\" is larger than a package can hold (" + std::to_string(SourceMostBytes) +
                         " bytes at most)"};
    return bytes;
}

// equivalent compares file identity, so the same file reached by another spelling or through a
// link is still caught. With an error_code it returns false when the output does not exist yet.
// The first matching input is reported.
std::string OutputProblem(const fs::path& output, const ManifestResult& r) {
    std::error_code ec;
    for (const fs::path& input : r.inputs)
        if (fs::equivalent(output, input, ec))
            return "the output " + output.string() + " would overwrite " + input.string() +
                   ", which the package is made from; name another output";
    return "";
}

// A missing path passes the first test and is reported when opening fails. Every failure returns a
// result with an error and an empty package.
ManifestResult ParseManifestFile(const std::filesystem::path& manifest) {
    ManifestResult r;
    std::error_code ec;
    if (fs::exists(manifest, ec) && !fs::is_regular_file(manifest, ec)) {
        r.errors.push_back(manifest.string() + ": not a regular file (a device, a pipe or a socket is not read)");
        return r;
    }
    std::ifstream in(manifest, std::ios::binary);
    if (!in) {
        r.errors.push_back(manifest.string() + ": cannot read the manifest");
        return r;
    }
    // Read no more than a manifest can hold, plus one byte to tell.
    std::string bytes(ManifestMostBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() > ManifestMostBytes) {
        // With the 16 MiB bound, the shift gives 16, the size named in the message.
        r.errors.push_back(manifest.string() + ": the manifest is larger than " +
                           std::to_string(ManifestMostBytes >> 20) +
                           " MiB; long texts and pictures belong in files the manifest names");
        return r;
    }
    // The assignment replaces r as a whole, and the manifest is then put first among the inputs,
    // ahead of the files it names.
    r = ParseManifest(bytes, manifest.parent_path(), manifest.string());
    r.inputs.insert(r.inputs.begin(), manifest);
    return r;
}

}  // namespace pkgbuild
