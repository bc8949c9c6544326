# The wizard's looks in colour scheme 3 (looks/wizard.sh).
LOOKS_STYLE=3
source "$E2E_DIR/looks/wizard.sh"
