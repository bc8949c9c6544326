// Profile (.ini) files in the form the system writes them: "[section]"
// lines, each followed by its "key=value" lines, CR LF line ends. Both
// backends keep them as bytes in the texts' own code page (GBK), so a record
// holds the same bytes on a Windows of any display language.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace platform {

// The file's bytes with KEY of SECTION set to VALUE. Section and key names
// compare without regard to ASCII case; a present key keeps its place, a new
// one goes at the end of its section, a new section at the end of the file.
std::string WithProfileValue(const std::string& bytes, const Text& section, const Text& key,
                             const Text& value);
// The value of KEY in SECTION; nullopt when either is missing.
std::optional<Text> ProfileValue(const std::string& bytes, const Text& section, const Text& key);
// The keys of SECTION in file order.
std::vector<Text> ProfileKeys(const std::string& bytes, const Text& section);

}  // namespace platform
