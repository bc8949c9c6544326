# The tool's main window in each of its states (looks/tool_states.sh).
TOOL=plain
source "$E2E_DIR/looks/tool_states.sh"
