# boardtool.exe on the virtual board, on a Windows whose language is English
# (code page 1252): the Chinese lists, captions and connection report
# (tool/live_weight.sh).
locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$' || skip "the en_US.UTF-8 locale is missing (scripts/setup)"
export LC_ALL=en_US.UTF-8
TOOL=plain
source "$E2E_DIR/tool/live_weight.sh"
expect_eq "code page" 1252 "$(drv codepage)"
