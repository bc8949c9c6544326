# The tool's main window in each of its states at 144 DPI (looks/tool_states.sh).
TOOL=plain LOOKS_DPI=144
source "$E2E_DIR/looks/tool_states.sh"
