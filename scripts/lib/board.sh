# The virtual weighing board on a pseudo-terminal, for boardtool under Wine
# (sourced through scripts/lib/wine.sh).

# board_up LINK LOGS OPTION...: boardsim ($BOARDSIM) on a pseudo-terminal
# that the symbolic link LINK names, its output to LOGS/board.out and its log
# to LOGS/board.log. Lines written to fd 7 move the board ("load W",
# "silent 1", "drop 0", "plug"); BOARD_PID is its process. Fails when no
# terminal came within 5 s.
board_up() {
  local link=$1 logs=$2
  shift 2
  rm -f "$link" "$link.in" && mkfifo "$link.in"
  "$BOARDSIM" --link "$link" --stdin "$@" <"$link.in" >"$logs/board.out" 2>"$logs/board.log" &
  BOARD_PID=$!
  exec 7>"$link.in"
  for _ in $(seq 50); do [ -L "$link" ] && return 0; sleep 0.1; done
  return 1
}

# port_ini DIR: a port.ini in DIR naming COM5 at 9600 bit/s, the rest at the
# first-start values (the last run chose COM5; no port scan).
port_ini() {
  printf 'ok\r\n5\r\n9600\r\n3\r\n2\r\n0\r\n2\r\n3\r\n3\r\n3\r\n15.000\r\n' >"$1/port.ini"
}
