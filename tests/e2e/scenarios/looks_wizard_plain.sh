# The wizard's looks without a visual style (looks/wizard.sh).
LOOKS_STYLE=0
source "$E2E_DIR/looks/wizard.sh"
