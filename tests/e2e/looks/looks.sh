# What a window looks like, checked on its screenshot: colours in places the
# UI driver names, the window's place on the screen, and every text inside
# its control, the caption's close box (sourced by the looks scenarios after
# lib.sh).
command -v convert >/dev/null || skip "ImageMagick is not installed"

LOOKS_DPI=${LOOKS_DPI:-96}

# Form units (pixels at 96 DPI) to screen pixels, rounded as the backend does.
px() { echo $(( ($1 * LOOKS_DPI + 48) / 96 )); }

# The display's DPI for the programs started from now on.
looks_set_dpi() {
  server_up
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$LOOKS_DPI" /f >>"$SCENARIO_ART/app.log" 2>&1
}

# The colour at X Y of a PNG, as #RRGGBB.
pixel_at() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '#%[hex:u.p{0,0}]' info: | cut -c1-7; }

# The commonest colour of a region of a PNG: PNG X Y W H.
commonest() {
  convert "$1" -crop "${4}x${5}+$2+$3" +repage -depth 8 -format %c histogram:info:- 2>/dev/null |
    sort -rn | head -n 1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr a-f A-F
}

# How many colours a region of a PNG holds: PNG X Y W H.
colours_in() { convert "$1" -crop "${4}x${5}+$2+$3" +repage -depth 8 -format %k info: 2>/dev/null; }

# A control's place in its window's screenshot: "X Y W H".
place_of() { drv place "$1" "$2"; }

# Every text of the window fits its control, measured with the control's
# own font, but for the controls named after; the driver's lines go to
# fits-NAME.txt.
expect_fits() {  # form shot-name [control-to-skip...]
  local form=$1 name=$2
  shift 2
  if drv fits "$form" "$@" >"$SCENARIO_ART/fits-$name.txt"; then
    note "$name: every text fits ($(wc -l <"$SCENARIO_ART/fits-$name.txt") controls measured)"
  else
    fail "$name: texts outside their controls: $(grep '^OVER' "$SCENARIO_ART/fits-$name.txt" | tr '\n' ';')"
  fi
}

# A label (or a check box, a radio button) shows the colour of what it sits
# on: the commonest colour of its place is SURFACE. Only the part of it below
# FROM_Y (screenshot pixels) is looked at, where nothing covers it.
expect_on_surface() {  # png form control surface [from_y]
  local x y w h top=${5:-0} got
  read -r x y w h <<<"$(place_of "$2" "$3")"
  [ -n "$h" ] || { fail "$3: no place"; return; }
  if [ "$y" -lt "$top" ]; then h=$((h - (top - y))); y=$top; fi
  [ "$h" -gt 0 ] || return 0
  got=$(commonest "$1" "$x" "$y" "$w" "$h")
  if [ "$got" == "$4" ]; then note "$3 on its surface ($got)"
  else fail "$3: a box of $got on a surface of $4"; fi
}

# The window's centre lies within a few pixels of the screen's.
expect_centred() {  # form
  local w h x y sw sh dx dy
  read -r w h x y <<<"$(drv rect "$1" | sed 's/[x+]/ /g')"
  read -r sw sh <<<"$(drv screen)"
  dx=$(( (2 * x + w) - sw )) dy=$(( (2 * y + h) - sh ))
  if [ "${dx#-}" -le 6 ] && [ "${dy#-}" -le 6 ]; then
    note "$1 centred: ${w}x${h}+$x+$y on ${sw}x${sh}"
  else
    fail "$1 at ${w}x${h}+$x+$y is not centred on ${sw}x${sh}"
  fi
}

# How many dark pixels (below a quarter of full brightness) the caption's
# top-right corner of a window's screenshot holds, cut to their bounds and
# put through the ImageMagick operations given: the corner is where the
# close box sits, above the client area.
corner_ink() {  # png [operation...]
  local png=$1 w s
  shift
  w=$(identify -format %w "$png") s=$(px 24)
  convert "$png" -crop "${s}x$(px 22)+$((w - s))+0" +repage -colorspace gray -threshold 25% -negate \
    -trim +repage "$@" -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# The close box is drawn as a button with an X (Marlett's glyph): its dark
# ink reads the same mirrored left to right and top to bottom. A prefix
# without Marlett draws the letter "r" there instead, which does not.
expect_close_box() {  # png
  local ink flop flip
  ink=$(corner_ink "$1")
  flop=$(corner_ink "$1" \( +clone -flop \) -compose difference -composite)
  flip=$(corner_ink "$1" \( +clone -flip \) -compose difference -composite)
  if [ "${ink:-0}" -ge 8 ] && [ "$((flop * 5))" -le "$ink" ] && [ "$((flip * 5))" -le "$ink" ]; then
    note "$(basename "$1"): the close box is an X ($ink dark pixels)"
  else
    fail "$(basename "$1"): the close box holds no X mark ($ink dark pixels, $flop off mirrored, $flip off flipped)"
  fi
}
