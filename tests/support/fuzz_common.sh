# The shared steps of the libFuzzer scripts (tests/*/fuzz/run-fuzz.sh), sourced by each after it
# has set `cxx` (the clang++ to use) and `seconds` (how long each target runs).
#
#   fuzz_prepare TEMPLATE   the work folder ($FUZZ_WORK_DIR, kept; else a new temporary folder
#                           named after TEMPLATE); exits 77 when $cxx or its libFuzzer runtime
#                           is missing. Sets work, keep (1: leave the work folder), status (0)
#                           and flags (the compiler flags of a target, without -I).
#   fuzz_build NAME ARGS... builds $work/NAME from ARGS (sources, and -I/-l options) through a
#                           ninja file of its own: the sources compile in parallel, and a kept
#                           work folder rebuilds only what changed since the last run. On
#                           failure shows the log, keeps the work folder, sets status 1 and
#                           returns 1.
#   fuzz_run NAME OPTS...   runs $work/NAME (when built) on $work/corpus_<NAME less fuzz_> with
#                           the libFuzzer options OPTS; a crash keeps the work folder and sets
#                           status 1. With FUZZ_BUILD_ONLY=1 (the build step of CMake, which
#                           builds the targets so that the test only runs them) it runs nothing.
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
  local dir="$work/build_$name" sources=() options=() libs=() objects=() arg
  for arg in "$@"; do
    case $arg in
      -l*) libs+=("$arg") ;;
      -*) options+=("$arg") ;;
      *) sources+=("$arg") ;;
    esac
  done
  mkdir -p "$dir"
  {
    echo "cxx = $cxx"
    printf 'flags ='; printf ' %q' "${flags[@]}" "${options[@]}"; echo
    echo 'rule cc'
    echo '  command = $cxx $flags -MMD -MF $out.d -c $in -o $out'
    echo '  depfile = $out.d'
    echo '  deps = gcc'
    echo 'rule link'
    printf '  command = $cxx $flags $in -o $out'
    ((${#libs[@]} == 0)) || printf ' %q' "${libs[@]}"
    echo
    local i=0 src
    for src in "${sources[@]}"; do
      objects+=("o$i.o")
      echo "build o$i.o: cc $src"
      i=$((i + 1))
    done
    echo "build $work/$name: link ${objects[*]}"
  } >"$dir/build.ninja"
  echo "run-fuzz: building $name"
  if ! ninja -C "$dir" >"$work/$name.build.log" 2>&1; then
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
  [[ -z ${FUZZ_BUILD_ONLY:-} ]] || return 0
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
