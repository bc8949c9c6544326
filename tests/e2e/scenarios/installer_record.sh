# The uninstall record as the Windows build writes it under Wine: three
# installations (every switch and kind of entry, a fatal error in the middle
# of the copying, a version-2 package whose menu setup.dll makes), each
# record compared byte for byte with the file the installer wrote when it
# wrote one value at a time through the system's profile writer
# (tests/e2e/golden/record_*.ini). The current user's Programs and desktop
# folders stand as <Programs> and <Desktop> there.
source "$E2E_DIR/installer/installer.sh"
COMPONENT=$BUILD/tests/e2e/record_component.dll
[ -f "$COMPONENT" ] || skip "record_component.dll is not built"
GOLDEN=$E2E_DIR/golden

BIN=$WORK/$SCENARIO-bin SRC=$WORK/$SCENARIO-src
mkdir -p "$BIN" "$SRC/files/docs/guide/deep" "$SRC/files/docs/pages"
cp "$INSTALLER" "$SETUP_DLL" "$BIN/"
F=$SRC/files
cp "$COMPONENT" "$F/comp.dll"
printf 'not a library\r\n' >"$F/bad.ocx"
printf 'MAIN\r\n' >"$F/app.exe"
printf '[demo]\r\n' >"$F/settings.ini"
printf 'guide\r\n' >"$F/docs/guide/one.txt"
printf 'deep\r\n' >"$F/docs/guide/deep/two.txt"
for i in $(seq 1 30); do printf 'page %d\r\n' "$i" >"$F/docs/pages/p$i.txt"; done
printf '说明\r\n' | iconv -f UTF-8 -t GBK >"$F/docs/$(printf '说明.txt')"

# manifest NAME VERSION FILES-SECTION: a package of these files in SRC/NAME.pkg.
manifest() {
  { printf '[package]\nFormatVersion = %s\nProductName = Record 称重\nDefaultFolder = C:\\Record\n' "$2"
    printf 'UninstallerOn = 1\nMenuShortcutsOn = 1\nDesktopShortcutOn = 1\n'
    [ "$2" -ge 4 ] && printf 'ProgramShortcutOn = 1\n'
    if [ "$2" -ge 3 ]; then
      printf '[menu]\nfolder = Record 称重\nshortcut = Record 称重\\Settings | settings.ini\n'
      printf 'folder = Record 称重\\工具\nshortcut = Record 称重\\工具\\Manual | docs\\说明.txt\n'
    fi
    printf '%s\n' "$3"
  } | iconv -f UTF-8 -t GBK >"$SRC/$1.manifest"
  make_package "$SRC/$1.manifest" "$SRC/$1.pkg"
}
ALL_FILES='[files]
main = files/app.exe
component = files/comp.dll | comp.ocx | Gauge#sample component
component = files/bad.ocx | bad.ocx | Bad
file = files/settings.ini
component = files/comp.dll | dial.ocx | 表盘
component = files/comp.dll | plain.ocx
component = files/comp.dll | hash.ocx | #only
[tree]
pack = files/docs | docs
folder = empty'
manifest full 4 "$ALL_FILES" || finish
manifest version2 2 "$ALL_FILES" || finish
manifest fatal 4 '[files]
component = files/comp.dll | a.ocx | A#x
component = files/comp.dll | b.ocx | B
file = files/settings.ini | missing\x.txt
component = files/comp.dll | c.ocx | C' || finish

# install PACKAGE FOLDER: through the wizard to Next on "Prepare".
install() {
  printf 'UNINSTALLER\r\n' >"$SRC/uninstall.exe"
  APP_CWD=$SRC app_start "$BIN/installer.exe" "$1.pkg"
  must drv wait-window WizardWindow 30000
  must wizard_to StartSetupLabel "$2" "$1"
  must drv click WizardWindow NextButton
}
folders=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' 2>/dev/null | tr -d '\r')
PROGRAMS=$(echo "$folders" | sed -n 's/^ *Programs *REG_SZ *//p')
DESKTOP=$(echo "$folders" | sed -n 's/^ *Desktop *REG_SZ *//p')
[ -n "$PROGRAMS" ] && [ -n "$DESKTOP" ] || fail "no Programs or Desktop folder in the registry"

# same_record NAME FOLDER: the record of FOLDER (a path below C:) against
# golden/record_NAME.ini.
same_record() {
  local ini
  ini=$(drive_c)/$(echo "${2#C:\\}" | tr '\\' /)
  ini=$ini/uninstall.ini
  [ -f "$ini" ] || { fail "$1: no uninstall.ini in $2"; return; }
  python3 - "$ini" "$SCENARIO_ART/record_$1.ini" "$PROGRAMS" "$DESKTOP" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
for path, name in ((sys.argv[3], b"<Programs>"), (sys.argv[4], b"<Desktop>")):
    data = data.replace(path.encode("gbk"), name)
open(sys.argv[2], "wb").write(data)
PY
  if cmp -s "$GOLDEN/record_$1.ini" "$SCENARIO_ART/record_$1.ini"; then note "$1: the record is the golden one"
  else fail "$1: the record differs from golden/record_$1.ini (see record_$1.ini)"; fi
}

install full 'C:\Record\New\称重'
drv wait-text WizardWindow CancelButton "Finish(&F)" 120000 >/dev/null || fail "full: the setup did not finish"
must drv click WizardWindow CancelButton
app_wait_exit 30
same_record full 'C:\Record\New\称重'

install version2 'C:\Record\Two'
drv wait-text WizardWindow CancelButton "Finish(&F)" 120000 >/dev/null || fail "version2: the setup did not finish"
must drv click WizardWindow CancelButton
app_wait_exit 30
same_record version2 'C:\Record\Two'

install fatal 'C:\Record\Fatal'
box=$(box_now 60000) || fail "fatal: no message box"
expect_eq "fatal: box" "$(printf '错误\n创建文件“C:\\Record\\Fatal\\missing\\x.txt”失败!')" "$box"
# Complete while the message shows, and after the end.
same_record fatal 'C:\Record\Fatal'
must drv answer ok
app_wait_exit 30
expect_eq "fatal: exit code" 1 "$APP_RC"
same_record fatal 'C:\Record\Fatal'
