# The installer's wizard walked and the uninstaller answered, under Wine
# (sourced after wine.sh by the scenarios that install, and by scripts/demo).
# Failures go to `fail`.
UNINSTALL_ROOT='SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'

# wizard_to CONTROL [FOLDER] [WHAT]: from the open wizard, Next page by page
# until the page that shows CONTROL: the licence accepted where there is
# one, FOLDER (when not empty) instead of the proposed installation folder.
# WHAT (the package) heads the failures.
wizard_to() {
  local i what=${3:+$3: }
  for ((i = 0; i < 10; i++)); do
    [ "$(drv visible WizardWindow "$1")" == 1 ] && return 0
    if [ "$(drv visible WizardWindow AcceptRadio)" == 1 ]; then
      drv click WizardWindow AcceptRadio >/dev/null
      wait_enabled WizardWindow NextButton
    fi
    if [ "$(drv visible WizardWindow PathEdit)" == 1 ] && [ -n "${2:-}" ]; then
      drv settext WizardWindow PathEdit "$2" >/dev/null
    fi
    drv click WizardWindow NextButton >/dev/null || { fail "${what}Next"; return 1; }
    sleep 0.3
  done
  fail "${what}the page of $1 did not come"; return 1
}

# answer_uninstaller [PAUSE]: answers the uninstaller's question with Yes and
# its last message with OK, PAUSE seconds after it shows (a user reading
# it); the last message's text is in UNINSTALL_MESSAGE.
answer_uninstaller() {
  UNINSTALL_MESSAGE=
  local box
  box=$(box_now 30000) || { fail "the uninstaller asked nothing"; return 1; }
  case "$box" in *"Do you want to remove"*) ;; *) fail "unexpected first box: $box"; return 1 ;; esac
  drv answer yes 5000 >/dev/null || { fail "Yes"; return 1; }
  UNINSTALL_MESSAGE=$(box_now 60000) || { fail "the uninstaller showed no last message"; return 1; }
  UNINSTALL_MESSAGE=${UNINSTALL_MESSAGE#*$'\n'}  # without the caption
  UNINSTALL_SHOTS=$((${UNINSTALL_SHOTS:-0} + 1))
  shot "uninstall_message_$UNINSTALL_SHOTS" box
  sleep "${1:-0}"
  drv answer ok 5000 >/dev/null || { fail "OK"; return 1; }
}

# run_uninstaller DEST [PAUSE]: uninstall.exe started from its folder (its
# current directory there too, as from a shortcut) and answered; its exit
# code in APP_RC.
run_uninstaller() {
  APP_CWD=$1 app_start "$1/uninstall.exe"
  answer_uninstaller "${2:-0}"
  app_wait_exit 60
}

# uninstall_all DEST [ON_BOX]: uninstall.exe started from DEST, every box it
# shows answered Yes (or OK where there is no Yes), each first handed to the
# command ON_BOX with its number and its "caption<newline>text". Fails when
# DEST is still there 20 s after the uninstaller's end (its own files go
# last, removed by a helper that waits for it to end).
uninstall_all() {
  local dest=$1 on_box=${2:-:} n=0 box
  APP_CWD=$dest app_start "$dest/uninstall.exe"
  while kill -0 "$APP_PID" 2>/dev/null && [ $n -lt 10 ]; do
    if box=$(box_now 3000); then
      n=$((n + 1))
      "$on_box" "$n" "$box"
      drv answer yes 2000 >/dev/null 2>&1 || drv answer ok 2000 >/dev/null 2>&1
    fi
  done
  app_wait_exit 30
  for _ in $(seq 100); do [ -e "$dest" ] || return 0; sleep 0.2; done
  return 1
}

# The current user's folder NAME (Programs, Desktop) as a Unix path.
shell_folder() {
  winepath -u "$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v "$1" 2>/dev/null |
    tr -d '\r' | sed -n 's/.*REG_SZ *//p')" 2>/dev/null
}

# uninstall_entry NAME: the product's uninstall entry in either view of
# the registry (the 64-bit and the 32-bit programs' one); empty when none.
uninstall_entry() {
  local view
  for view in 64 32; do
    wine reg query "HKLM\\$UNINSTALL_ROOT\\$1" /reg:$view 2>/dev/null | tr -d '\r' | grep REG_
  done
}
