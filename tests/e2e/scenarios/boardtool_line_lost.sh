# boardtool.exe whose board drops off the line and comes back (tool/line_lost.sh).
TOOL=plain
source "$E2E_DIR/tool/line_lost.sh"
