#!/usr/bin/env bash
# A build configured the way a user configures it (no option given, as a fresh clone's ./run
# sees it) must not stop on a compiler's warning: no compile command of it has -Werror, while
# every one still has -Wall and -Wextra. Only configures, in a folder of its own.
#   user_configuration.sh SOURCE_DIR WORK_DIR
set -u
source_dir=$1
work_dir=$2
rm -rf "$work_dir"
if ! out=$(cmake -S "$source_dir" -B "$work_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
             -DPONTIVO_BUILD_TESTS=OFF -DPONTIVO_BUILD_BENCH=OFF 2>&1); then
  echo "configuring failed:"; echo "$out"; exit 1
fi
commands=$work_dir/compile_commands.json
total=$(grep -c '"command"' "$commands")
werror=$(grep '"command"' "$commands" | grep -c -- '-Werror')
warned=$(grep '"command"' "$commands" | grep -- '-Wall' | grep -c -- '-Wextra')
rm -rf "$work_dir"
echo "$total compile commands: $werror with -Werror, $warned with -Wall -Wextra"
[[ $total -gt 0 && $werror -eq 0 && $warned -eq $total ]]
