#include "profile.h"

#include <utility>

#include "platform/files.h"

namespace platform {

namespace {

bool Named(const Text& line, const Text& section) {
    Text t = TrimBlanks(line);
    return t.size() >= 2 && t.front() == '[' && t.back() == ']' &&
           LowerAscii(t.substr(1, t.size() - 2)) == LowerAscii(section);
}

bool IsSection(const Text& line) {
    Text t = TrimBlanks(line);
    return !t.empty() && t.front() == '[';
}

// [first, end) line range of a section's body; first = npos if missing.
std::pair<size_t, size_t> Body(const std::vector<Text>& lines, const Text& section) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (Named(lines[i], section)) {
            size_t end = i + 1;
            while (end < lines.size() && !IsSection(lines[end])) ++end;
            return {i + 1, end};
        }
    return {Text::npos, Text::npos};
}

bool KeyOf(const Text& line, Text& key, Text& value) {
    size_t eq = line.find('=');
    if (eq == Text::npos) return false;
    key = TrimBlanks(line.substr(0, eq));
    value = line.substr(eq + 1);
    return true;
}

}  // namespace

std::string WithProfileValue(const std::string& bytes, const Text& section, const Text& key,
                             const Text& value) {
    std::vector<Text> lines = SplitLines(bytes);
    auto [first, end] = Body(lines, section);
    Text line = key + "=" + value;
    if (first == Text::npos) {
        lines.push_back("[" + section + "]");
        lines.push_back(line);
    } else {
        bool replaced = false;
        for (size_t i = first; i < end && !replaced; ++i) {
            Text k, v;
            if (KeyOf(lines[i], k, v) && LowerAscii(k) == LowerAscii(key)) {
                lines[i] = line;
                replaced = true;
            }
        }
        if (!replaced) {
            size_t at = end;
            while (at > first && TrimBlanks(lines[at - 1]).empty()) --at;
            lines.insert(lines.begin() + static_cast<long>(at), line);
        }
    }
    std::string out;
    for (const Text& l : lines) out += l + "\r\n";
    return out;
}

std::optional<Text> ProfileValue(const std::string& bytes, const Text& section, const Text& key) {
    std::vector<Text> lines = SplitLines(bytes);
    auto [first, end] = Body(lines, section);
    if (first == Text::npos) return std::nullopt;
    for (size_t i = first; i < end; ++i) {
        Text k, v;
        if (KeyOf(lines[i], k, v) && LowerAscii(k) == LowerAscii(key)) return v;
    }
    return std::nullopt;
}

std::vector<Text> ProfileKeys(const std::string& bytes, const Text& section) {
    std::vector<Text> lines = SplitLines(bytes);
    std::vector<Text> keys;
    auto [first, end] = Body(lines, section);
    if (first == Text::npos) return keys;
    for (size_t i = first; i < end; ++i) {
        Text k, v;
        if (KeyOf(lines[i], k, v)) keys.push_back(k);
    }
    return keys;
}

}  // namespace platform
