/*
 * Asks for and checks the advanced-function password. A modal window built from
 * PermissionWindowForm stores the typed text in tool.PermissionPassword when its OK button is
 * clicked. GrantsPermission compares that text against two fixed texts.
 */
#include "permission.h"

namespace boardtool {

using namespace platform;

// The window starts hidden and cannot be resized, and Escape closes it; its edit masks the input
// and takes at most eight characters.
const FormSpec PermissionWindowForm = {
    .name = "PermissionWindow",
    .caption = "开启高级功能权限",
    .place = {50, 50, 380, 250},
    .flags = WindowHidden | FixedSize | EscapeCloses,
    .controls = {
        {.name = "PermissionGroup", .kind = Kind::GroupBox, .place = {88, 40, 192, 112},
         .text = "请输入高级权限密码"},
        {.name = "PasswordEdit", .kind = Kind::Edit, .parent = "PermissionGroup", .place = {24, 29, 144, 32},
         .flags = AlignCenter | PasswordMask, .maxLength = 8},
        {.name = "PermissionOkButton", .kind = Kind::Button, .parent = "PermissionGroup",
         .place = {48, 72, 80, 32}, .text = "确定", .flags = DefaultButton},
    },
};

bool GrantsPermission(const Text& password) { return password == "9517wxyz" || password == "9517WXYZ"; }

void AskForPassword(BoardTool& tool) {
    Window& window = tool.ui.createWindow(PermissionWindowForm);
    Edit& password = window.get<Edit>("PasswordEdit");
    // Focus goes to the edit when the window is first activated, so typing can start at once.
    window.FirstActivated = [&password] { password.setFocus(); };
    window.get<Button>("PermissionOkButton").Clicked = [&tool, &window, &password] {
        tool.PermissionPassword = password.text();
        window.destroy();
    };
    // The close box only closes the window; the password stays as it was.
    window.showModal(&tool.MainWindow);
}

}  // namespace boardtool
