# The options of the bench's rounds of boardtool.exe runs, for bench/line_gone
# and bench/receive_soak (sourced):
#   [--rounds N] [--seconds S] [--compare EXE] [--out DIR]
# read_rounds_options SCRIPT ARG...: sets ROUNDS, SECS, COMPARE and OUT over
# the defaults the script gave them; misuse prints SCRIPT's usage and exits 2.
read_rounds_options() {
  local script=$1
  shift
  while [ $# -gt 0 ]; do
    case "$1" in
      --rounds) ROUNDS=$2; shift 2 ;;
      --seconds) SECS=$2; shift 2 ;;
      --compare) COMPARE=$(readlink -f "$2"); shift 2 ;;
      --out) OUT=$2; shift 2 ;;
      *) echo "usage: $script [--rounds N] [--seconds S] [--compare EXE] [--out DIR]"; exit 2 ;;
    esac
  done
}
