/*
 * Reads the uninstall record into an UninstallRecord through the system's profile reader, reading
 * each key separately. Section lists a section's keys, reads each value, and puts numbered keys
 * first in numeric order. Values keeps the non-blank values. ReadUninstallRecord fills every field
 * with no size limit. ProductTitle and IsProductUninstallKey judge the result by comparing text
 * through LowerAscii.
 */
#include "uninstall_record.h"

#include <algorithm>
#include <cstdlib>

namespace uninstall {

namespace record = formats::record;

namespace {

// At most nine digits, so atoi always fits an int; keys are used untrimmed here, so " 3" is not a
// number.
bool IsNumber(const Text& t) {
    return !t.empty() && t.size() <= 9 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The values of a section: numbered keys in number order, then the others
// in file order.
std::vector<std::pair<Text, Text>> Section(const platform::Registry& r, const Text& file, const Text& section) {
    std::vector<std::pair<Text, Text>> numbered, other;
    for (const Text& key : r.profileKeys(file, section)) {
        // A key whose value cannot be read is left out.
        auto v = r.readProfileString(file, section, key);
        if (!v) continue;
        (IsNumber(key) ? numbered : other).emplace_back(key, *v);
    }
    // A stable sort keeps keys of equal number in the order the keys were listed.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return std::atoi(a.first.c_str()) < std::atoi(b.first.c_str()); });
    numbered.insert(numbered.end(), other.begin(), other.end());
    return numbered;
}

std::vector<Text> Values(const platform::Registry& r, const Text& file, const Text& section) {
    std::vector<Text> values;
    for (auto& [key, value] : Section(r, file, section))
        if (!platform::TrimBlanks(value).empty()) values.push_back(value);
    return values;
}

}  // namespace

UninstallRecord ReadUninstallRecord(const platform::Registry& r, const Text& file) {
    UninstallRecord rec;
    // A missing key becomes empty; an empty title makes ProductTitle fall back to the uninstall
    // key or the folder name.
    rec.title = r.readProfileString(file, record::Info, record::Title).value_or("");
    rec.installDir = r.readProfileString(file, record::Info, record::InstallDir).value_or("");
    rec.linkFileName = r.readProfileString(file, record::Info, record::LinkFileName).value_or("");
    rec.uninstall = Values(r, file, record::Uninstall);
    rec.reg = Values(r, file, record::Reg);
    rec.unreg = Values(r, file, record::Unreg);
    for (auto& [key, value] : Section(r, file, record::Ocx))
        if (IsNumber(key)) rec.ocx.emplace_back(std::atoi(key.c_str()), value);
    return rec;
}

Text ProductTitle(const UninstallRecord& record, const Text& installDir) {
    if (!platform::TrimBlanks(record.title).empty()) return record.title;
    Text prefix = platform::LowerAscii(record::UninstallRoot);
    for (const Text& key : record.unreg)
        if (platform::LowerAscii(key).rfind(prefix, 0) == 0 && key.size() > prefix.size())
            return key.substr(prefix.size());
    size_t cut = platform::FindLastCharacter(installDir, '\\');
    // "C:\Games\Board" gives "Board"; an empty name gives "this program".
    Text last = cut == Text::npos ? installDir : installDir.substr(cut + 1);
    return last.empty() ? Text("this program") : last;
}

bool IsProductUninstallKey(const Text& key) {
    Text prefix = platform::LowerAscii(record::UninstallRoot);
    if (platform::LowerAscii(key).rfind(prefix, 0) != 0) return false;
    Text product = key.substr(prefix.size());
    // Root + "Board" passes; root + "Board\Sub" or root + " " does not.
    return !platform::TrimBlanks(product).empty() && platform::FindFirstCharacter(product, '\\') == Text::npos;
}

}  // namespace uninstall
