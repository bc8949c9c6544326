# The installer's wizard page by page, as a user sees it, for one colour
# scheme (LOOKS_STYLE 1, 2 or 3; 0 is no visual style) at one DPI
# (LOOKS_DPI): a package with a licence, a readme, pictures, the run-after
# box and enough files for the copy to be watched. On every page: every text
# inside its control, labels, check boxes and radio buttons in the colour of
# the page or frame they sit on, the brand label in its own colour, the
# separator an etched line, the banner over the tab headers (also while the
# copy repaints the page), and the wizard in the middle of the screen.
source "$E2E_DIR/installer/installer.sh"
source "$E2E_DIR/looks/looks.sh"
LOOKS_STYLE=${LOOKS_STYLE:-1}
W=WizardWindow

# The package: the sample, in the chosen scheme, with a folder of files
# that takes the copy some seconds.
BIN=$WORK/$SCENARIO-bin SRC=$WORK/$SCENARIO-src
mkdir -p "$BIN" "$SRC"
cp "$INSTALLER" "$SETUP_DLL" "$BIN/"
cp "$UNINSTALL" "$SRC/"
sample_with_bulk "$SRC"
sed -i -e "s/^VisualStyleOn .*/VisualStyleOn     = $([ "$LOOKS_STYLE" -ge 1 ] && echo 1 || echo 0)/" \
       -e "s/^VisualStyle .*/VisualStyle       = $LOOKS_STYLE/" "$SRC/manifest/demo.manifest"
cp "$SRC/manifest/demo.manifest" "$SCENARIO_ART/"
make_package "$SRC/manifest/demo.manifest" "$SRC/demo.pkg" || finish

[ "$LOOKS_DPI" != 96 ] && looks_set_dpi
APP_CWD=$SRC app_start "$BIN/installer.exe" demo.pkg
must drv wait-window $W 30000
expect_centred $W

# Colours of this wizard, from the first page's screenshot: the window's own
# (left of the Back button) and the inside of the welcome frame.
page Welcome WelcomeLabel
sleep 0.5
S=$SCENARIO_ART/0_welcome.png
shot 0_welcome $W
expect_close_box "$S"
read -r OX OY _ _ <<<"$(place_of $W PageTabs)"  # the client area's corner
FACE=$(commonest "$S" $((OX + $(px 100))) $((OY + $(px 286))) "$(px 70)" "$(px 12)")
case $LOOKS_STYLE in
  1) expect_eq "window colour of scheme 1" "#D6E2F2" "$FACE" ;;
  2) expect_eq "window colour of scheme 2" "#DEECD6" "$FACE" ;;
  3) expect_eq "window colour of scheme 3" "#F0E6D4" "$FACE" ;;
  *) note "window colour without a scheme: $FACE" ;;
esac
read -r fx fy fw fh <<<"$(place_of $W WelcomeFrame)"
FRAME=$(pixel_at "$S" $((fx + fw - $(px 20))) $((fy + fh - $(px 8))))
expect_eq "banner on the welcome page" 0 "$(drv visible $W BannerCanvas)"
expect_on_surface "$S" $W WelcomeLabel "$FRAME"
# The heading stands clear of the frame's top edge: the rows under the edge,
# across the heading, hold the frame's colour alone.
read -r hx _ hw _ <<<"$(place_of $W WelcomeLabel)"
expect_eq "rows between the frame's top and the heading" 1 "$(colours_in "$S" "$hx" $((fy + 2)) "$hw" "$(px 5)")"
expect_on_surface "$S" $W HintLabel "$FRAME"
expect_fits $W 0_welcome

# The checks of pages 1 to 6 on screenshot PNG: the banner's top rows are one
# colour across the tab control (no tab header shows through), the brand
# label has the window's colour, the separator is an etched line, and each
# named label sits on the page's colour.
BANNER_TOP=$(px 12)
Brightness() { echo $(( 16#${1:1:2} + 16#${1:3:2} + 16#${1:5:2} )); }
later_page() {  # png label...
  local png=$1 tx ty tw th pane banner sx sy sw sh bx by bw bh ink
  shift
  expect_eq "banner shown" 1 "$(drv visible $W BannerCanvas)"
  read -r tx ty tw th <<<"$(place_of $W PageTabs)"
  banner=$(commonest "$png" "$tx" "$ty" "$tw" "$BANNER_TOP")
  ink=$(colours_in "$png" "$tx" "$ty" "$tw" "$BANNER_TOP")
  if [ "$ink" == 1 ]; then note "banner rows one colour ($banner) over the tab headers"
  else fail "$(basename "$png"): the banner's top rows hold $ink colours: tab headers show through"; fi
  pane=$(pixel_at "$png" $((tx + $(px 300))) $((ty + $(px 63))))
  [ "$pane" != "$banner" ] || note "the page and the banner share the colour $pane"
  expect_on_surface "$png" $W BrandLabel "$FACE"
  # The separator right of the brand: across its middle a row darker than
  # the window over a lighter one, each one colour; nothing black in it.
  read -r sx sy sw sh <<<"$(place_of $W SeparatorShape)"
  read -r bx by bw bh <<<"$(place_of $W BrandLabel)"
  local from=$((bx + bw + 1)) mid=$((sy + sh / 2)) upper lower
  upper=$(commonest "$png" "$from" $((mid - 1)) $((sx + sw - from)) 1)
  lower=$(commonest "$png" "$from" "$mid" $((sx + sw - from)) 1)
  if [ "$(colours_in "$png" "$from" $((mid - 1)) $((sx + sw - from)) 2)" == 2 ] &&
     [ "$(Brightness "$upper")" -lt "$(Brightness "$FACE")" ] &&
     [ "$(Brightness "$lower")" -gt "$(Brightness "$upper")" ]; then
    note "separator: an etched line ($upper over $lower)"
  else
    fail "separator at ${sw}x$sh+$sx+$sy is not an etched line: rows $upper over $lower"
  fi
  if convert "$png" -crop "$((sx + sw - from))x${sh}+$from+$sy" +repage -depth 8 txt:- | grep -q '#000000'; then
    fail "separator: black in its place"
  fi
  for label in "$@"; do expect_on_surface "$png" $W "$label" "$pane" $((ty + $(px 58))); done
}

must drv click $W NextButton
page Licence LicenseEdit
must drv click $W AcceptRadio
sleep 0.5
shot 1_licence $W
later_page "$SCENARIO_ART/1_licence.png" AcceptRadio DeclineRadio
expect_fits $W 1_licence

must drv click $W NextButton
page Readme ReadmeEdit && sleep 0.3 && shot 2_readme $W
later_page "$SCENARIO_ART/2_readme.png"
expect_fits $W 2_readme

must drv click $W NextButton
page "Setup path" PathEdit && sleep 0.3 && shot 3_path $W
later_page "$SCENARIO_ART/3_path.png" PathLabel PathPrompt
expect_fits $W 3_path

must drv click $W NextButton
page Prepare StartSetupLabel && sleep 0.3 && shot 4_prepare $W
later_page "$SCENARIO_ART/4_prepare.png" StartSetupLabel
expect_fits $W 4_prepare

# The copy: the page is photographed while it repaints with every file,
# then looked at.
must drv click $W NextButton
page Progress FileNameLabel
shots=()
for i in 1 2 3 4; do
  [ "$(drv text $W CancelButton)" == "Esc(&C)" ] || break
  shot "5_progress_$i" $W
  shots+=("$SCENARIO_ART/5_progress_$i.png")
  [ $i == 1 ] && expect_fits $W 5_progress
done
[ "$(drv text $W CancelButton)" == "Esc(&C)" ] || unset 'shots[-1]'  # maybe the finish page
for png in "${shots[@]}"; do
  later_page "$png" CopyingCaption FileNameLabel ProgressCaption StopHint
done
[ ${#shots[@]} -ge 2 ] && note "the copying page seen ${#shots[@]} times" ||
  fail "the copying page was seen ${#shots[@]} times: the copy was too short to watch"

drv wait-text $W CancelButton "Finish(&F)" 120000 >/dev/null || fail "the setup did not finish"
page Information SuccessLabel
expect_eq "run-after box shown" 1 "$(drv visible $W RunAfterCheck)"
# The installer has opened the program menu folder in Explorer, maybe over
# the wizard.
sleep 1
drv raise $W
sleep 0.3
shot 6_information $W
later_page "$SCENARIO_ART/6_information.png" SuccessLabel RunAfterCheck
expect_fits $W 6_information

must drv click $W CancelButton
app_wait_exit 30
