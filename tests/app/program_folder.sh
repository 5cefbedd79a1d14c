#!/usr/bin/env bash
# The program folder of a build made the way ./run makes it (scripts/build-program: the target
# pontivo alone) must hold everything the program reads beside its executable: the design tables,
# the template drawing, the help text, the three report texts and, once scripts/fetch-leaflet
# has fetched it, every file of Leaflet for the catchment tool's web map (the page takes them
# inline; without them it needs the internet).
#   program_folder.sh clear BUILD_DIR   removes those files, so that the next build must bring
#                                       them again (a check of this build, not of an earlier one)
#   program_folder.sh check BUILD_DIR   says what is missing and fails, or lists what is there
set -u
mode=$1
build_dir=$2
bin=$build_dir/bin
shipped=(Hydrc.db Pontiv.dxf DesignHelp.rtf bridge1.txt bridge2.txt bridge3.txt)

# The fetched Leaflet the build copies from (the build's PONTIVO_LEAFLET_SOURCE).
leaflet_source=$(sed -n 's/^PONTIVO_LEAFLET_SOURCE:[A-Z]*=//p' "$build_dir/CMakeCache.txt" 2>/dev/null)

case $mode in
  clear)
    for name in "${shipped[@]}"; do rm -f "$bin/$name"; done
    rm -rf "$bin/assets/leaflet"
    exit 0
    ;;
  check) ;;
  *) echo "usage: program_folder.sh clear|check BUILD_DIR" >&2; exit 2 ;;
esac

missing=()
[[ -x $bin/pontivo ]] || missing+=("pontivo")
for name in "${shipped[@]}"; do
  [[ -s $bin/$name ]] || missing+=("$name")
done
leaflet_note="Leaflet: not fetched (scripts/fetch-leaflet), the web map loads it from the internet"
if [[ -n $leaflet_source && -f $leaflet_source/leaflet.js ]]; then
  count=0
  while IFS= read -r -d '' file; do
    name=${file#"$leaflet_source"/}
    if ! cmp -s "$file" "$bin/assets/leaflet/$name"; then
      missing+=("assets/leaflet/$name")
    fi
    count=$((count + 1))
  done < <(find "$leaflet_source" -type f -print0)
  leaflet_note="assets/leaflet: the $count files of the fetched Leaflet"
fi
if ((${#missing[@]} > 0)); then
  echo "The program folder $bin lacks what the program reads beside its executable:" \
       "${missing[*]}"
  exit 1
fi
echo "The program folder $bin holds pontivo, ${shipped[*]}; $leaflet_note."
