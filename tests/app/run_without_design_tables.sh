#!/usr/bin/env bash
# The program started from a folder without its design tables must end before showing any
# window, with the run-time error on standard error and a non-zero exit status.
set -u
exe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/pontivo"
export QT_QPA_PLATFORM=offscreen
out=$(timeout 20 "$dir/pontivo" 2>&1)
status=$?
if [[ $status -eq 0 ]]; then
  echo "expected a non-zero exit status, got 0"; exit 1
fi
if [[ $status -eq 124 ]]; then
  echo "the program waited instead of ending"; exit 1
fi
if ! grep -q "Run-time error '3024':" <<<"$out" || ! grep -q "Hydrc.db" <<<"$out"; then
  echo "unexpected output:"; echo "$out"; exit 1
fi
echo "exit status $status: $out"
