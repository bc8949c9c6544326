# Helpers for the scenarios of the installer (sourced by a scenario): the
# programs an installation needs, and the wait for a wizard page.
INSTALLER=$BUILD/installer/installer.exe
SETUP_DLL=$BUILD/companions/setupdll/setup.dll
UNINSTALL=$BUILD/companions/uninstall/uninstall.exe
for f in "$INSTALLER" "$SETUP_DLL" "$UNINSTALL"; do
  [ -f "$f" ] || skip "$(basename "$f") is not built"
done

# page NAME CONTROL: waits until CONTROL (only on that page) shows.
page() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(drv visible WizardWindow "$2")" == 1 ] && { note "page $1"; return 0; }
    sleep 0.1
  done
  fail "page $1 did not show"; return 1
}
