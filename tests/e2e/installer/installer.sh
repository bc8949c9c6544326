# Helpers for the scenarios of the installer (sourced by a scenario): the
# programs an installation needs, and the wait for a wizard page; the wizard
# walked and the uninstaller answered come from scripts/lib/wizard.sh.
source "$WINE_LIB/wizard.sh"
INSTALLER=$BUILD/installer/installer.exe
SETUP_DLL=$BUILD/companions/setupdll/setup.dll
UNINSTALL=$BUILD/companions/uninstall/uninstall.exe
for f in "$INSTALLER" "$SETUP_DLL" "$UNINSTALL"; do
  [ -f "$f" ] || skip "$(basename "$f") is not built"
done

# page NAME CONTROL: waits until CONTROL (only on that page) shows.
page() {
  wait_visible WizardWindow "$2" && { note "page $1"; return 0; }
  fail "page $1 did not show"; return 1
}

# The sample manifest copied to FOLDER/manifest with a folder "bulk" of many
# small files packed too: the copy's time goes with the count of files, and
# a copy of a few thousand lasts long enough to be watched.
sample_with_bulk() {  # folder
  rm -rf "$1/manifest"  # a retried scenario makes it again, not on top of the first try's
  cp -a "$ROOT/companions/pkgbuild/sample" "$1/manifest"
  mkdir -p "$1/manifest/bulk"
  python3 -c '
import sys
for i in range(1, 4001):
    open(f"{sys.argv[1]}/part{i}.dat", "wb").write(bytes(8192))
' "$1/manifest/bulk"
  printf 'pack = bulk\n' >>"$1/manifest/demo.manifest"
}
