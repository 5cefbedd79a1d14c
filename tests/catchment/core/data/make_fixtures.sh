#!/usr/bin/env bash
# Makes the GeoTIFF fixtures of the reader tests with GDAL, and beside each one the values GDAL
# reads from it (<name>.expected, see gdal_dump.py). Run once; the outputs are committed.
# Needs gdal-bin and python3-gdal (/usr/bin/python3).
set -euo pipefail
cd "$(dirname "$0")"
export GDAL_PAM_ENABLED=NO  # no .aux.xml side files

rm -f -- *.tif *.tfw *.tifw *.prj *.expected
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Source rasters, 37 x 23 cells, so that 16 x 16 tiles and 5-row strips leave partial blocks at
# the right and bottom edges. Row 0 holds the values that sit on the reader's NoData rules.
/usr/bin/python3 - "$tmp" <<'PY'
import sys
import numpy as np
from osgeo import gdal, osr
gdal.UseExceptions()
out = sys.argv[1]
W, H = 37, 23

def make(name, dtype, values, epsg=32633, gt=(500000.0, 30.0, 0.0, 4100000.0, 0.0, -30.0),
         nodata=None, bands=1):
    drv = gdal.GetDriverByName("GTiff")
    ds = drv.Create(f"{out}/{name}.tif", W, H, bands, dtype)
    ds.SetGeoTransform(gt)
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(epsg)
    ds.SetProjection(srs.ExportToWkt())
    for b in range(bands):
        ds.GetRasterBand(b + 1).WriteArray(values(b))
        if nodata is not None:
            ds.GetRasterBand(b + 1).SetNoDataValue(nodata)
    ds = None

r, c = np.mgrid[0:H, 0:W]
smooth = 250.0 + r * 7.25 + c * 1.5 + np.sin(r * 0.7 + c * 0.3) * 3.0

f = smooth.astype(np.float32)
f[0, :9] = [-9999.0, np.nan, 9000.0, 9000.5, -1000.0, -1000.5, np.inf, -np.inf, 0.0]
make("f32", gdal.GDT_Float32, lambda b: f, nodata=-9999.0)
make("f64", gdal.GDT_Float64, lambda b: f.astype(np.float64) + 1e-7, nodata=-9999.0)
make("f32_geo", gdal.GDT_Float32, lambda b: f, epsg=4326,
     gt=(7.5, 1.0 / 1200, 0.0, 47.25, 0.0, -1.0 / 1200), nodata=-9999.0)
make("f32_2056", gdal.GDT_Float32, lambda b: f, epsg=2056,
     gt=(2600000.0, 2.0, 0.0, 1200000.0, 0.0, -2.0))
make("f32_25832", gdal.GDT_Float32, lambda b: f, epsg=25832,
     gt=(400000.0, 25.0, 0.0, 5500000.0, 0.0, -25.0))

z = f.copy()
z[0, :9] = [0.0, 0.00005, -0.00009, 0.0002, 1.0, -0.5, 0.0, 3.0, 0.0]
make("f32_nodata0", gdal.GDT_Float32, lambda b: z, nodata=0.0)

i16 = np.round(smooth).astype(np.int16)
i16[0, :8] = [-32768, -1001, -1000, 9000, 9001, 32767, 0, -1]
make("i16", gdal.GDT_Int16, lambda b: i16, nodata=-32768)
make("i16x2", gdal.GDT_Int16, lambda b: i16 if b == 0 else (i16 * 3 + 11).astype(np.int16),
     bands=2)

u16 = np.round(smooth * 20).astype(np.uint16)
u16[0, :4] = [0, 9000, 9001, 65535]
make("u16", gdal.GDT_UInt16, lambda b: u16)

i32 = np.round(smooth * 3).astype(np.int32)
i32[0, :6] = [-2147483648, -1000, -1001, 9000, 9001, 2147483647]
make("i32", gdal.GDT_Int32, lambda b: i32)

u32 = np.round(smooth * 3).astype(np.uint32)
u32[0, :3] = [4294967295, 9000, 9001]
make("u32", gdal.GDT_UInt32, lambda b: u32)

u8 = (np.round(smooth) % 256).astype(np.uint8)
u8[0, :3] = [0, 128, 255]
make("u8", gdal.GDT_Byte, lambda b: u8)
make("rgb", gdal.GDT_Byte, lambda b: ((u8.astype(np.int32) * (b + 1) + 40 * b) % 256).astype(np.uint8),
     bands=3)

# A sheared grid: GDAL stores it as a ModelTransformationTag.
make("sheared", gdal.GDT_Float32, lambda b: f, gt=(500000.0, 30.0, 2.0, 4100000.0, 0.0, -30.0))
PY

translate() {  # translate SOURCE NAME creation-options...
  local src=$1 name=$2
  shift 2
  gdal_translate -q "$@" "$tmp/$src.tif" "$name.tif"
}
strips=(-co BLOCKYSIZE=5)
tiles=(-co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16)

# Every compression, predictor, layout, byte order and sample format the reader accepts.
translate f32 f32_none_strips "${strips[@]}"
translate f32 f32_none_tiles "${tiles[@]}"
translate f32 f32_lzw_strips -co COMPRESS=LZW "${strips[@]}"
translate f32 f32_lzw_pred3_tiles -co COMPRESS=LZW -co PREDICTOR=3 "${tiles[@]}"
translate f32 f32_deflate_pred3_strips -co COMPRESS=DEFLATE -co PREDICTOR=3 -co BLOCKYSIZE=4
translate f32 f32_deflate_pred3_tiles -co COMPRESS=DEFLATE -co PREDICTOR=3 "${tiles[@]}"
# No big-endian file with predictor 3 here: this GDAL/libtiff swaps the samples to big-endian
# before the predictor when writing, so it cannot read such a file back itself. The reader test
# builds that case by hand.
translate f32 f32_lzw_strips_be -co COMPRESS=LZW -co ENDIANNESS=BIG "${strips[@]}"
translate f32 f32_deflate_onestrip -co COMPRESS=DEFLATE -co BLOCKYSIZE=23
translate f64 f64_deflate_pred3_strips -co COMPRESS=DEFLATE -co PREDICTOR=3 "${strips[@]}"
translate f64 f64_none_tiles_be -co ENDIANNESS=BIG "${tiles[@]}"
translate i16 i16_lzw_pred2_strips -co COMPRESS=LZW -co PREDICTOR=2 -co BLOCKYSIZE=7
translate i16 i16_lzw_pred2_strips_be -co COMPRESS=LZW -co PREDICTOR=2 -co BLOCKYSIZE=7 -co ENDIANNESS=BIG
translate i16 i16_deflate_pred2_tiles -co COMPRESS=DEFLATE -co PREDICTOR=2 "${tiles[@]}"
translate i16x2 i16x2_pred2_pixel -co COMPRESS=LZW -co PREDICTOR=2 -co INTERLEAVE=PIXEL "${strips[@]}"
translate u16 u16_none_strips_be -co ENDIANNESS=BIG "${strips[@]}"
translate i32 i32_deflate_tiles -co COMPRESS=DEFLATE "${tiles[@]}"
translate u32 u32_lzw_strips -co COMPRESS=LZW "${strips[@]}"
translate u8 u8_deflate_pred2_tiles -co COMPRESS=DEFLATE -co PREDICTOR=2 "${tiles[@]}"
translate u8 i8_none_strips -co PIXELTYPE=SIGNEDBYTE "${strips[@]}"
translate rgb rgb_lzw_pred2_pixel -co COMPRESS=LZW -co PREDICTOR=2 -co INTERLEAVE=PIXEL -co PHOTOMETRIC=MINISBLACK "${strips[@]}"
translate rgb rgb_deflate_band -co COMPRESS=DEFLATE -co INTERLEAVE=BAND -co PHOTOMETRIC=MINISBLACK "${tiles[@]}"
translate f32_nodata0 f32_nodata0 -co COMPRESS=DEFLATE "${strips[@]}"

# Georeferencing and CRS variants.
translate f32_geo f32_geographic -co COMPRESS=DEFLATE "${strips[@]}"
translate f32 f32_pixel_is_point -mo AREA_OR_POINT=Point "${strips[@]}"
translate f32_2056 f32_epsg2056 "${strips[@]}"
translate f32_25832 f32_epsg25832 "${strips[@]}"
# No GeoTIFF tags: a world file and an ESRI .prj beside the image.
translate f32 f32_worldfile -co PROFILE=BASELINE -co TFW=YES "${strips[@]}"
gdalsrsinfo -o wkt_esri EPSG:32633 | tr -d '\n' > f32_worldfile.prj
translate f32 f32_tifw -co PROFILE=BASELINE -co TFW=YES "${strips[@]}"
mv f32_tifw.tfw f32_tifw.tifw

# Files the reader refuses.
translate f32 refuse_bigtiff -co BIGTIFF=YES "${strips[@]}"
translate f32 refuse_packbits -co COMPRESS=PACKBITS "${strips[@]}"
translate f32 refuse_f32_pred2 -co COMPRESS=LZW -co PREDICTOR=2 "${strips[@]}"
translate f32 refuse_float16 -co NBITS=16 "${strips[@]}"
translate u8 refuse_12bit -ot UInt16 -co NBITS=12 "${strips[@]}"
translate sheared refuse_sheared "${strips[@]}"
translate f32 refuse_no_georef -co PROFILE=BASELINE "${strips[@]}"
translate i16x2 refuse_pred3_two_samples -ot Float32 -co COMPRESS=DEFLATE -co PREDICTOR=3 -co INTERLEAVE=PIXEL "${strips[@]}"
rm -f refuse_*.tfw refuse_*.prj

# What GDAL reads from each accepted file.
for f in *.tif; do
  case $f in refuse_*) continue ;; esac
  /usr/bin/python3 gdal_dump.py "$f" "${f%.tif}.expected"
done
ls -l
