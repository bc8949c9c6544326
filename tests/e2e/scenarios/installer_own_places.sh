# Only what the product owns. A package path that is a device (COM1 of this
# prefix is a silent pseudo-terminal) is answered at once with the
# package-open message. A package whose default folder climbs into the
# Windows folder shows that folder on the path page and is refused there, so
# its win.ini is never written. The uninstaller, given a record that also
# names the Windows folder's win.ini, a document on the desktop, another
# product's Start-menu folder and shortcut and another desktop shortcut,
# removes the product and leaves those alone, saying so (exit code 1).
source "$E2E_DIR/installing.sh"
PRODUCT="Demo Scale Suite"
DEST="$(drive_c)/Program Files/$PRODUCT"

silent_com1

note "a device as the package"
for arg in COM1 com1.pkg; do
  APP_CWD=$INST_SRC app_start "$INST_BIN/installer.exe" "$arg"
  started=$(date +%s%N)
  box=$(box_now 30000) || { fail "$arg: no message while the device stays silent"; app_wait_exit 5; continue; }
  note "$arg: answered in $(( ($(date +%s%N) - started) / 1000000 )) ms"
  expect_eq "$arg: message" "$(printf '错误\n打开数据文件失败!')" "$box"
  drv wait-window WizardWindow 300 >/dev/null 2>&1 && fail "$arg: the wizard opened"
  drv answer ok >/dev/null
  app_wait_exit 20
  expect_eq "$arg: exit code" 1 "$APP_RC"
done
stop_peer

note "a default folder in the Windows folder"
WIN_INI="$(drive_c)/windows/win.ini"
[ -f "$WIN_INI" ] || printf '[windows]\r\n' >"$WIN_INI"
before=$(md5sum "$WIN_INI")
printf '[planted]\r\n' >"$MANIFEST_DIR/planted.ini"
make_manifest_package windows "[files] file = planted.ini | win.ini" || finish
LC_ALL=C sed -i 's/^DefaultFolder .*/DefaultFolder = ..\\..\\windows/' "$MANIFEST_DIR/windows.manifest"
make_package "$MANIFEST_DIR/windows.manifest" "$INST_SRC/windows.pkg" || finish
cp "$UNINSTALL" "$INST_SRC/"
APP_CWD=$INST_SRC app_start "$INST_BIN/installer.exe" windows.pkg
drv wait-window WizardWindow 60000 >/dev/null || { fail "the wizard did not open"; finish; }
wizard_to PathEdit
expect_eq "the folder on the path page" 'C:\windows' "$(drv text WizardWindow PathEdit)"
drv click WizardWindow NextButton >/dev/null
box=$(box_now 20000) || fail "Next on the path page showed no message"
case "$box" in
  Error*'The setup path“C:\windows”is a folder of the system，'*) note "the Windows folder is refused on the path page" ;;
  *) fail "the path page's message: $box" ;;
esac
shot windows_folder_refused box
drv answer ok >/dev/null
wait_visible WizardWindow PathEdit || fail "the path page went away"
drv close WizardWindow
box=$(box_now 10000) && drv answer yes >/dev/null
app_wait_exit 20
expect_eq "win.ini after the installer" "$before" "$(md5sum "$WIN_INI")"

note "a record naming what is not the product's"
make_package "$SAMPLE_DIR/demo.manifest" "$INST_SRC/demo.pkg" || finish
install demo.pkg || finish
PROGRAMS=$(shell_folder Programs) DESKTOP=$(shell_folder Desktop)
[ -n "$PROGRAMS" ] && [ -n "$DESKTOP" ] || { fail "no Programs folder or desktop"; finish; }
echo "the user's own" >"$DESKTOP/notes.txt"
# Another product's shortcuts, made as the installer makes its own.
WIN_PROGRAMS=$(winepath -w "$PROGRAMS") WIN_DESKTOP=$(winepath -w "$DESKTOP")
mkdir -p "$PROGRAMS/Other Product"
cat >"$WORK/$SCENARIO-link.js" <<'EOF'
var link = WScript.CreateObject("WScript.Shell").CreateShortcut(WScript.Arguments(0));
link.TargetPath = WScript.Arguments(1);
link.Save();
EOF
server_up
for link in "$WIN_PROGRAMS\\Other Product\\Other Product.lnk" "$WIN_DESKTOP\\Other Product.lnk"; do
  wine wscript //nologo "$(winepath -w "$WORK/$SCENARIO-link.js")" "$link" 'C:\Program Files\Other Product\other.exe' \
    >>"$SCENARIO_ART/wscript.log" 2>&1
done
for f in "$PROGRAMS/Other Product/Other Product.lnk" "$DESKTOP/Other Product.lnk"; do
  [ -f "$f" ] || { fail "could not make $f"; finish; }
done
kept_before=$(md5sum "$WIN_INI" "$DESKTOP/notes.txt" "$PROGRAMS/Other Product/Other Product.lnk" "$DESKTOP/Other Product.lnk")
plant_entries "$DEST/uninstall.ini" 'C:\windows\win.ini' "$WIN_DESKTOP\notes.txt" \
  "$WIN_PROGRAMS\Other Product\Other Product.lnk" "$WIN_PROGRAMS\Other Product" "$WIN_DESKTOP\Other Product.lnk"
run_uninstaller "$DEST"
expect_eq "uninstall.exe exit code" 1 "$APP_RC"
case "$UNINSTALL_MESSAGE" in
  *"has been removed from this computer"*) fail "the last message calls the product removed: $UNINSTALL_MESSAGE" ;;
esac
case "$UNINSTALL_MESSAGE" in
  *"left alone:"*'C:\windows\win.ini'*'notes.txt'*'Other Product.lnk'*'Other Product.lnk'*'Other Product'*)
    note "what is not the product's is listed as left alone" ;;
  *) fail "the last message does not list what it left alone: $UNINSTALL_MESSAGE" ;;
esac
expect_eq "what is not the product's" "$kept_before" \
  "$(md5sum "$WIN_INI" "$DESKTOP/notes.txt" "$PROGRAMS/Other Product/Other Product.lnk" "$DESKTOP/Other Product.lnk" 2>&1)"
nothing_left "$PRODUCT" "$DEST"
