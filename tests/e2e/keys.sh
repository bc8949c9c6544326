# Real key presses (xdotool) into the window that has the keyboard, and the
# checks of where the focus went (sourced by the keyboard scenarios; W is
# the window).
command -v xdotool >/dev/null || skip "xdotool is not installed"
command -v convert >/dev/null || skip "ImageMagick is not installed"

# One key press (xdotool's names: Return, Tab, shift+Tab, alt+n, space,
# Escape), then a moment for it.
press() { xdotool key --delay 50 "$@"; sleep 0.4; }
expect_focus() { expect_eq "focus" "$1" "$(drv focus $W)"; }

# The focus rectangle changes the button's own pixels: BUTTON's place in
# the screenshots BEFORE and AFTER differs.
expect_rectangle() {  # button before after
  local x y w h diff
  read -r x y w h <<<"$(drv place $W "$1")"
  convert "$SCENARIO_ART/$2.png" -crop "${w}x${h}+$x+$y" +repage "$WORK/$SCENARIO-a.png"
  convert "$SCENARIO_ART/$3.png" -crop "${w}x${h}+$x+$y" +repage "$WORK/$SCENARIO-b.png"
  diff=$(compare -metric AE "$WORK/$SCENARIO-a.png" "$WORK/$SCENARIO-b.png" null: 2>&1)
  if [ "${diff%% *}" -gt 0 ] 2>/dev/null; then note "$1: $diff pixels differ with the focus rectangle"
  else fail "$1 looks the same with the focus on it ($diff)"; fi
}
