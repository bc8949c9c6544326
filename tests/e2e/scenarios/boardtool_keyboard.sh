# boardtool.exe on the virtual board by keyboard alone, with real key
# presses (xdotool): Tab to the open button (its focus rectangle on the
# screenshot), Space opens COM5, Tab on to 读取设置 and Space reads the
# settings, an arrow changes a list, Alt+Down drops it down and Esc closes
# it, Esc closes the password window and Enter answers the box after it,
# Shift+Tab back and Space closes the port, Alt+F4 ends the tool.
source "$E2E_DIR/tool/tool.sh"
source "$E2E_DIR/keys.sh"

# Tab (or Shift+Tab) until CONTROL has the focus, at most 30 presses.
tab_to() {  # control [shift+Tab]
  local i
  for ((i = 0; i < 30; i++)); do
    [ "$(drv focus $W)" == "$1" ] && { note "focus on $1 after $i presses"; return 0; }
    press "${2:-Tab}"
  done
  fail "the focus never reached $1"; return 1
}

board_start --reply-delay 80 --weight 12.35 --version B3.45.67 --settings 3,2,1,4,2,4,5
tool_up
must drv raise $W
sleep 0.5
expect_focus PortCombo
shot 0_start $W
press Tab
expect_focus PcBaudCombo
press Tab
expect_focus OpenButton
shot 1_open_focused $W
expect_rectangle OpenButton 0_start 1_open_focused

press space
drv wait-text $W OpenButton "关闭" 5000 >/dev/null || { fail "Space did not open COM5"; finish; }
drv wait-text $W WeightDisplay "12.35" 5000 >/dev/null || fail "no live weight"
tab_to ReadSettingsButton
# The reply can be lost on Wine's slow pseudo-terminal (tool/tool.sh): Space again.
for retry in 1 2 3; do
  press space
  drv wait-text $W DivisionCombo "d=5" 3000 >/dev/null && break
  note "no settings after 读取设置 ($retry)"
done
expect_eq DivisionCombo "5 d=5" "$(drv selected $W DivisionCombo)"
expect_eq ZeroTrackCombo "4 3d" "$(drv selected $W ZeroTrackCombo)"
shot 2_settings $W

tab_to ZeroTrackCombo shift+Tab
press Up
expect_eq "ZeroTrackCombo after Up" "3 2d" "$(drv selected $W ZeroTrackCombo)"
press alt+Down
shot 3_list_dropped
press Down
press Escape
expect_focus ZeroTrackCombo
expect_eq "the tool after Esc in a list" "关闭" "$(drv text $W OpenButton)"

# The password window: Esc is its close box, so the permission is refused;
# Enter takes the box's OK, and the main window has its focus back where
# it was.
tab_to UpgradeButton
press space
must drv wait-window PermissionWindow 5000
expect_eq "password window focus" PasswordEdit "$(drv focus PermissionWindow)"
shot 4_password PermissionWindow
press Escape
if BOX=$(box_now 5000); then
  expect_eq "refusal" "权限错误!" "$(echo "$BOX" | sed -n 2p)"
  press Return
else
  fail "Esc in the password window showed no refusal"
fi
sleep 0.5
expect_focus UpgradeButton

tab_to OpenButton shift+Tab
press space
drv wait-text $W OpenButton "打开" 5000 >/dev/null || fail "Space did not close COM5"
shot 5_closed $W
press alt+F4
app_wait_exit 20 && expect_eq "exit code" 0 "$APP_RC"
board_stop
finish
