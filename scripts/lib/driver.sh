# The UI driver and the Windows programs it works (sourced through wine.sh).
# DRIVER is the driver (a Unix path or a Windows one); DRV_LOG takes its
# complaints (default stderr), SERVER_LOG the server's, APP_LOG the programs'
# output (default app.log in SCENARIO_ART).

# A persistent Wine server for the prefix, started with its first Wine
# process and kept until end_wine; a file marks it, as the callers ask from
# subshells.
server_up() {
  local mark=${SERVER_MARK:-$WINEPREFIX.server-up}
  [ -f "$mark" ] && return 0
  wineserver -p >>"${SERVER_LOG:-/dev/null}" 2>&1 || return 1
  touch "$mark"
}

# The UI driver; its stdout is UTF-8, without the CR of the Windows console,
# passed on as it came. It answers 0, 1 or 2; any other code is the driver
# itself dying inside Wine (seen now and then on a loaded machine), and the
# command is run once more.
drv() {
  server_up
  local out rc attempt
  for attempt in 1 2; do
    out=$(drv_once "$@" | tr -d '\r'; rc=${PIPESTATUS[0]}; printf .; exit "$rc")
    rc=$?
    out=${out%.}
    [ "$rc" -le 2 ] && break
    echo "uidriver ended with code $rc on '$*' (attempt $attempt)" >&2
  done
  printf '%s' "$out"
  return "$rc"
}
drv_once() {
  if [ -n "${DRV_LOG:-}" ]; then wine "$DRIVER" "$@" 2>>"$DRV_LOG"; else wine "$DRIVER" "$@"; fi
}

# drv_until VALUE TRIES PAUSE COMMAND...: runs `drv COMMAND` until it prints
# VALUE, at most TRIES times with PAUSE seconds between.
drv_until() {
  local value=$1 tries=$2 pause=$3 i
  shift 3
  for ((i = 0; i < tries; i++)); do
    [ "$(drv "$@")" == "$value" ] && return 0
    sleep "$pause"
  done
  return 1
}

# wait_visible FORM CONTROL [TRIES] [PAUSE]: CONTROL shows (a page of the
# wizard shows when a control only on that page does); 10 s by default.
wait_visible() { drv_until 1 "${3:-100}" "${4:-0.1}" visible "$1" "$2"; }
# wait_enabled FORM CONTROL: CONTROL can be used, within 5 s.
wait_enabled() { drv_until 1 50 0.1 enabled "$1" "$2"; }

# The box on screen as "caption<newline>text", or nothing within MS.
box_now() { drv box "${1:-10000}" 2>/dev/null; }

# Starts a Windows program in the background, from its own folder or from
# APP_CWD when that is set; its process is APP_PID. Programs that talk to a
# pseudo-terminal get the modem-line shim (build_shim).
app_start() {
  local exe=$1; shift
  server_up
  ( cd "${APP_CWD:-$(dirname "$exe")}" && LD_PRELOAD=${E2E_SHIM:-} WINEDEBUG=${APP_WINEDEBUG:--all} exec wine "$exe" "$@" ) \
    >>"${APP_LOG:-$SCENARIO_ART/app.log}" 2>&1 &
  APP_PID=$!
}

# Waits for the program to end, its exit code in APP_RC; fails after the
# timeout (seconds).
app_wait_exit() {
  local limit=${1:-20} i
  APP_RC=
  for ((i = 0; i < limit * 10; i++)); do
    kill -0 "$APP_PID" 2>/dev/null || { wait "$APP_PID"; APP_RC=$?; return 0; }
    sleep 0.1
  done
  fail "the program did not end within ${limit}s"; return 1
}

# A PNG of a window (a form name or caption, or "box"), or of the screen,
# into SCENARIO_ART.
shot() {
  local name=$1 what=${2:-} rect
  if [ -n "$what" ] && rect=$(drv rect "$what"); then
    import -display "$DISPLAY" -window root -crop "$rect" +repage "$SCENARIO_ART/$name.png"
  else
    import -display "$DISPLAY" -window root "$SCENARIO_ART/$name.png"
  fi
}

# The folder of C: in this prefix.
drive_c() { echo "$WINEPREFIX/drive_c"; }

# reg.exe on the registry as the programs under test see it: a 32-bit
# program's HKLM\Software is the 32-bit view (Wow6432Node) on a 64-bit
# Windows. E2E_BITS is 32 or 64 (the build's).
app_reg() { wine reg "$@" "/reg:${E2E_BITS:-32}"; }
