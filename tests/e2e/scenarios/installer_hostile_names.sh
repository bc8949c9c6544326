# Names a package may not use. A stored file named COM1 (COM1 of this prefix
# is a pseudo-terminal: Windows opens a device for that name in any folder),
# a stored file that would be the installation folder's uninstall record
# (a tree file of that name is refused the same way: the headless hostile
# name tests hold it), and a name ending in a dot: each is refused with its
# message before anything is written, and nothing reaches the port. Then
# the uninstaller's side: a record with planted entries (the Windows
# folder's win.ini, a folder outside the product, another product's
# uninstall entry) removes the product and leaves those alone.
source "$E2E_DIR/installing.sh"
PRODUCT="Demo Scale Suite"
DEST="$(drive_c)/Program Files/$PRODUCT"

silent_com1

printf '[uninstall]\r\n1=C:\\windows\\win.ini\r\n2=C:\\victim\r\n[unreg]\r\n1=%s\\Other Product\r\n' \
  "$UNINSTALL_ROOT" >"$MANIFEST_DIR/planted.ini"
# (A package named com1.pkg would itself be the port.)
# pkgbuild refuses these names, as the installer does: each package is built
# with a stand-in of the same length, which is then put right in its bytes,
# and its check trailer (the last 24 bytes: magic, format, length covered,
# CRC-32 of every byte before it) is made again over the changed bytes.
hostile_package() {  # name, manifest line with the stand-in, stand-in, the name wanted
  make_manifest_package "$1" "$2" || finish
  python3 - "$INST_SRC/$1.pkg" "$3" "$4" <<'PY' || { fail "$1: the stand-in name was not found once"; finish; }
import struct, sys, zlib
path, stand_in, wanted = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
data = open(path, "rb").read()
assert data[-24:-16] == b"BSPKCRC\x1a", "pkgbuild wrote no check trailer"
body = data[:-24]
assert body.count(stand_in) == 1 and len(stand_in) == len(wanted), (stand_in, body.count(stand_in))
body = body.replace(stand_in, wanted)
open(path, "wb").write(body + b"BSPKCRC\x1a" + struct.pack("<iqI", 1, len(body), zlib.crc32(body)))
PY
}
hostile_package port "[files] file = bin/demo.ini | COMX" COMX COM1
hostile_package record "[files] file = planted.ini | uninstall.inx" uninstall.inx uninstall.ini
hostile_package dot "[files] file = bin/demo.ini | readme.txt_" readme.txt_ readme.txt.

refused() {  # package, the name in the message, its kind of message
  local box
  start_install "$1.pkg" || return
  box=$(box_now 30000) || { fail "$1: no message"; app_wait_exit 10; return; }
  case "$3" in
    device) expect_eq "$1: message" "$(printf '错误\n数据文件“%s.pkg”中的文件名“%s”无效!' "$1" "$2")" "$box" ;;
    record) expect_eq "$1: message" "$(printf '错误\n数据文件“%s.pkg”中的文件“%s”与卸载程序或卸载记录同名!' "$1" "$2")" "$box" ;;
  esac
  shot "refused_$1" box
  drv answer ok >/dev/null
  app_wait_exit 20
  expect_eq "$1: exit code" 1 "$APP_RC"
  [ -e "$DEST" ] && fail "$1: the installation folder was made: $(ls "$DEST" | tr '\n' ' ')"
}
refused port COM1 device
refused record uninstall.ini record
refused dot readme.txt. device
stop_peer
expect_eq "bytes that reached COM1" 0 "$(stat -c %s "$SCENARIO_ART/com1.bin" 2>/dev/null || echo 0)"

note "a record with planted entries"
WIN_INI="$(drive_c)/windows/win.ini"
[ -f "$WIN_INI" ] || printf '[windows]\r\n' >"$WIN_INI"
mkdir -p "$(drive_c)/victim" && echo "not the product's" >"$(drive_c)/victim/keep.txt"
before=$(md5sum "$WIN_INI" "$(drive_c)/victim/keep.txt")
OTHER="HKLM\\$UNINSTALL_ROOT\\Other Product"
for view in 64 32; do
  wine reg add "$OTHER" /v UninstallString /d 'C:\Program Files\Other Product\uninstall.exe' /f /reg:$view >/dev/null 2>&1
done
make_package "$SAMPLE_DIR/demo.manifest" "$INST_SRC/demo.pkg" || finish
install demo.pkg || finish
plant_entries "$DEST/uninstall.ini" 'C:\windows\win.ini' 'C:\victim\keep.txt' 'C:\victim' \
  'C:\Program Files\Demo Scale Suite\..\..\windows\win.ini'
# And another product's uninstall entry.
python3 - "$DEST/uninstall.ini" "$UNINSTALL_ROOT" <<'PY'
import sys
path, root = sys.argv[1], sys.argv[2]
text = open(path, "rb").read().decode("gbk")
text = text.replace("[unreg]\r\n", "[unreg]\r\n2=%s\\Other Product\r\n" % root)
open(path, "wb").write(text.encode("gbk"))
PY
run_uninstaller "$DEST"
expect_eq "uninstall.exe exit code" 1 "$APP_RC"
case "$UNINSTALL_MESSAGE" in
  *"left alone:"*'C:\windows\win.ini'*'C:\victim'*"Other Product"*) note "the planted entries are listed as left alone" ;;
  *) fail "the last message does not list the planted entries: $UNINSTALL_MESSAGE" ;;
esac
expect_eq "win.ini and the file outside" "$before" "$(md5sum "$WIN_INI" "$(drive_c)/victim/keep.txt" 2>&1)"
[ -n "$(uninstall_entry "Other Product")" ] || fail "another product's uninstall entry was deleted"
nothing_left "$PRODUCT" "$DEST"
