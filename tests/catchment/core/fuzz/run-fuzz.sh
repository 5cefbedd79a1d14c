#!/usr/bin/env bash
# Builds the libFuzzer targets of the GeoTIFF reader and of its DEFLATE and LZW decoders with
# clang++ (address and undefined-behaviour sanitizers), seeds them with the reader's fixtures and
# with streams made here, and runs each for a bounded time.
#
# Usage: run-fuzz.sh [seconds per target]        (default: $FUZZ_SECONDS or 20)
# Environment: CLANGXX (default clang++); FUZZ_WORK_DIR keeps the build, the grown corpora and
# any crash inputs there (default: a temporary folder, removed unless something crashed).
# Exit status: 0 no crash; 1 a target crashed or failed to build (its log and input are named);
# 77 clang++ or its libFuzzer runtime is not installed (CTest's SKIP_RETURN_CODE).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../../../../src" && pwd)
core="$src/catchment/core"
fixtures="$here/../data"
seconds=${1:-${FUZZ_SECONDS:-20}}
cxx=${CLANGXX:-clang++}

source "$here/../../../support/fuzz_common.sh"
fuzz_prepare pontivo-fuzz.XXXXXX
flags+=(-I"$src")
# The reader and what it uses of the catchment core.
reader_sources=("$core/geotiff_reader.cpp" "$core/inflate.cpp" "$core/lzw.cpp" "$core/errors.cpp"
                "$core/feedback.cpp" "$core/files.cpp" "$core/proj.cpp" "$core/util.cpp"
                "$core/records.cpp" "$core/raster_memory.cpp")

fuzz_build fuzz_inflate "$here/fuzz_inflate.cpp" "$core/inflate.cpp" "$core/errors.cpp" -lz
fuzz_build fuzz_lzw "$here/fuzz_lzw.cpp" "$core/lzw.cpp" "$core/errors.cpp"
fuzz_build fuzz_geotiff "$here/fuzz_geotiff.cpp" "${reader_sources[@]}"

# Seeds. Decoder inputs carry the small header the targets expect (see each target).
mkdir -p "$work/corpus_inflate" "$work/corpus_lzw" "$work/corpus_geotiff"
for f in "$fixtures"/*.tif; do
  # GeoTIFF target: no world file, no .prj, then the file.
  { printf '\0\0\0\0'; cat "$f"; } >"$work/corpus_geotiff/$(basename "$f")"
done
if [[ -f "$fixtures/f32_worldfile.tif" ]]; then
  # With its world file and .prj.
  tfw="$fixtures/f32_worldfile.tfw"
  prj="$fixtures/f32_worldfile.prj"
  python3 - "$tfw" "$prj" "$fixtures/f32_worldfile.tif" "$work/corpus_geotiff/worldfile" <<'PY' || true
import struct, sys
parts = [open(p, "rb").read() for p in sys.argv[1:4]]
with open(sys.argv[4], "wb") as f:
    f.write(struct.pack("<H", len(parts[0])) + parts[0] + struct.pack("<H", len(parts[1])) + parts[1] + parts[2])
PY
fi
python3 - "$work" <<'PY' || echo "run-fuzz: python3 missing, decoders start from empty corpora"
import os, random, struct, sys, zlib
work = sys.argv[1]
rnd = random.Random(1)
texts = [b"", b"a", b"abcabcabcabc" * 20, bytes(range(256)) * 3,
         bytes(rnd.randrange(4) for _ in range(3000)), bytes(rnd.randrange(256) for _ in range(500)),
         b"".join(struct.pack("<f", 250.0 + i * 0.25) for i in range(400))]
n = 0
for data in texts:
    for level, strategy in [(0, 0), (1, zlib.Z_FIXED), (6, 0), (9, zlib.Z_HUFFMAN_ONLY), (9, zlib.Z_RLE)]:
        for wbits, flag in [(15, 1), (-15, 0)]:
            c = zlib.compressobj(level, zlib.DEFLATED, wbits, 8, strategy)
            stream = c.compress(data) + c.flush()
            limit = max(len(data), 1) - 1
            with open(os.path.join(work, "corpus_inflate", "seed%03d" % n), "wb") as f:
                f.write(bytes([flag]) + struct.pack("<H", min(limit, 65535)) + stream)
            n += 1

def lzw(data):
    bits = []
    def put(code, width):
        bits.extend((code >> i) & 1 for i in range(width - 1, -1, -1))
    table = {bytes([i]): i for i in range(256)}
    nxt, width = 258, 9
    put(256, width)
    cur = b""
    for b in data:
        ext = cur + bytes([b])
        if not cur or ext in table:
            cur = ext
            continue
        put(table[cur], width)
        if nxt < 4096:
            table[ext] = nxt
            nxt += 1
        if nxt in (512, 1024, 2048):
            width += 1
        if nxt == 4094:
            put(256, width)
            table = {bytes([i]): i for i in range(256)}
            nxt, width = 258, 9
        cur = bytes([b])
    if cur:
        put(table[cur], width)
    if nxt + 1 in (512, 1024, 2048):
        width += 1
    put(257, width)
    bits.extend([0] * (-len(bits) % 8))
    return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))

for i, data in enumerate(texts + [bytes(rnd.randrange(3) for _ in range(20000))]):
    with open(os.path.join(work, "corpus_lzw", "seed%03d" % i), "wb") as f:
        f.write(struct.pack("<H", min(len(data), 65535)) + lzw(data))
PY

# TMPDIR: the GeoTIFF target writes its files under the work folder, so runs of other build
# folders at the same time never remove them.
run() { TMPDIR="$work" fuzz_run "$1"; }
run fuzz_inflate
run fuzz_lzw
run fuzz_geotiff
rm -rf "$work"/pontivo-fuzz-geotiff-* 2>/dev/null

fuzz_finish
