#include "profile.h"

#include "platform/files.h"

namespace platform {

namespace {

bool IsSection(const Text& line) {
    Text t = TrimBlanks(line);
    return !t.empty() && t.front() == '[';
}

// The lower-case name of a "[name]" line; a section line without its
// closing bracket names nothing.
std::optional<Text> NameOf(const Text& line) {
    Text t = TrimBlanks(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
    return LowerAscii(t.substr(1, t.size() - 2));
}

bool KeyOf(const Text& line, Text& key, Text& value) {
    size_t eq = line.find('=');
    if (eq == Text::npos) return false;
    key = TrimBlanks(line.substr(0, eq));
    value = line.substr(eq + 1);
    return true;
}

}  // namespace

ProfileText::ProfileText(const std::optional<std::string>& bytes) {
    if (!bytes) return;
    for (Text& line : SplitLines(*bytes)) {
        if (IsSection(line)) {
            startSection(std::move(line));
        } else if (sections_.empty()) {
            preamble_.push_back(std::move(line));
        } else {
            sections_.back().lines.push_back(std::move(line));
            indexKey(sections_.back(), sections_.back().lines.size() - 1);
        }
    }
}

void ProfileText::set(const Text& section, const Text& key, const Text& value) {
    Text line = key + "=" + value;
    // A line break in a name or the value, or a key that reads as a section
    // line, makes the file read back otherwise than it was set: the file is
    // read again from its bytes, as the next write of one value would.
    setLine(section, key, line);
    auto breaks = [](const Text& t) { return t.find_first_of("\r\n") != Text::npos; };
    if (breaks(section) || breaks(line) || IsSection(line)) *this = ProfileText(bytes());
}

void ProfileText::setLine(const Text& section, const Text& key, const Text& line) {
    auto named = byName_.find(LowerAscii(section));
    if (named == byName_.end()) {
        startSection("[" + section + "]");
        sections_.back().lines.push_back(line);
        indexKey(sections_.back(), 0);
        return;
    }
    Section& s = sections_[named->second];
    auto k = s.keys.find(LowerAscii(key));
    if (k != s.keys.end()) {
        s.lines[k->second] = line;
        return;
    }
    // Only blank lines follow at: the indexes of the keys stay.
    size_t at = s.lines.size();
    while (at > 0 && TrimBlanks(s.lines[at - 1]).empty()) --at;
    s.lines.insert(s.lines.begin() + static_cast<long>(at), line);
    indexKey(s, at);
}

std::optional<Text> ProfileText::value(const Text& section, const Text& key) const {
    const Section* s = find(section);
    if (!s) return std::nullopt;
    auto k = s->keys.find(LowerAscii(key));
    if (k == s->keys.end()) return std::nullopt;
    Text name, value;
    KeyOf(s->lines[k->second], name, value);
    return value;
}

std::vector<std::pair<Text, Text>> ProfileText::entries(const Text& section) const {
    std::vector<std::pair<Text, Text>> all;
    if (const Section* s = find(section))
        for (const Text& line : s->lines) {
            Text k, v;
            if (KeyOf(line, k, v)) all.emplace_back(std::move(k), std::move(v));
        }
    return all;
}

std::vector<Text> ProfileText::keys(const Text& section) const {
    std::vector<Text> all;
    for (auto& entry : entries(section)) all.push_back(std::move(entry.first));
    return all;
}

std::string ProfileText::bytes() const {
    std::string out;
    auto add = [&out](const Text& line) { out += line + "\r\n"; };
    for (const Text& line : preamble_) add(line);
    for (const Section& s : sections_) {
        add(s.header);
        for (const Text& line : s.lines) add(line);
    }
    return out;
}

void ProfileText::startSection(Text header) {
    std::optional<Text> name = NameOf(header);
    sections_.push_back(Section{std::move(header), {}, {}});
    if (name) byName_.emplace(*name, sections_.size() - 1);  // the first of a name counts
}

void ProfileText::indexKey(Section& s, size_t i) {
    Text k, v;
    if (KeyOf(s.lines[i], k, v)) s.keys.emplace(LowerAscii(k), i);  // the first of a key counts
}

const ProfileText::Section* ProfileText::find(const Text& section) const {
    auto named = byName_.find(LowerAscii(section));
    return named == byName_.end() ? nullptr : &sections_[named->second];
}

}  // namespace platform
