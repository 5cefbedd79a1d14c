#!/usr/bin/env bash
# The program started without a display (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM)
# must say in one line that it needs a graphical desktop session and end with a non-zero status,
# instead of aborting in the toolkit.
set -u
exe=$1
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$exe" 2>&1)
status=$?
if [[ $status -eq 0 ]]; then
  echo "expected a non-zero exit status, got 0"; exit 1
fi
if [[ $status -eq 124 ]]; then
  echo "the program waited instead of ending"; exit 1
fi
if [[ $status -ge 128 ]]; then
  echo "the program was ended by signal $((status - 128)):"; echo "$out"; exit 1
fi
if [[ $(printf '%s\n' "$out" | wc -l) -ne 1 ]]; then
  echo "expected one line, got:"; echo "$out"; exit 1
fi
if ! grep -q "needs a graphical desktop session" <<<"$out"; then
  echo "unexpected output:"; echo "$out"; exit 1
fi
echo "exit status $status: $out"
