#!/usr/bin/env bash
# A first start that cannot make what the program keeps (the home of projects named in the
# settings, the per-user folder of the user store, files under a file-size limit) must say why
# on standard error and end with a non-zero status, instead of ending without a word.
#   run_with_unusable_home.sh EXE
set -u
exe=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
export QT_QPA_PLATFORM=offscreen
failed=0

# Runs a first start of the program in a fresh home folder; $1 names the case, $2 is a shell
# command run before the program (in the same shell), $3 a text the output must hold.
first_start() {
  local name=$1 before=$2 expected=$3
  local home="$top/$name"
  mkdir -p "$home/config/Quorvelsoft" "$home/data"
  local out status
  out=$(cd "$home" && export HOME="$home" XDG_CONFIG_HOME="$home/config" \
          XDG_DATA_HOME="$home/data" && eval "$before" && timeout 30 "$exe" 2>&1)
  status=$?
  if [[ $status -eq 0 ]]; then
    echo "[$name] expected a non-zero exit status, got 0: $out"; failed=1; return
  fi
  if [[ $status -eq 124 ]]; then
    echo "[$name] the program waited instead of ending: $out"; failed=1; return
  fi
  if [[ $status -ge 128 ]]; then
    echo "[$name] the program was ended by signal $((status - 128)): $out"; failed=1; return
  fi
  if ! grep -qF -- "$expected" <<<"$out"; then
    echo "[$name] the output does not say \"$expected\":"; echo "$out"; failed=1; return
  fi
  echo "[$name] exit status $status: $out"
}

first_start "projects-home-under-a-file" \
  'printf "[General]\nProjectsHome=/dev/null/Pontivo\n" > "$XDG_CONFIG_HOME/Quorvelsoft/Pontivo.conf"' \
  "Pontivo cannot start: the home of the projects /dev/null/Pontivo cannot be created."
first_start "user-data-under-a-file" \
  'rm -rf "$XDG_DATA_HOME" && echo x > "$XDG_DATA_HOME"' \
  "Pontivo cannot start: its user store"
first_start "file-size-limit" 'ulimit -f 8' "Pontivo cannot start:"
exit $failed
