# settle [WHAT...]: what the run before left to the disk is done before the
# next run starts (sourced by bench/run and bench/wine_install; SCRATCH is
# the scratch folder, SETTLE_LOG a file for "WHAT... ms waited").
#
# sync writes the dirty pages and commits the journal, but a removal's
# discards (the scratch disk is mounted with discard) and the journal's own
# writes still go on after it, and a run started then pays for them: NSIS
# /S at 10,000 files took 1.6 s after one uninstaller and 2.5-3.1 s after
# the other. settle waits until the disk has had nothing in flight and no
# write or discard completed for 300 ms, at most 10 s.
settle() {
  sync
  local stat
  stat=/sys/block/$(basename "$(df --output=source "$SCRATCH" | tail -1)")/stat
  [ -r "$stat" ] || return 0
  local t0 last="" now quiet=0
  t0=$(date +%s%N)
  for _ in $(seq 200); do
    # writes completed, discards completed, in flight
    now=$(awk '{ print $5, $12, $9 }' "$stat")
    if [ "$now" = "$last" ] && [ "${now##* }" = 0 ]; then
      quiet=$((quiet + 1))
      [ $quiet -ge 6 ] && break
    else
      quiet=0
    fi
    last=$now
    sleep 0.05
  done
  [ -z "${SETTLE_LOG:-}" ] || echo "$* $(( ($(date +%s%N) - t0) / 1000000 ))" >>"$SETTLE_LOG"
}
