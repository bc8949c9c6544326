# The uninstaller finishes its own job: a product with program-menu entries
# removed through Wine's own Add/Remove Programs (`wine uninstaller
# --remove`), the user taking a few seconds over the last message, leaves
# nothing: files, folder, shortcuts, uninstall entry. Then the same once more
# with uninstall.exe started from its own folder, as from its shortcut.
source "$E2E_DIR/installing.sh"
install_sample
PROGRAMS=$(shell_folder Programs)
[ -f "$PROGRAMS/$PRODUCT/uninstall.lnk" ] || fail "no uninstall shortcut in the Programs folder"
wine uninstaller --list 2>/dev/null | tr -d '\r' | grep -q "^$PRODUCT|" || fail "Wine's uninstaller does not list the product"

note "wine uninstaller --remove"
server_up
( exec wine uninstaller --remove "$PRODUCT" ) >>"$SCENARIO_ART/uninstaller.log" 2>&1 &
REMOVER=$!
answer_uninstaller 3
expect_eq "last message" "“$PRODUCT” has been removed from this computer." "$UNINSTALL_MESSAGE"
for ((i = 0; i < 300; i++)); do kill -0 $REMOVER 2>/dev/null || break; sleep 0.1; done
if kill -0 $REMOVER 2>/dev/null; then
  fail "wine uninstaller did not end within 30 s of the last answer"
  kill $REMOVER 2>/dev/null
else
  note "wine uninstaller ended $((i / 10)) s after the last answer"
fi
nothing_left "$PRODUCT" "$DEST"

note "uninstall.exe from its own folder"
make_package "$SAMPLE_DIR/demo.manifest" "$INST_SRC/demo.pkg" || finish
install demo.pkg || finish
run_uninstaller "$DEST" 3
expect_eq "uninstall.exe exit code" 0 "$APP_RC"
expect_eq "last message" "“$PRODUCT” has been removed from this computer." "$UNINSTALL_MESSAGE"
nothing_left "$PRODUCT" "$DEST"
