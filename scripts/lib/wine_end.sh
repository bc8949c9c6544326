# The end of a Wine prefix's processes, and the processes of a prefix
# (sourced through scripts/lib/wine.sh by the e2e runner and its scenarios,
# scripts/demo and the bench).
#
# `wineserver -k` (SIGINT) makes the server kill every process of its prefix
# and exit; the command itself returns once the server is gone. A server
# ended any other way (SIGTERM: `wineserver -k15`) exits alone and leaves
# services.exe, winedevice.exe, explorer.exe and the rest of the prefix
# running with no server, for good.

# wine_processes DIR: "pid name prefix" of every Wine process (the server,
# the loader of each Windows program) whose WINEPREFIX lies under DIR (or is
# DIR). The shells and tools that merely carry the variable are not counted.
wine_processes() {
  local dir=${1%/} pattern env pid prefix exe
  [ -n "$dir" ] || return 0
  pattern="^WINEPREFIX=$(printf '%s' "$dir" | sed 's/[][\\.^$*+?(){}|]/\\&/g')(/|\$)"
  for env in $(grep -lszE "$pattern" /proc/[0-9]*/environ); do
    pid=${env#/proc/}; pid=${pid%/environ}
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
    case "${exe##*/}" in wine*|*-preloader*) ;; *) continue ;; esac
    prefix=$({ tr "\0" "\n" <"$env"; } 2>/dev/null | sed -n "s/^WINEPREFIX=//p" | head -n 1)
    [ -n "$prefix" ] && echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null) $prefix"
  done
  return 0
}

# end_wine PREFIX: ends the prefix's Wine server and all of its processes,
# and waits (up to 10 s) until none of them is left. Fails when some are.
end_wine() {
  local prefix=${1%/} i
  [ -n "$prefix" ] || return 0
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  for ((i = 0; i < 100; i++)); do
    [ -z "$(wine_processes "$prefix")" ] && return 0
    sleep 0.1
  done
  return 1
}

# end_wine_processes DIR: the last resort for processes under DIR that
# outlived their server: SIGTERM to each by its id, SIGKILL after 5 s.
end_wine_processes() {
  local pids i
  pids=$(wine_processes "$1" | cut -d' ' -f1)
  [ -n "$pids" ] || return 0
  kill -TERM $pids 2>/dev/null
  for ((i = 0; i < 50; i++)); do
    pids=$(wine_processes "$1" | cut -d' ' -f1)
    [ -n "$pids" ] || return 0
    sleep 0.1
  done
  kill -KILL $pids 2>/dev/null
  return 0
}

# prefix_pid PATTERN [PREFIX]: the first process of the prefix (default
# WINEPREFIX) whose name matches the shell PATTERN (a process name keeps 15
# bytes: boardtool-share; the server is wineserver or wineserver64).
prefix_pid() {
  local p prefix=${2:-$WINEPREFIX}
  for p in /proc/[0-9]*; do
    # shellcheck disable=SC2053
    [[ "$(cat "$p/comm" 2>/dev/null)" == $1 ]] || continue
    { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && { echo "${p#/proc/}"; return 0; }
  done
  return 0
}

# CPU time of a process (all its threads, or one: PID/task/TID) so far, in
# clock ticks (user and system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
