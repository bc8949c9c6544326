# The tool's main window in each of its states, at one DPI (LOOKS_DPI): the
# first start (port closed, the Rovan protocols), open on a Selmar board
# with the live weight (the longest protocol list), internal-code mode, the
# no-communication warning of a silent board, and the password window with
# its refusal. In each: every text inside its control and the labels in the
# window's own colour.
source "$E2E_DIR/tool/tool.sh"
source "$E2E_DIR/looks/looks.sh"

board_start --reply-delay 80 --weight 12.35 --version B3.45.67 --edition Y --settings 3,2,1,4,2,4,5
tool_install
[ "$LOOKS_DPI" != 96 ] && looks_set_dpi

# The window's own colour, from the strip between the link and settings
# groups.
FACE=
labels_on_face() {  # png label...
  local png=$1 x y
  shift
  read -r x y _ _ <<<"$(place_of "$W" LinkGroup)"
  x=$((x - $(px 2)))
  [ -n "$FACE" ] || FACE=$(commonest "$png" $((x + $(px 514))) $((y + $(px 10))) "$(px 6)" "$(px 100)")
  for label in "$@"; do expect_on_surface "$png" "$W" "$label" "$FACE"; done
}

# NAME [control-to-skip...]: the screenshot, the texts, the labels.
state() {
  local name=$1
  shift
  sleep 0.5
  shot "$name" "$W"
  expect_close_box "$SCENARIO_ART/$name.png"
  expect_fits "$W" "$name" "$@"
  labels_on_face "$SCENARIO_ART/$name.png" CalWeightLabel CalUnitLabel ZeroLabel NetLabel StableLabel \
    UnitLabel StatusLabel SaveHintLabel SentLabel GoodLabel ErrorLabel ElapsedLabel MinLabel MaxLabel DiffLabel
}

# 1. First start: no port.ini, the port closed.
rm -f "$TOOL_DIR/port.ini"
tool_start
state 1_closed
tool_close

# 2. Open on the board: Selmar caption, nine protocols, live weight.
tool_port_ini
tool_start
tool_open_settled DivisionCombo "d=5" || fail "the board's settings did not arrive"
drv wait-text "$W" WeightDisplay "12.35" 5000 >/dev/null || fail "no live weight"
for _ in $(seq 30); do [ "$(drv items "$W" ProtocolCombo | wc -l)" == 9 ] && break; sleep 0.2; done
expect_eq "Selmar protocols" 9 "$(drv items "$W" ProtocolCombo | wc -l)"
# While the board answers, the status line's marker runs across it and off
# its end, again and again: its text is measured in the other states.
state 2_open StatusLabel

# 3. Internal-code mode: the raw readings in the weight display; the test
# counts again from here (its spread would mix weights and raw readings).
must drv click "$W" InternalCodeCheck
sleep 0.5
must drv click "$W" ResetTestButton
sleep 1
state 3_internal_code StatusLabel
must drv click "$W" InternalCodeCheck

# 4. A silent board: the warning stays in the status line.
echo "silent 1" >&7
sleep 0.5
must drv click "$W" ReadSettingsButton
drv wait-text "$W" StatusLabel "无通讯，请检查电源、通讯线路、及波特率设置!" 5000 >/dev/null ||
  fail "no warning in the status line"
state 4_no_communication
echo "silent 0" >&7

# 5. The password window, closed without a password, and its refusal.
must drv click "$W" UpgradeButton
if drv wait-window PermissionWindow 10000; then
  sleep 0.5
  shot 5_password PermissionWindow
  expect_fits PermissionWindow 5_password
  drv close PermissionWindow
  if box=$(box_now 5000); then
    note "box: $(echo "$box" | tr '\n' ' ')"
    shot 5_password_refused box
    drv answer ok >/dev/null
  else
    fail "no refusal after the password window"
  fi
else
  fail "no password window"
fi

tool_close
board_stop
