# The sample package installed by keyboard alone, with real key presses
# (xdotool): Enter on each page, Space to accept the licence, Tab with its
# focus rectangle, Alt+B and Alt+N, Esc during the copying answered No with
# Enter, and Enter on the finish page. A folder of many small files keeps
# the copy going long enough for the Esc.
source "$E2E_DIR/installer/installer.sh"
source "$E2E_DIR/keys.sh"
PRODUCT="Demo Scale Suite"
W=WizardWindow

BIN=$WORK/$SCENARIO-bin SRC=$WORK/$SCENARIO-src
rm -rf "$BIN" "$SRC"
mkdir -p "$BIN" "$SRC"
cp "$INSTALLER" "$SETUP_DLL" "$BIN/"
cp "$UNINSTALL" "$SRC/"
sample_with_bulk "$SRC"
# No program menu: the installer would open its folder in Explorer at the
# end, which takes the foreground from the wizard (as it does on Windows).
sed -i -e "s/^MenuShortcutsOn .*/MenuShortcutsOn   = 0/" "$SRC/manifest/demo.manifest"
make_package "$SRC/manifest/demo.manifest" "$SRC/demo.pkg" || finish

APP_CWD=$SRC app_start "$BIN/installer.exe" demo.pkg
must drv wait-window $W 30000
must drv raise $W
page Welcome WelcomeLabel
sleep 0.5
expect_focus NextButton
shot 0_welcome $W
# Round the page's stops and back (Back is off on the first page). Wine
# draws the focus rectangle from the start, before any key.
press shift+Tab
expect_focus CancelButton
press Tab
expect_focus NextButton

press Return
page Licence LicenseEdit
expect_focus AcceptRadio
expect_eq "declined on arrival" 1 "$(drv checked $W DeclineRadio)"
press space
expect_eq "accepted by Space" 1 "$(drv checked $W AcceptRadio)"
press Return
page Readme ReadmeEdit
expect_focus NextButton
shot 1_readme_next $W
press Tab
expect_focus CancelButton
shot 2_readme_cancel_focused $W
expect_rectangle CancelButton 1_readme_next 2_readme_cancel_focused
press Tab  # round the window to the page's first stop
expect_focus ReadmeEdit
press shift+Tab
expect_focus CancelButton
press shift+Tab
expect_focus NextButton
press Return
page "Setup path" PathEdit
expect_focus PathEdit
expect_text $W PathEdit "C:\\Program Files\\$PRODUCT"
press Return  # the folder's own Enter
page Prepare StartSetupLabel
press alt+b
page "Setup path" PathEdit
press alt+n
page Prepare StartSetupLabel
expect_focus NextButton
shot 3_prepare $W
press Return

# Esc while copying asks the stop question; Enter takes its default, No.
page Progress FileNameLabel
press Escape
if BOX=$(box_now 10000); then
  expect_eq "stop question caption" "Inquire" "$(echo "$BOX" | head -n 1)"
  shot 4_stop_question box
  press Return
  # Back in the wizard, on the wizard itself: Back and Next went with the copy.
  expect_eq "focus after the answer" WizardWindow "$(drv focus $W)"
  [ "$(drv text $W CancelButton)" == "Finish(&F)" ] ||
    expect_eq "still copying after No" 1 "$(drv visible $W FileNameLabel)"
else
  fail "Esc while copying asked nothing (the copy may have ended first)"
fi
drv wait-text $W CancelButton "Finish(&F)" 120000 >/dev/null || fail "the setup did not finish"
page Information SuccessLabel
expect_focus RunAfterCheck
shot 5_finish $W
press Return
app_wait_exit 30
expect_eq "exit code" 0 "$APP_RC"
[ -e "$SRC/demo.pkg" ] && fail "the package file was not deleted"
DEST="$(drive_c)/Program Files/$PRODUCT"
[ -f "$DEST/bulk/part4000.dat" ] && note "the last file is installed" || fail "bulk/part4000.dat is missing"
[ -f "$DEST/uninstall.ini" ] && note "uninstall.ini written" || fail "no uninstall.ini"
finish
