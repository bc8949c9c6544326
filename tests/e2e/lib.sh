# The checks of the e2e scenarios (sourced by run for each scenario, and by
# scripts/demo); the driving of Wine comes from scripts/lib.
source "$ROOT/scripts/lib/wine.sh"
FAILURES=0
APP_PID=

note() { echo "-- $*"; }
fail() { echo "FAILED: $*"; FAILURES=$((FAILURES + 1)); }
skip() { echo "$*"; exit 77; }

# The scenario's Wine server, started with the first Wine process of the
# scenario and kept until its end, logging to its own file.
SERVER_MARK=$WORK/$SCENARIO.server SERVER_LOG=$SCENARIO_ART/wineserver.log

# Ends the scenario's Wine server and every process of its prefix (the
# runner calls it when the scenario ends, however it ends).
server_down() {
  end_wine "$WINEPREFIX" || echo "Wine processes of $WINEPREFIX outlived their server" >&2
  rm -f "$SERVER_MARK"
}

expect_eq() {  # what, expected, actual
  if [ "$2" == "$3" ]; then note "$1: $3"; else fail "$1: expected '$2', got '$3'"; fi
}
expect_text() { expect_eq "$1.$2 text" "$3" "$(drv text "$1" "$2")"; }
expect_enabled() { expect_eq "$1.$2 enabled" "$3" "$(drv enabled "$1" "$2")"; }
must() { "$@" || { fail "$*"; finish; }; }

finish() {
  [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null && kill "$APP_PID" 2>/dev/null
  if [ "$FAILURES" -gt 0 ]; then echo "$FAILURES check(s) failed"; exit 1; fi
  exit 0
}

# The native package builder (headless preset): make_package MANIFEST OUT.
PKGBUILD=${NATIVE:-$ROOT/build/headless}/companions/pkgbuild/pkgbuild
make_package() {
  [ -x "$PKGBUILD" ] || { fail "$PKGBUILD is missing (build the headless preset)"; return 1; }
  "$PKGBUILD" build "$1" -o "$2" >>"$SCENARIO_ART/pkgbuild.log" 2>&1 || { fail "pkgbuild build $1"; return 1; }
}

