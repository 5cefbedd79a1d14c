#!/usr/bin/env bash
# The program started without a display it can open must say in one line that it needs a
# graphical desktop session and end with a non-zero status, instead of aborting in the toolkit;
# any other failed start of the toolkit keeps the toolkit's own reason.
#   run_without_display.sh EXE unset     no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM
#   run_without_display.sh EXE missing   DISPLAY names a display nobody serves, with
#                                        QT_QPA_PLATFORM unset and set to xcb
#   run_without_display.sh EXE platform  a platform that does not exist, and the X11 platform
#                                        whose plugin cannot be loaded (a library it needs is
#                                        unreadable): the toolkit's reason, not the display line
set -u
exe=$1
mode=${2:-unset}

# Runs the program once with the environment changes given; sets out and status, and fails when
# the program did not end by itself with a non-zero status.
start() {
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 20 "$exe" 2>&1)
  status=$?
  if [[ $status -eq 0 ]]; then
    echo "[$*] expected a non-zero exit status, got 0"; return 1
  fi
  if [[ $status -eq 124 ]]; then
    echo "[$*] the program waited instead of ending"; return 1
  fi
  if [[ $status -ge 128 ]]; then
    echo "[$*] the program was ended by signal $((status - 128)):"; echo "$out"; return 1
  fi
}

# Checks a start without a display: one line saying that a desktop session is needed.
check() {
  start "$@" || return 1
  if [[ $(printf '%s\n' "$out" | wc -l) -ne 1 ]]; then
    echo "[$*] expected one line, got:"; echo "$out"; return 1
  fi
  if ! grep -q "needs a graphical desktop session" <<<"$out"; then
    echo "[$*] unexpected output:"; echo "$out"; return 1
  fi
  echo "[$*] exit status $status: $out"
}

# Checks a start that failed for another reason than the display: the toolkit's reason (a text
# that must appear) is kept, and no line blames the display.
check_reason() {
  local reason=$1
  shift
  start "$@" || return 1
  if grep -q "graphical desktop session\|display could not be opened" <<<"$out"; then
    echo "[$*] the failure was blamed on the display:"; echo "$out"; return 1
  fi
  if ! grep -qF "$reason" <<<"$out"; then
    echo "[$*] the toolkit's reason ($reason) is missing:"; echo "$out"; return 1
  fi
  echo "[$*] exit status $status:"; echo "$out"
}

# A display number that no X server serves: neither its socket file nor its abstract socket is
# there.
free_display() {
  local n
  for n in $(seq 99 199); do
    if [[ ! -e /tmp/.X11-unix/X$n ]] && ! grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null; then
      echo ":$n"; return 0
    fi
  done
  return 1
}

case $mode in
  unset)
    check
    ;;
  missing)
    display=$(free_display) || { echo "no free display number"; exit 1; }
    failed=0
    check DISPLAY="$display" || failed=1
    check DISPLAY="$display" QT_QPA_PLATFORM=xcb || failed=1
    exit $failed
    ;;
  platform)
    display=$(free_display) || { echo "no free display number"; exit 1; }
    failed=0
    check_reason 'platform plugin "nosuchplatform"' QT_QPA_PLATFORM=nosuchplatform || failed=1
    check_reason 'platform plugin "nosuchplatform"' QT_QPA_PLATFORM=nosuchplatform \
      DISPLAY="$display" || failed=1
    # A library only the X11 plugin needs, found first in an empty file: the plugin is there
    # but cannot be loaded.
    libs=$(mktemp -d)
    trap 'rm -rf "$libs"' EXIT
    : >"$libs/libxcb-icccm.so.4"
    check_reason 'platform plugin "xcb"' LD_LIBRARY_PATH="$libs" QT_QPA_PLATFORM=xcb \
      DISPLAY="$display" || failed=1
    exit $failed
    ;;
  *)
    echo "unknown mode $mode"; exit 2
    ;;
esac
