# The library of every script that drives the Windows builds under Wine (the
# e2e runner and scenarios, scripts/demo, the bench): prefix.sh (display,
# prefix, shim), wine_end.sh (the end of a prefix's processes), driver.sh (the
# UI driver and programs), board.sh (the virtual board). wizard.sh (the wizard
# and the uninstaller) is sourced apart by the scripts that install.
WINE_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$WINE_LIB/prefix.sh"
source "$WINE_LIB/wine_end.sh"
source "$WINE_LIB/driver.sh"
source "$WINE_LIB/board.sh"

# Outside the e2e checks a failure is said on stderr.
declare -F fail >/dev/null || fail() { echo "$*" >&2; return 1; }

# wine_teardown DIR: the end of a script's Wine: the server of WINEPREFIX
# with all its processes, any Wine process under DIR left without one, and
# the display start_display started. Fails when processes outlived their
# server.
wine_teardown() {
  local rc=0
  end_wine "$WINEPREFIX" || rc=1
  end_wine_processes "$1"
  stop_display
  return $rc
}

# wine_session W OUT LOG WHAT STOP: a Wine of the script's own in the folder
# W, ended with the script however it ends: the environment, a display
# (OUT/xvfb.log), the modem-line shim (its build's output to LOG) and a
# fresh prefix W/prefix (OUT/wineboot.log) as WINEPREFIX. At the end the
# command STOP ends the script's own processes, then the prefix's Wine goes
# (WHAT names the run when processes outlive their server) and W with it.
# Fails when the shim does not build.
wine_session() {
  WINE_SESSION=$1 WINE_SESSION_LOG=$3 WINE_SESSION_WHAT=$4 WINE_SESSION_STOP=$5
  export WINEPREFIX=$1/prefix
  wine_environment
  trap wine_session_end EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  start_display "$2/xvfb.log"
  build_shim "$1" >>"$3" 2>&1 || return 1
  make_prefix "$WINEPREFIX" "$2/wineboot.log"
}
wine_session_end() {
  "$WINE_SESSION_STOP"
  wine_teardown "$WINE_SESSION" ||
    echo "bench: Wine processes of $WINE_SESSION_WHAT outlived their server" | tee -a "$WINE_SESSION_LOG"
  rm -rf "$WINE_SESSION"
}
