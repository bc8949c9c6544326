# The board drops off the line while the tool polls it, as a USB adapter
# pulled out does: the virtual board's pseudo-terminal closes and COM5 goes
# from the prefix. The tool says so in its log box and status label, stops
# polling, and costs (with its Wine server) under 1 % of a core while the
# line is gone. Then a new pseudo-terminal becomes COM5 again: the tool
# takes the line up on its own, and the live weight is back within 2 s.
source "$E2E_DIR/tool/tool.sh"
LOST_LINE=">>>COM5通讯端口连接已断开，正在等待重新连接；"
LOST_STATUS="COM5通讯端口已断开，等待重新连接，请检查通讯线路!"
BACK_LINE=">>>COM5通讯端口已重新连接；"
COM5=$WINEPREFIX/dosdevices/com5

board_start --reply-delay 80 --weight 1.5
tool_up
tool_open
drv wait-text "$W" WeightDisplay "1.500" 8000 >/dev/null || { fail "no live weight"; finish; }
[ -L "$COM5" ] || { fail "COM5 is no link in the prefix"; finish; }
sleep 3  # the connection report is written; the tool polls

now_ms() { echo $(($(date +%s%N) / 1000000)); }
TOOL_PID=$(prefix_pid "$(basename "$TOOL_RUN" | cut -c1-15)")  # a process name keeps 15 bytes
SERVER_PID=$(prefix_pid "wineserver*")
[ -n "$TOOL_PID" ] && [ -n "$SERVER_PID" ] || { fail "no process of the tool ($TOOL_PID) or its server ($SERVER_PID)"; finish; }

# Pulled out: the board's terminal closes, COM5 leaves the prefix.
echo "drop 0" >&7
for _ in $(seq 50); do [ -L "$WORK/$SCENARIO.com5" ] || break; sleep 0.05; done
rm -f "$COM5"
pulled=$(now_ms)
drv wait-text "$W" StatusLabel "$LOST_STATUS" 5000 >/dev/null || fail "StatusLabel does not say the line is lost"
note "the loss was said $(($(now_ms) - pulled)) ms after the pull (the driver's start included)"
log=$(drv text "$W" DetectLog)
expect_eq "last line of DetectLog" "$LOST_LINE" "$(echo "$log" | tail -n 1)"
expect_text "$W" OpenButton "关闭"
expect_enabled "$W" WeightGroup 0
shot line_lost "$W"

# Nothing is polled while the line is gone; tool and server stay quiet.
sleep 2
sent1=$(count_of SentLabel)
t1=$(cpu_ticks "$TOOL_PID") s1=$(cpu_ticks "$SERVER_PID") w1=$(now_ms)
sleep 10
t2=$(cpu_ticks "$TOOL_PID") s2=$(cpu_ticks "$SERVER_PID") w2=$(now_ms)
sent2=$(count_of SentLabel)
expect_eq "测试 while the line is gone" "$sent1" "$sent2"
hz=$(getconf CLK_TCK)
read -r tool_pct server_pct <<<"$(awk -v t=$((t2 - t1)) -v s=$((s2 - s1)) -v ms=$((w2 - w1)) -v hz="$hz" \
  'BEGIN {printf "%.2f %.2f", t * 100000 / hz / ms, s * 100000 / hz / ms}')"
note "CPU while the line is gone ($(((w2 - w1) / 1000)) s, load $(cut -d' ' -f1-3 /proc/loadavg)): tool ${tool_pct} %, server ${server_pct} %"
awk -v a="$tool_pct" -v b="$server_pct" 'BEGIN {exit !(a + b < 1)}' ||
  fail "the tool and its server used ${tool_pct} % + ${server_pct} % of a core while the line was gone"

# Back: a new terminal becomes COM5 again; the weight on it is new.
board_load 2.5
drv wait-text-at "$W" WeightDisplay "2.500" 15000 >"$WORK/$SCENARIO.back" 2>&1 &
WAITER=$!
sleep 1.5  # the waiting driver is up
echo plug >&7
for _ in $(seq 50); do [ -L "$WORK/$SCENARIO.com5" ] && break; sleep 0.05; done
ln -sfn "$(readlink "$WORK/$SCENARIO.com5")" "$COM5"
back=$(now_ms)
wait "$WAITER" || fail "no live weight after the line came back: $(cat "$WORK/$SCENARIO.back")"
took=$(($(tail -n 1 "$WORK/$SCENARIO.back") - back))
note "live weight $took ms after the line came back"
[ "$took" -le 2000 ] || fail "the live weight came back after $took ms, not within 2 s"
expect_text "$W" OpenButton "关闭"
expect_enabled "$W" WeightGroup 1
expect_eq "first line of DetectLog" "$BACK_LINE" "$(drv text "$W" DetectLog | head -n 1)"
drv wait-text "$W" VersionButton "固件版本：A2.34.56" 5000 >/dev/null || note "the version reply of the return was lost on the line"
for _ in $(seq 30); do
  [ "$(drv text "$W" DetectLog | sed -n 2p)" = ">>>PC端COM5通讯端口打开成功；" ] && break
  sleep 0.2
done
expect_eq "report after the return" ">>>PC端COM5通讯端口打开成功；" "$(drv text "$W" DetectLog | sed -n 2p)"
shot line_back "$W"
drv text "$W" DetectLog >"$SCENARIO_ART/DetectLog.txt"

tool_close
board_stop
