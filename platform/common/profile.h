// Profile (.ini) files in the form the system writes them: "[section]"
// lines, each followed by its "key=value" lines, CR LF line ends. Both
// backends and setup.dll keep them as bytes in the texts' own code page
// (GBK), so a record holds the same bytes on a Windows of any display
// language. Sections and keys are found through indexes: many values cost
// one pass over the file, not one per value.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform {

class ProfileText {
public:
    // The file's bytes; nullopt (no file) is an empty profile.
    explicit ProfileText(const std::optional<std::string>& bytes);

    // Section and key names compare without regard to ASCII case; the first
    // section and the first key of a name count. A key is replaced in
    // place; a new one goes after its section's last line that is not
    // blank; a new section goes at the end of the file.
    void set(const Text& section, const Text& key, const Text& value);

    // nullopt when the section or the key is missing.
    std::optional<Text> value(const Text& section, const Text& key) const;
    // Every key line of the section, in file order, as (name, value).
    std::vector<std::pair<Text, Text>> entries(const Text& section) const;
    std::vector<Text> keys(const Text& section) const;

    std::string bytes() const;

private:
    struct Section {
        Text header;
        std::vector<Text> lines;
        std::unordered_map<Text, size_t> keys;  // lower key -> its first line
    };

    void setLine(const Text& section, const Text& key, const Text& line);
    void startSection(Text header);
    static void indexKey(Section& s, size_t i);
    const Section* find(const Text& section) const;

    std::vector<Text> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<Text, size_t> byName_;  // lower name -> its first section
};

}  // namespace platform
