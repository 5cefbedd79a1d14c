#!/usr/bin/env bash
# Builds the libFuzzer target of the DXF reader with clang++ (address and undefined-behaviour
# sanitizers), seeds it with the template drawing and small drawings made here, and runs it for
# a bounded time.
#
# Usage: run-fuzz.sh [seconds]        (default: $FUZZ_SECONDS or 20)
# Environment: CLANGXX (default clang++); FUZZ_WORK_DIR keeps the build, the grown corpus and
# any crash input there (default: a temporary folder, removed unless something crashed).
# Exit status: 0 no crash; 1 the target crashed or failed to build (its log and input are
# named); 77 clang++ or its libFuzzer runtime is not installed (CTest's SKIP_RETURN_CODE).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../../../src" && pwd)
data=$(cd "$here/../../../data" && pwd)
seconds=${1:-${FUZZ_SECONDS:-20}}
cxx=${CLANGXX:-clang++}

source "$here/../../support/fuzz_common.sh"
fuzz_prepare pontivo-cad-fuzz.XXXXXX
flags+=(-I"$src")
# The drawing library and what it uses of the platform's Qt-free layer.
sources=("$src"/cad/*.cpp "$src"/cad/detail/*.cpp "$src"/platform/vb/*.cpp
         "$src/platform/textfile/textfile.cpp")

fuzz_build fuzz_dxf "$here/fuzz_dxf.cpp" "${sources[@]}" || exit 1

# Seeds: the template, and pieces of it that end early or hold one entity of each kind.
mkdir -p "$work/corpus_dxf"
cp "$data/Pontiv.dxf" "$work/corpus_dxf/template.dxf"
python3 - "$data/Pontiv.dxf" "$work/corpus_dxf" <<'PY' || echo "run-fuzz: python3 missing, the template is the only seed"
import os, sys
src, out = sys.argv[1], sys.argv[2]
text = open(src, "rb").read()
lines = text.split(b"\r\n")
entities = b"\r\n".join([
    b"  0", b"LWPOLYLINE", b"  5", b"FFF0", b"330", b"1B", b"100", b"AcDbEntity", b"  8", b"0",
    b"100", b"AcDbPolyline", b" 90", b"3", b" 70", b"1", b" 10", b"0.0", b" 20", b"0.0",
    b" 42", b"0.5", b" 10", b"1.0", b" 20", b"0.0", b" 10", b"1.0", b" 20", b"1.0",
    b"  0", b"TEXT", b"  5", b"FFF1", b"330", b"1B", b"100", b"AcDbEntity", b"  8", b"0",
    b"100", b"AcDbText", b" 10", b"1.0", b" 20", b"2.0", b" 30", b"0.0", b" 40", b"0.2",
    b"  1", b"R.L. ^ \\U+03A9", b" 50", b"90.0", b"100", b"AcDbText",
    b"  0", b"MTEXT", b"  5", b"FFF2", b"330", b"1B", b"100", b"AcDbEntity", b"  8", b"0",
    b"100", b"AcDbMText", b" 10", b"1.0", b" 20", b"2.0", b" 40", b"0.2", b" 41", b"13.0",
    b"  1", b"Name of Work:{\\fArial;x}\\P\\S1^2;", b" 11", b"0.0", b" 21", b"1.0",
    b"  0", b"DIMENSION", b"  5", b"FFF3", b"330", b"1B", b"100", b"AcDbEntity", b"  8", b"0",
    b"100", b"AcDbDimension", b"  2", b"*D1", b" 10", b"1.0", b" 20", b"-1.0", b" 11", b"0.5",
    b" 21", b"-1.0", b" 70", b"161", b" 42", b"1.0", b"100", b"AcDbAlignedDimension",
    b" 13", b"0.0", b" 23", b"0.0", b" 14", b"1.0", b" 24", b"0.0",
    b"  0", b"INSERT", b"  5", b"FFF4", b"330", b"1B", b"100", b"AcDbEntity", b"  8", b"0",
    b"100", b"AcDbBlockReference", b"  2", b"QuorvelNPlate", b" 10", b"5.0", b" 20", b"5.0",
    b"  0", b"POINT", b"  5", b"FFF5", b"330", b"1B", b"100", b"AcDbEntity", b"  8", b"0",
    b"100", b"AcDbPoint", b" 10", b"3.0", b" 20", b"3.0", b""])
marker = b"ENTITIES\r\n"
at = text.find(marker)
if at >= 0:
    full = text[:at + len(marker)] + entities + text[at + len(marker):]
    open(os.path.join(out, "each_kind.dxf"), "wb").write(full)
    open(os.path.join(out, "each_kind_lf.dxf"), "wb").write(full.replace(b"\r\n", b"\n"))
    open(os.path.join(out, "each_kind_2018.dxf"), "wb").write(full.replace(b"AC1015", b"AC1032"))
for n, cut in enumerate((len(lines) // 3, len(lines) // 2, len(lines) - 3)):
    open(os.path.join(out, "cut%d.dxf" % n), "wb").write(b"\r\n".join(lines[:cut]))
PY

fuzz_run fuzz_dxf -max_len=65536
fuzz_finish
