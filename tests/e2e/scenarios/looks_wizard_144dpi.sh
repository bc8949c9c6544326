# The wizard's looks in colour scheme 1 at 144 DPI (looks/wizard.sh).
LOOKS_STYLE=1 LOOKS_DPI=144
source "$E2E_DIR/looks/wizard.sh"
