/*
 * Reads the uninstall record through the system's profile reader into an UninstallRecord, then
 * answers questions about it. ReadUninstallRecord first rejects a file larger than
 * MostRecordBytes, then takes each section in one call. Section puts numbered keys first in
 * numeric order, Values keeps the non-blank values, and Value finds one key regardless of case.
 * ListsItsOwnFiles, ProductTitle and IsProductUninstallKey work on the record as read and compare
 * text through LowerAscii.
 */
#include "record_reading.h"

#include <algorithm>
#include <cstdlib>

namespace uninstall {

namespace record = formats::record;

namespace {

// At most nine digits, so atoi always fits an int (999,999,999 < 2^31); "007" counts as number 7.
bool IsNumber(const Text& t) {
    return !t.empty() && t.size() <= 9 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The values of a section: numbered keys in number order, then the others
// in file order.
std::vector<std::pair<Text, Text>> Section(const platform::Registry& r, const Text& file, const Text& section) {
    std::vector<std::pair<Text, Text>> numbered, other;
    for (auto& [key, value] : r.profileSection(file, section)) {
        Text k = platform::TrimBlanks(key);
        (IsNumber(k) ? numbered : other).emplace_back(k, value);
    }
    // A stable sort keeps keys of equal number, such as "1" and "01", in file order.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return std::atoi(a.first.c_str()) < std::atoi(b.first.c_str()); });
    numbered.insert(numbered.end(), other.begin(), other.end());
    return numbered;
}

std::vector<Text> Values(const std::vector<std::pair<Text, Text>>& section) {
    std::vector<Text> values;
    for (auto& [key, value] : section)
        if (!platform::TrimBlanks(value).empty()) values.push_back(value);
    return values;
}

// The first value of a key, as the system's reader finds it.
Text Value(const std::vector<std::pair<Text, Text>>& section, const Text& key) {
    for (auto& [k, value] : section)
        if (platform::LowerAscii(k) == platform::LowerAscii(key)) return value;
    return Text();
}

}  // namespace

std::optional<UninstallRecord> ReadUninstallRecord(platform::Files& files, const platform::Registry& r,
                                                   const Text& file) {
    // The size is checked only when the file opens; otherwise the sections are read as the profile
    // reader finds them.
    if (auto f = files.openRead(file); f && f->size() > MostRecordBytes) return std::nullopt;
    UninstallRecord rec;
    auto info = Section(r, file, record::Info);
    rec.title = Value(info, record::Title);
    rec.installDir = Value(info, record::InstallDir);
    rec.linkFileName = Value(info, record::LinkFileName);
    rec.uninstall = Values(Section(r, file, record::Uninstall));
    rec.reg = Values(Section(r, file, record::Reg));
    rec.unreg = Values(Section(r, file, record::Unreg));
    for (auto& [key, value] : Section(r, file, record::Ocx))
        if (IsNumber(key)) rec.ocx.emplace_back(std::atoi(key.c_str()), value);
    return rec;
}

bool ListsItsOwnFiles(const UninstallRecord& rec, const Text& uninstaller, const Text& recordFile) {
    Text exe = platform::LowerAscii(uninstaller), ini = platform::LowerAscii(recordFile);
    // i + 1 < size keeps the loop from running on an empty or one-entry list, so the two names
    // must be adjacent.
    for (size_t i = 0; i + 1 < rec.uninstall.size(); ++i)
        if (platform::LowerAscii(rec.uninstall[i]) == exe && platform::LowerAscii(rec.uninstall[i + 1]) == ini)
            return true;
    return false;
}

Text ProductTitle(const UninstallRecord& record, const Text& installDir) {
    if (!platform::TrimBlanks(record.title).empty()) return record.title;
    Text prefix = platform::LowerAscii(record::UninstallRoot);
    for (const Text& key : record.unreg)
        if (platform::LowerAscii(key).rfind(prefix, 0) == 0 && key.size() > prefix.size())
            return key.substr(prefix.size());
    size_t cut = platform::FindLastCharacter(installDir, '\\');
    // For installDir "C:\Games\Board" this gives "Board"; with no backslash the whole folder name
    // is used.
    Text last = cut == Text::npos ? installDir : installDir.substr(cut + 1);
    return last.empty() ? Text("this program") : last;
}

bool IsProductUninstallKey(const Text& key) {
    Text prefix = platform::LowerAscii(record::UninstallRoot);
    if (platform::LowerAscii(key).rfind(prefix, 0) != 0) return false;
    Text product = key.substr(prefix.size());
    // The rest must be one non-blank name: root + "Board" passes, root + "Board\Sub" does not.
    return !platform::TrimBlanks(product).empty() && platform::FindFirstCharacter(product, '\\') == Text::npos;
}

}  // namespace uninstall
