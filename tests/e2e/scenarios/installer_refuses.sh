# The installer refuses what it cannot use: a package with a wrong magic
# number, a missing package, and a package with one flipped bit in a stored
# file's content, which its check trailer gives away. Each time only the
# error box shows, no wizard opens, and OK ends the program; the damaged
# package writes nothing and is kept. (A package of a later format and one
# cut inside its header are refused with the same message as the wrong magic
# number: the headless start-up tests hold them.)
INSTALLER=$BUILD/installer/installer.exe
[ -f "$INSTALLER" ] || skip "installer.exe is not built"

SRC=$WORK/$SCENARIO-src && mkdir -p "$SRC"
make_package "$ROOT/companions/pkgbuild/sample/demo.manifest" "$SRC/good.pkg" || finish

# A wrong first byte (the magic number).
cp "$SRC/good.pkg" "$SRC/magic.pkg"
printf '\xff' | dd of="$SRC/magic.pkg" bs=1 seek=0 conv=notrunc status=none
# One bit of demo.ini's content (a stored file) flipped.
cp "$SRC/good.pkg" "$SRC/flipped.pkg"
python3 - "$SRC/flipped.pkg" <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
at = b.index(b'settings of the demo product') + 3
b[at] ^= 0x04
open(sys.argv[1], 'wb').write(b)
PY
cp "$SRC/flipped.pkg" "$SRC/flipped.copy"

refused() {  # package, expected text, screenshot name
  APP_CWD=$SRC app_start "$INSTALLER" "$1"
  local box
  box=$(box_now 20000) || { fail "$1: no message box"; app_wait_exit 5; return; }
  expect_eq "$1: box" "$(printf '错误\n%s' "$2")" "$box"
  drv wait-window WizardWindow 300 >/dev/null 2>&1 && fail "$1: the wizard opened"
  [ -n "$3" ] && shot "$3" box
  must drv answer ok
  app_wait_exit 20
}

refused magic.pkg "读取或解析数据文件失败!" damaged_package
refused missing.pkg "数据文件名不存在!" ""
refused flipped.pkg "数据文件“flipped.pkg”已损坏或不完整!" flipped_content
cmp -s "$SRC/flipped.pkg" "$SRC/flipped.copy" || fail "the damaged package was not kept as it was"
written=$(find "$(drive_c)" -iname '*Demo Scale Suite*' 2>/dev/null)
[ -z "$written" ] || fail "the damaged package wrote: $written"
app_reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | grep -qi 'Demo Scale Suite' &&
  fail "the damaged package made an uninstall entry"

# The good package opens the wizard: the refusals above came from the damage.
APP_CWD=$SRC app_start "$INSTALLER" good.pkg
drv wait-window WizardWindow 20000 >/dev/null || fail "the undamaged package did not open the wizard"
drv close WizardWindow
box=$(box_now 10000) && must drv answer yes
app_wait_exit 20
