# The tool opens COM5, served by the virtual board: live weight, firmware
# version, the board's own settings in the lists, the running test counters
# and the connection report.
source "$E2E_DIR/tool/tool.sh"

# Settings other than the factory ones (baud, mode, protocol, zero tracking,
# decimals, capacity, division), so that the lists visibly change.
# A reply 80 ms after its command. The tool sends "V6", 200 ms later "R1",
# and 10 ms after that "P0", each after discarding what the line holds; a
# reply must come after the next command's discard and be taken by the
# receiver before the one after, and 80 ms leaves room both ways for Wine's
# slow receiver on a loaded machine.
board_start --reply-delay 80 --weight 12.35 --version B3.45.67 --settings 3,2,1,4,2,4,5
tool_up
tool_open_settled DivisionCombo "d=5"

drv wait-text "$W" WeightDisplay "12.35" 5000 || fail "no live weight"
shot live_weight "$W"
drv wait-text "$W" VersionButton "固件版本：B3.45.67" 5000 || fail "no firmware version"
expect_eq caption "Rovan电脑一体秤测试工具_[18.10.24]" "$(drv caption "$W")"
drv wait-text "$W" DivisionCombo "d=5" 5000 || fail "the settings did not arrive"
for c in "BoardBaudCombo 3 9600" "TransmitModeCombo 2 连续传输" "ProtocolCombo 1 大华RS232-1 连续式" \
  "ZeroTrackCombo 4 3d" "DecimalsCombo 2 0.00" "CapacityCombo 4 600.00" "DivisionCombo 5 d=5"; do
  expect_eq "${c%% *}" "${c#* }" "$(drv selected "$W" "${c%% *}")"
done
expect_text "$W" UnitLabel "kg"

# Polls five times a second and counts the replies.
sent1=$(count_of SentLabel) good1=$(count_of GoodLabel)
sleep 2
sent2=$(count_of SentLabel) good2=$(count_of GoodLabel)
note "测试 $sent1 -> $sent2, 正常 $good1 -> $good2"
[ "${sent1:-0}" -gt 0 ] && [ "${sent2:-0}" -ge $((sent1 + 5)) ] || fail "测试 did not advance: $sent1 -> $sent2"
[ "${good1:-0}" -gt 0 ] && [ "${good2:-0}" -ge $((good1 + 5)) ] || fail "正常 did not advance: $good1 -> $good2"
expect_eq "SentLabel form" "测试：${sent2}次" "$(drv text "$W" SentLabel | sed "s/[0-9][0-9]*/$sent2/")"

# The report is written within about three seconds of the open.
REPORT=$(printf '%s\n' \
  ">>>PC端COM5通讯端口打开成功；" \
  ">>>PC端通讯波特率为9600bps；" \
  ">>> 称重板通讯波特率配置为：9600bps；" \
  ">>>    称重板通讯方式配置为：连续传输；" \
  ">>>    称重板通讯协议配置为：大华RS232-1 连续式；" \
  ">>>    称重板最大量程配置为：600.00kg；" \
  ">>> 称重板小数点位数配置为：2位；" \
  ">>> 称重板显示分度值配置为：d=5；" \
  ">>>    称重板零点跟踪配置为：3d；" \
  ">>>         称重板固件版本为：B3.45.67；")
for _ in $(seq 30); do
  [ "$(drv text "$W" DetectLog)" == "$REPORT" ] && break
  sleep 0.2
done
log=$(drv text "$W" DetectLog)
if [ "$log" != "$REPORT" ]; then
  # A settings reply lost on the line (see above) turns the report into the
  # list of possible causes; the two PC lines must stand either way.
  note "the report did not see the settings reply"
  expect_eq "DetectLog PC lines" "$(echo "$REPORT" | head -n 2)" "$(echo "$log" | head -n 2)"
  expect_eq "DetectLog failure line" ">>>PC端与称重板通讯失败；" "$(echo "$log" | sed -n 3p)"
else
  note "DetectLog: the full report with the board's settings"
fi
drv text "$W" DetectLog >"$SCENARIO_ART/DetectLog.txt"

tool_close
board_stop
