#!/usr/bin/env bash
# scripts/run, stopped by SIGTERM, SIGINT or SIGHUP, ends everything it started
# (the program and the sample back end) before it exits. The program runs on
# Qt's offscreen platform, so no display is needed; the display branch of the
# script ends its children through the same clean-up. Asked for the customer
# display, the program starts it, and it ends with the script too, leaving no
# socket folder in the temporary directory.
#   run_signal_test.sh <checkout> <program folder>
set -uo pipefail
root=$1
bin=$2
work=$(mktemp -d)
# HOME, the XDG folders and the temporary folder of its own, for the script and
# all it starts: the program writes its store there, never in the caller's.
. "$(dirname "$0")/own_folders.sh" "$work"
script=
finish() {
  # Whatever happens, nothing of a run is left behind.
  if [ -n "$script" ]; then kill -KILL -- "-$script" 2>/dev/null; fi
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/run.log" ] && sed 's/^/  run: /' "$work/run.log" >&2
  exit 1
}

# Polls a condition for up to two minutes: a loaded machine may take that long
# to start or end the program.
waitFor() {
  local end=$((SECONDS + 120))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

childrenUp() {
  pgrep -P "$script" -x pelloria >/dev/null && pgrep -P "$script" -f zarvek-sample-backend >/dev/null
}

scriptEnded() {
  local state
  state=$(awk '{print $3}' "/proc/$script/stat" 2>/dev/null) || return 0
  [ "$state" = Z ]
}

groupGone() {
  ! pgrep -g "$script" >/dev/null
}

freePort() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

[ -x "$bin/pelloria" ] || fail "no program in $bin"
[ -x "$bin/zarvek-sample-backend" ] || fail "no sample back end in $bin"
[ -x "$bin/pelloria-display" ] || fail "no customer display in $bin"

displayUp() {
  pgrep -g "$script" -f "$bin/pelloria-display" >/dev/null
}

for round in TERM INT HUP TERM-with-display; do
  signal=${round%%-*}
  asked=
  [ "$round" = "$signal" ] || asked=1
  # A session of its own, so that everything the script starts is in its process
  # group, and SIGINT handled as in a terminal (a background job ignores it).
  setsid env --default-signal=INT DISPLAY=offscreen QT_QPA_PLATFORM=offscreen \
    ZARVEK_RUN_NO_BUILD=1 ZARVEK_BIN_DIR="$bin" ZARVEK_SAMPLE_PORT="$(freePort)" ZARVEK_CUSTOMER_DISPLAY="$asked" \
    "$root/scripts/run" >"$work/run.log" 2>&1 &
  script=$!
  waitFor childrenUp || fail "SIG$signal: the program and the back end did not start"
  if [ -n "$asked" ]; then
    waitFor displayUp || fail "SIG$signal: the program did not start the customer display"
  fi
  kill "-$signal" "$script"
  waitFor scriptEnded || fail "SIG$signal: the script did not end; still running: $(pgrep -a -g "$script" | tr '\n' ';')"
  wait "$script"
  status=$?
  [ "$status" -ge 128 ] || fail "SIG$signal: the script ended with $status"
  waitFor groupGone || fail "SIG$signal: left running: $(pgrep -a -g "$script")"
  if compgen -G "$work/zarvek-display-*" >/dev/null; then
    fail "SIG$signal: the customer display's socket folder was left: $(echo "$work"/zarvek-display-*)"
  fi
  script=
  echo "$round: the program and the back end${asked:+ and the customer display} ended with the script"
done
