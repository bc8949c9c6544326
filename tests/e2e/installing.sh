# Installing and removing packages through the wizard and the uninstaller,
# for the scenarios of hostile packages, interrupted installations and
# Wine's own uninstaller (sourced after lib.sh).
source "$E2E_DIR/installer/installer.sh"
SAMPLE_DIR=$ROOT/companions/pkgbuild/sample

# The installer and setup.dll in one folder; each package, with the
# uninstaller the installer takes from its current directory, in another.
INST_BIN=$WORK/$SCENARIO-bin INST_SRC=$WORK/$SCENARIO-src
mkdir -p "$INST_BIN" "$INST_SRC"
cp "$INSTALLER" "$SETUP_DLL" "$INST_BIN/"

# make_manifest_package NAME LINE...: a package built from the sample
# manifest with each LINE ("[files] file = x | y") added at the end of its
# section; the package is $INST_SRC/NAME.pkg. Files the lines name are
# taken from $MANIFEST_DIR, a copy of the sample's folder.
MANIFEST_DIR=$WORK/$SCENARIO-manifest
mkdir -p "$MANIFEST_DIR" && cp -r "$SAMPLE_DIR"/. "$MANIFEST_DIR/"
make_manifest_package() {
  local name=$1; shift
  local manifest=$MANIFEST_DIR/$name.manifest
  python3 - "$SAMPLE_DIR/demo.manifest" "$manifest" "$@" <<'EOF'
import sys
src, out, adds = sys.argv[1], sys.argv[2], sys.argv[3:]
lines = open(src, encoding="gbk").read().splitlines()
for add in adds:
    section, line = add.split(" ", 1)
    at = lines.index(section) + 1
    while at < len(lines) and not lines[at].startswith("["):
        at += 1
    lines.insert(at, line)
open(out, "w", encoding="gbk").write("\n".join(lines) + "\n")
EOF
  make_package "$manifest" "$INST_SRC/$name.pkg"
}

# start_install PACKAGE [FOLDER]: the installer on $INST_SRC/PACKAGE, driven
# through the pages up to Next on the ready page (the copying begins);
# FOLDER replaces the proposed installation folder. The installer's process
# is APP_PID.
start_install() {
  cp "$UNINSTALL" "$INST_SRC/"
  APP_CWD=$INST_SRC app_start "$INST_BIN/installer.exe" "$1"
  drv wait-window WizardWindow 60000 >/dev/null || { shot "no_wizard_$1"; fail "$1: the wizard did not open"; return 1; }
  wizard_to StartSetupLabel "${2:-}" "$1" || return 1
  drv click WizardWindow NextButton >/dev/null || { fail "$1: Next"; return 1; }
}

# install PACKAGE [FOLDER]: a whole installation, Finish pressed at the end.
install() {
  start_install "$@" || return 1
  drv wait-text WizardWindow CancelButton "Finish(&F)" 120000 >/dev/null || { fail "$1: setup did not finish"; return 1; }
  drv click WizardWindow CancelButton >/dev/null
  app_wait_exit 30
}

# The sample package made and installed into Program Files; PRODUCT and DEST
# (a Unix path) say what and where. The scenario ends when it is not there.
install_sample() {
  PRODUCT="Demo Scale Suite"
  DEST="$(drive_c)/Program Files/$PRODUCT"
  make_package "$SAMPLE_DIR/demo.manifest" "$INST_SRC/demo.pkg" || finish
  install demo.pkg || finish
  [ -f "$DEST/uninstall.exe" ] || { fail "not installed"; finish; }
}

# nothing_left NAME DEST: no file, folder, shortcut or uninstall entry of the
# product (DEST: its installation folder, a Unix path) is left; the
# uninstaller's own file, moved to the Windows folder's Temp while it ran,
# and whatever its retrying last step removes are gone within 10 s of its
# end.
nothing_left() {
  local name=$1 dest=$2 i
  local programs desktop; programs=$(shell_folder Programs) desktop=$(shell_folder Desktop)
  # What the uninstaller could not remove at once (a file another program
  # holds open) goes through its retrying last step.
  for ((i = 0; i < 100; i++)); do
    [ -e "$dest" ] || [ -n "$(ls "$(drive_c)"/windows/temp/uninstall-*.tmp 2>/dev/null)" ] ||
      [ -e "$programs/$name" ] || [ -e "$desktop/$name.lnk" ] || break
    sleep 0.1
  done
  if [ -e "$dest" ]; then fail "left behind: $(find "$dest" | head -5 | tr '\n' ' ')"; else note "$dest removed"; fi
  local parked; parked=$(ls "$(drive_c)"/windows/temp/uninstall-*.tmp 2>/dev/null)
  [ -z "$parked" ] || fail "the uninstaller's moved file stayed: $parked"
  [ -e "$programs/$name" ] && fail "menu folder left: $(ls "$programs/$name" | tr '\n' ' ')"
  [ -e "$desktop/$name.lnk" ] && fail "desktop shortcut left"
  [ -n "$(uninstall_entry "$name")" ] && fail "uninstall entry left: $(uninstall_entry "$name")"
  wine uninstaller --list 2>/dev/null | tr -d '\r' | grep -q "^$name|" && fail "Wine's uninstaller still lists $name"
  return 0
}

# silent_com1: COM1 of this prefix linked to a pseudo-terminal whose peer
# says nothing and keeps what it gets in $SCENARIO_ART/com1.bin; stop_peer
# ends it. Only before the scenario's first Wine process.
silent_com1() {
  rm -f "$WORK/$SCENARIO.link" "$SCENARIO_ART/com1.bin.stop"  # left by a first attempt
  python3 "$E2E_DIR/pty_peer.py" "$WORK/$SCENARIO.link" "$SCENARIO_ART/com1.bin" &
  PEER=$!
  for _ in $(seq 50); do [ -f "$WORK/$SCENARIO.link" ] && break; sleep 0.1; done
  [ -f "$WORK/$SCENARIO.link" ] || { fail "no pseudo-terminal"; finish; }
  link_com 1 "$(cat "$WORK/$SCENARIO.link")"
}
stop_peer() { touch "$SCENARIO_ART/com1.bin.stop"; wait $PEER 2>/dev/null; }

# plant_entries RECORD PATH...: the paths added to the [uninstall] section of
# the uninstall record RECORD (a Unix path), after the installer's own, in
# the record's GBK text; a copy goes to $SCENARIO_ART/planted-record.ini.
plant_entries() {
  python3 - "$@" <<'PY' || fail "could not plant entries in $1"
import re, sys
path, planted = sys.argv[1], sys.argv[2:]
text = open(path, "rb").read().decode("gbk")
start = text.index("[uninstall]\r\n")
end = text.find("\r\n[", start) + 2 or len(text)  # where the next section begins
last = max(int(k) for k in re.findall(r"(?m)^(\d+)=", text[start:end]))
text = text[:end] + "".join("%d=%s\r\n" % (last + 1 + i, p) for i, p in enumerate(planted)) + text[end:]
open(path, "wb").write(text.encode("gbk"))
PY
  cp "$1" "$SCENARIO_ART/planted-record.ini"
}
