# The interrupted installation: the installer's process is killed (SIGKILL)
# while it copies and while it registers; the uninstaller left by it, if
# any, must not call a partial removal a success; the installer run again
# over what was left installs the whole product, and the uninstaller then
# removes all of it. One moment of each phase by default; INTERRUPT_MOMENTS
# names others (scripts/interrupted-install runs a series):
#   copy:N      when N files of the 1,500 of the tree have been written
#   moved       when the uninstaller has been moved into the folder
#   record:N    when the record lists N paths
source "$E2E_DIR/installing.sh"
PRODUCT="Demo Scale Suite"
DEST="$(drive_c)/Program Files/$PRODUCT"
FILES=1500
RESULTS=$SCENARIO_ART/results.txt

mkdir -p "$MANIFEST_DIR/many"
for ((i = 1; i <= FILES; i++)); do printf 'file %d\r\n' $i >"$MANIFEST_DIR/many/f$i.txt"; done
make_manifest_package many "[tree] pack = many | data" || finish
cp "$INST_SRC/many.pkg" "$WORK/$SCENARIO-many.pkg"

# What is seen in the folder now: files of the tree, the uninstaller, the
# paths the record lists.
seen() {
  local files=0 moved=- listed=0
  [ -d "$DEST/data" ] && files=$(find "$DEST/data" -type f | wc -l)
  [ -f "$DEST/uninstall.exe" ] && moved=yes
  [ -f "$DEST/uninstall.ini" ] && listed=$(sed -n '/^\[uninstall\]/,/^\[/p' "$DEST/uninstall.ini" | grep -c '^[0-9]*=')
  echo "$files $moved $listed"
}

# kill_at MOMENT: the installer started on the package and killed at the
# moment; KILLED_AT tells what was seen then ("" when setup ended first).
kill_at() {
  local what=${1%%:*} n=${1#*:} i s
  cp "$WORK/$SCENARIO-many.pkg" "$INST_SRC/many.pkg"
  start_install many.pkg || return 1
  KILLED_AT=
  for ((i = 0; i < 6000; i++)); do
    s=$(seen)
    set -- $s
    case "$what" in
      copy) [ "$1" -ge "$n" ] && break ;;
      moved) [ "$2" == yes ] && break ;;
      record) [ "$3" -ge "$n" ] && break ;;
    esac
    kill -0 "$APP_PID" 2>/dev/null || { note "the installer ended before $what:$n"; return 0; }
    sleep 0.02
  done
  kill -KILL "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  KILLED_AT="files $1, uninstaller ${2/-/not moved}, record $3 paths"
  note "killed at $KILLED_AT"
}

# The tree as the package has it: every file there, with its bytes.
whole() {
  diff -rq "$MANIFEST_DIR/many" "$DEST/data" >/dev/null 2>&1 &&
    cmp -s "$SAMPLE_DIR/bin/demo.exe" "$DEST/demo.exe" && cmp -s "$UNINSTALL" "$DEST/uninstall.exe"
}

moment() {
  local left after second removal
  note "moment $1"
  rm -rf "$DEST"
  kill_at "$1" || return
  shot "killed_${1/:/_}"
  # The installer ends without a word when killed; its windows go with it.
  drv wait-gone WizardWindow 10000 >/dev/null 2>&1
  after="no uninstaller in the folder"
  if [ -f "$DEST/uninstall.exe" ]; then
    run_uninstaller "$DEST"
    left=$(find "$DEST" -type f 2>/dev/null | grep -cv '/uninstall\.\(exe\|ini\)$')
    if [ "$APP_RC" == 0 ]; then
      [ "$left" -gt 0 ] && fail "$1: the uninstaller reported success while $left files stayed"
      after="exit 0, nothing left"
    else
      case "$UNINSTALL_MESSAGE" in
        *"has been removed from this computer."*) fail "$1: a partial removal was called a success: $UNINSTALL_MESSAGE" ;;
      esac
      after="exit $APP_RC, $left files left, says: $(echo "$UNINSTALL_MESSAGE" | head -n 1 | cut -c1-60)…"
    fi
    note "uninstaller on what was left: $after"
  fi
  cp "$WORK/$SCENARIO-many.pkg" "$INST_SRC/many.pkg"
  install many.pkg || return
  if whole; then second="whole"; else second="NOT whole"; fail "$1: the second installation is not whole"; fi
  run_uninstaller "$DEST"
  removal="exit $APP_RC"
  expect_eq "$1: uninstaller exit code" 0 "$APP_RC"
  expect_eq "$1: last message" "“$PRODUCT” has been removed from this computer." "$UNINSTALL_MESSAGE"
  local before=$FAILURES
  nothing_left "$PRODUCT" "$DEST"
  [ "$FAILURES" == "$before" ] && removal="$removal, nothing left" || removal="$removal, something left"
  echo "| \`$1\` | ${KILLED_AT:-setup had ended} | $after | $second | $removal |" >>"$RESULTS"
}

for m in ${INTERRUPT_MOMENTS:-copy:750 record:750}; do moment "$m"; done
cat "$RESULTS" 2>/dev/null
