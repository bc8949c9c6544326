# The wizard's looks in colour scheme 1 (looks/wizard.sh).
LOOKS_STYLE=1
source "$E2E_DIR/looks/wizard.sh"
