#include "firmware.h"

#include "core/edition.h"
#include "core/link_state.h"
#include "permission.h"

namespace boardtool {

namespace {
const char* const CannotStartUpgrade = "无法启动固件升级，请尝试以管理员身份运行本软件！!";
}  // namespace

Text UpgradeCopyPath(const BoardTool& tool) { return tool.UpgradeFolder + "\\temp.exe"; }

void StartFirmwareUpgrade(BoardTool& tool) {
    if (!GrantsPermission(tool.PermissionPassword)) {
        tool.PermissionPassword.clear();
        AskForPassword(tool);
        if (!GrantsPermission(tool.PermissionPassword)) return tool.showMessage("权限错误!");
        tool.CalibrationGroup.setEnabled(true);
        tool.SettingsGroup.setEnabled(true);
    }

    if (tool.FirmwarePrefix.empty()) tool.FirmwarePrefix = "C";
    Text source =
        tool.files.runDirectory() + "\\" + tool.FirmwarePrefix + "_" + EditionCodeText(tool.EditionCode) + ".st";
    if (!tool.files.exists(source)) return tool.showMessage(CannotStartUpgrade);

    tool.files.createFolder(tool.UpgradeFolder);  // one level; an existing folder is fine
    Text copy = UpgradeCopyPath(tool);
    if (!tool.files.copyFile(source, copy, /*replace=*/true)) return tool.showMessage(CannotStartUpgrade);
    // Quoted, so that a blank in the folder never starts another program.
    if (!tool.services.processes().start("\"" + copy + "\"")) return tool.showMessage(CannotStartUpgrade);

    // The upgrade program takes the serial port over.
    if (tool.Link == LinkState::Open) CloseLink(tool);
}

}  // namespace boardtool
