# The UI driver's walk, as the benchmark uses it: the steps run in one
# driver process, each reported with its code and when it ended (the
# host's clock); the first step that fails ends the walk with its code and
# nothing after it runs. Another program's dialog window is found by the
# start of its caption and its controls by their numbers (here the
# uninstaller's message boxes, which carry no names).
source "$E2E_DIR/installing.sh"
install_sample

# steps OUTPUT: "verb code" of each step, comma after each.
steps() { grep '^@ ' <<<"$1" | cut -d' ' -f2,3 | tr '\n' ,; }
# in_order FROM OUTPUT TO: the steps' times never go back and lie within
# the host's span FROM..TO (ms).
in_order() {
  grep '^@ ' <<<"$2" | awk -v lo="$1" -v hi="$3" '{ if ($4 < lo || $4 > hi) bad = 1; lo = $4 } END { exit bad }'
}

APP_CWD=$DEST app_start "$DEST/uninstall.exe"
t0=$(( $(date +%s%N) / 1000000 ))
out=$(drv walk box 30000 \; text "dialog:Uninst" '#7' \; text "dialog:Uninst" '#99' \; answer no 5000)
rc=$?
t1=$(( $(date +%s%N) / 1000000 ))
expect_eq "walk ended by a missing control: code" 1 "$rc"
expect_eq "walk ended by a missing control: steps" "box 0,text 0,text 1," "$(steps "$out")"
in_order "$t0" "$out" "$t1" || fail "step times out of order or off the host's clock: $out"
no=$(grep -v '^@ ' <<<"$out" | tail -n 1)
[ -n "$no" ] || fail "the question's No button (#7) has no text: $out"
expect_eq "a walk inside a walk: code" 2 "$(drv walk walk box 100 >/dev/null 2>&1; echo $?)"

t0=$(( $(date +%s%N) / 1000000 ))
out=$(drv walk wait-window "dialog:Uninst" 5000 \; answer yes 5000 \; box 60000 \; answer ok 10000)
rc=$?
t1=$(( $(date +%s%N) / 1000000 ))
expect_eq "walk through the uninstaller: code" 0 "$rc"
expect_eq "walk through the uninstaller: steps" "wait-window 0,answer 0,box 0,answer 0," "$(steps "$out")"
in_order "$t0" "$out" "$t1" || fail "step times out of order or off the host's clock: $out"
case "$out" in *"has been removed from this computer."*) ;; *) fail "no last message in the walk: $out" ;; esac
app_wait_exit 60
expect_eq "uninstall.exe exit code" 0 "$APP_RC"
nothing_left "$PRODUCT" "$DEST"
