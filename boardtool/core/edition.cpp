/*
 * Gives each Edition its look (firmware code, caption prefix and protocol list) through the Looks
 * table, which LookOf indexes by the enum's integer value. It also rebuilds ProtocolCombo from one
 * of two fixed text lists. SwitchEdition changes caption, EditionCode and list together;
 * ShowStartCaption sets the neutral caption shown before any version reply.
 */
#include "edition.h"

#include <vector>

namespace boardtool {

namespace {
const std::vector<const char*> RovanProtocols = {
    "顶尖OS2X_连续式", "大华RS232-1 连续式", "大华RS232-2 TZQ指令 连续式",
    "大华RS232-3 应答式", "迪宝G100/G310 连续式", "Rovan 应答式",
};
const std::vector<const char*> SelmarProtocols = {
    "顶尖OS2X_连续式",   "大华RS232-1 连续式", "大华RS232-2 连续式",
    "大华RS232-3 应答式", "迪宝G100/G310 连续式", "Selmar  连续式",
    "友声  连续式",       "即插即用  稳定即传一次式", "即插即用  需回零稳定即传一次式",
};
constexpr int SelmarEntriesAtStart = 7;
// Covers the nine-entry Selmar list, the longest one, so a switch between lists leaves no stale
// entries behind.
constexpr int MostProtocolsCleared = 20;

// What each edition shows after a version reply, in the order of Edition.
struct EditionLook {
    const char* code;
    const char* caption;  // followed by the tool's version and "]"
    ProtocolList protocols;
};
constexpr EditionLook Looks[] = {
    {"ROXU", "Rovan电脑一体秤测试工具_[", ProtocolList::Rovan},
    {"QJV", "Selmar电脑一体秤测试工具_[", ProtocolList::Selmar},
};
const EditionLook& LookOf(Edition edition) { return Looks[static_cast<int>(edition)]; }
}  // namespace

const char* EditionCodeText(Edition edition) { return LookOf(edition).code; }

void FillProtocolList(BoardTool& tool, ProtocolList list) {
    // Deleting from position 19 down to 0 means removing one entry never shifts the ones still to
    // be removed.
    for (int pos = MostProtocolsCleared - 1; pos >= 0; --pos) tool.ProtocolCombo.deleteItem(pos);
    const std::vector<const char*>& texts = list == ProtocolList::Rovan ? RovanProtocols : SelmarProtocols;
    // SelmarAtStart takes only the first seven Selmar texts and drops the last two. Item values
    // stay 0 to count-1 either way, so a value always equals its position.
    size_t count = list == ProtocolList::SelmarAtStart ? SelmarEntriesAtStart : texts.size();
    for (size_t i = 0; i < count; ++i) tool.ProtocolCombo.addItem(texts[i], static_cast<int32_t>(i));
}

void ShowStartCaption(BoardTool& tool) { tool.MainWindow.setCaption("Pesavo_[" + tool.ToolVersion + "]"); }

void SwitchEdition(BoardTool& tool, Edition edition) {
    const EditionLook& look = LookOf(edition);
    tool.MainWindow.setCaption(look.caption + tool.ToolVersion + "]");
    tool.EditionCode = edition;
    FillProtocolList(tool, look.protocols);
}

}  // namespace boardtool
