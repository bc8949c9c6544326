# The wizard's looks in colour scheme 2 (looks/wizard.sh).
LOOKS_STYLE=2
source "$E2E_DIR/looks/wizard.sh"
