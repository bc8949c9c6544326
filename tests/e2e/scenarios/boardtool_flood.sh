# A device that floods the port, far faster than its rate (a USB adapter
# ignores the baud rate): a pseudo-terminal peer writes weight frames to
# COM5 as fast as the terminal takes them, for 10 s. The window answers all
# along and right after it, the polls go on, a click is handled, the tool's
# memory stays small, the weight the device sends after the flood shows
# within half a second of its first frame, and the window closes as usual.
source "$E2E_DIR/tool/tool.sh"
FLOOD_SECONDS=10
LINK=$WORK/$SCENARIO.link
rm -f "$LINK" "$LINK".*  # a second attempt starts without the first one's stop and go
python3 "$E2E_DIR/flood_peer.py" "$LINK" "$FLOOD_SECONDS" 2>"$SCENARIO_ART/peer.log" &
PEER=$!
stop_peer() { [ -n "$PEER" ] && { touch "$LINK.stop"; wait "$PEER" 2>/dev/null; PEER=; }; return 0; }
trap 'stop_peer; server_down' EXIT
for _ in $(seq 50); do [ -f "$LINK" ] && break; sleep 0.1; done
[ -f "$LINK" ] || { fail "no pseudo-terminal"; finish; }
link_com 5 "$(cat "$LINK")"

tool_up
tool_open

# One question to the window (the text of SentLabel, which only its own
# thread can answer): "SECONDS COUNT", or "timeout" after 15 s.
ask() {
  local t0 t1 out
  t0=$(date +%s%N)
  out=$(timeout 15 wine "$DRIVER" text "$W" SentLabel 2>/dev/null) || { echo timeout; return; }
  t1=$(date +%s%N)
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.2f", (b - a) / 1e9}') $(echo "$out" | tr -dc '0-9')"
}
# Resident memory of the tool's Wine process, in KiB.
rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
PID=$(prefix_pid boardtool.exe)
[ -n "$PID" ] || fail "the process of boardtool.exe was not found"
before_kib=$(rss "$PID")

touch "$LINK.go"
start=$(date +%s)
# The weight the device sends after the flood (no frame of the flood has
# it): when it shows, by a driver that looks at the display every 50 ms.
( drv wait-text "$W" WeightDisplay 7654321 $(( (FLOOD_SECONDS + 40) * 1000 )) >/dev/null 2>&1 &&
    date +%s.%N >"$WORK/$SCENARIO.shown" ) &
SHOWN_WAITER=$!
slowest=0 polls_seen= clicked=0 peak_kib=$before_kib
while [ ! -f "$LINK.done" ] && [ $(( $(date +%s) - start )) -lt 60 ]; do
  read -r took count <<<"$(ask)"
  note "during the flood: the window answered in ${took}s, 测试 ${count:-?}"
  [ "$took" = timeout ] && { fail "the window did not answer within 15 s during the flood"; break; }
  awk -v t="$took" -v s="$slowest" 'BEGIN {exit !(t > s)}' && slowest=$took
  polls_seen="$polls_seen ${count:-0}"
  kib=$(rss "$PID"); [ "${kib:-0}" -gt "$peak_kib" ] && peak_kib=$kib
  if [ $clicked = 0 ] && [ $(( $(date +%s) - start )) -ge 4 ]; then
    must drv click "$W" ResetTestButton  # the test restarts: 测试 counts from 0 again
    clicked=1
  fi
  sleep 0.5
done
[ -f "$LINK.done" ] || fail "the flood did not end"
note "the peer wrote $(cat "$LINK.done" 2>/dev/null) bytes in ${FLOOD_SECONDS}s; the slowest answer took ${slowest}s"
note "测试 during the flood:$polls_seen"
note "resident memory: ${before_kib} KiB before, at most ${peak_kib} KiB during the flood"

# The polls went on: 测试 rose between answers, and fell back after the click.
set -- $polls_seen
[ $# -ge 3 ] || fail "too few answers during the flood ($#)"
rises=0 falls=0 prev=
for c in "$@"; do
  [ -n "$prev" ] && { [ "$c" -gt "$prev" ] && rises=$((rises + 1)); [ "$c" -lt "$prev" ] && falls=$((falls + 1)); }
  prev=$c
done
[ $rises -ge 2 ] || fail "测试 did not rise during the flood:$polls_seen"
[ $falls -ge 1 ] || fail "the click on 清空重计 did not restart the count:$polls_seen"
# Bounded memory: the receiver keeps at most 64 KiB for the window.
[ $((peak_kib - before_kib)) -lt 51200 ] || fail "the tool grew by $((peak_kib - before_kib)) KiB during the flood"

# The device's own weight after the flood: shown within half a second of
# its first frame (the receiver keeps the newest bytes and few of them).
wait $SHOWN_WAITER
if [ -s "$WORK/$SCENARIO.shown" ] && [ -s "$LINK.normal" ]; then
  late_ms=$(awk -v a="$(cat "$LINK.normal")" -v b="$(cat "$WORK/$SCENARIO.shown")" 'BEGIN {printf "%d", (b - a) * 1000}')
  note "the weight sent after the flood showed ${late_ms} ms after its first frame"
  [ "$late_ms" -le 500 ] || fail "the weight sent after the flood showed ${late_ms} ms after its first frame"
else
  fail "the weight sent after the flood did not show"
fi

# Right after it: the window answers at once and keeps polling.
read -r took1 count1 <<<"$(ask)"
note "right after the flood: the window answered in ${took1}s, 测试 ${count1:-?}"
[ "$took1" != timeout ] || fail "the window did not answer right after the flood"
sleep 2
read -r took2 count2 <<<"$(ask)"
note "2 s later: the window answered in ${took2}s, 测试 ${count2:-?}"
[ "$took2" != timeout ] && [ "${count2:-0}" -ge $((${count1:-0} + 5)) ] ||
  fail "the polls did not go on after the flood: $count1 -> $count2"
shot after_flood "$W"
tool_close

# The polls the peer heard during the flood: none was held up for long.
stop_peer
if [ -s "$LINK.polls" ]; then
  cp "$LINK.polls" "$SCENARIO_ART/poll_gaps_ms.txt"
  read -r n median largest <<<"$(sort -n "$LINK.polls" | awk '{g[NR] = $1} END {print NR, g[int((NR + 1) / 2)], g[NR]}')"
  note "poll gaps during the flood, as the peer heard them: $n, median ${median} ms, largest ${largest} ms"
  awk -v m="$largest" 'BEGIN {exit !(m < 1000)}' || fail "a poll came ${largest} ms after the one before"
else
  fail "the peer heard no polls during the flood"
fi
