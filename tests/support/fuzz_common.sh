# The shared steps of the libFuzzer scripts (tests/*/fuzz/run-fuzz.sh), sourced by each after it
# has set `cxx` (the clang++ to use) and `seconds` (how long each target runs).
#
#   fuzz_prepare TEMPLATE   the work folder ($FUZZ_WORK_DIR, kept; else a new temporary folder
#                           named after TEMPLATE); exits 77 when $cxx or its libFuzzer runtime
#                           is missing. Sets work, keep (1: leave the work folder), status (0)
#                           and flags (the compiler flags of a target, without -I).
#   fuzz_build NAME ARGS... builds $work/NAME from ARGS; on failure shows the log, keeps the work
#                           folder, sets status 1 and returns 1.
#   fuzz_run NAME OPTS...   runs $work/NAME (when built) on $work/corpus_<NAME less fuzz_> with
#                           the libFuzzer options OPTS; a crash keeps the work folder and sets
#                           status 1.
#   fuzz_finish             removes the work folder unless kept, and exits with status.

fuzz_prepare() {
  local template=$1
  if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "run-fuzz: $cxx not found; skipped"
    exit 77
  fi

  if [[ -n ${FUZZ_WORK_DIR:-} ]]; then
    work=$FUZZ_WORK_DIR
    keep=1
    mkdir -p "$work"
  else
    work=$(mktemp -d "${TMPDIR:-/tmp}/$template")
    keep=0
  fi

  local probe="$work/probe.cpp"
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
  if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe" -o "$work/probe" >/dev/null 2>&1; then
    echo "run-fuzz: $cxx cannot build libFuzzer targets (libclang-rt missing?); skipped"
    [[ $keep == 1 ]] || rm -rf "$work"
    exit 77
  fi

  flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  status=0
}

fuzz_build() {
  local name=$1
  shift
  echo "run-fuzz: building $name"
  if ! "$cxx" "${flags[@]}" "$@" -o "$work/$name" >"$work/$name.build.log" 2>&1; then
    echo "run-fuzz: building $name failed, see $work/$name.build.log"
    tail -20 "$work/$name.build.log"
    keep=1
    status=1
    return 1
  fi
}

fuzz_run() {
  local name=$1
  shift
  [[ -x "$work/$name" ]] || return 0
  echo "run-fuzz: running $name for ${seconds}s"
  if ! (cd "$work" && "./$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 "$@" \
          -artifact_prefix="$work/$name-" "corpus_${name#fuzz_}" >"$name.log" 2>&1); then
    echo "run-fuzz: $name FAILED, log $work/$name.log; crash inputs:"
    ls "$work/$name-"* 2>/dev/null
    grep -m1 -A12 'ERROR\|runtime error\|deadly signal' "$work/$name.log"
    keep=1
    status=1
  else
    grep -E '^#[0-9]+.*(DONE|pulse)' "$work/$name.log" | tail -1
  fi
}

fuzz_finish() {
  if [[ $keep == 0 ]]; then
    rm -rf "$work"
  else
    echo "run-fuzz: work folder kept: $work"
  fi
  exit $status
}
