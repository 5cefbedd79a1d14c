#!/usr/bin/python3
"""Writes what GDAL reads from a raster, for the GeoTIFF reader tests to compare against.

Usage: gdal_dump.py RASTER OUT [--header-only]

OUT is a small text file:
  ncols N / nrows N
  geotransform x0 dx rx y0 ry dy      (GDAL's, pixel corner; PixelIsPoint already shifted)
  epsg N                              (authority code of GDAL's CRS; 0 when it has none)
  nodata V | nodata none              (band 1)
  values                              (then band 1, row by row: integers as such, 32-bit
                                       floats with 9 and 64-bit with 17 significant digits,
                                       "nan", "inf", "-inf")
Raw values: the reader's NoData rules are applied by the test, not here.
"""
import math
import sys

from osgeo import gdal, osr

gdal.UseExceptions()


def fmt(v, digits=17):
    if math.isnan(v):
        return "nan"
    if math.isinf(v):
        return "inf" if v > 0 else "-inf"
    if float(v).is_integer() and abs(v) < 1e15:
        return "%d" % v
    return "%.*g" % (digits, v)


def main():
    src, out = sys.argv[1], sys.argv[2]
    header_only = "--header-only" in sys.argv[3:]
    ds = gdal.Open(src)
    band = ds.GetRasterBand(1)
    gt = ds.GetGeoTransform()
    epsg = 0
    wkt = ds.GetProjectionRef()
    if wkt:
        srs = osr.SpatialReference(wkt=wkt)
        srs.AutoIdentifyEPSG()
        code = srs.GetAuthorityCode(None)
        epsg = int(code) if code else 0
    nodata = band.GetNoDataValue()
    with open(out, "w") as f:
        f.write("ncols %d\nnrows %d\n" % (ds.RasterXSize, ds.RasterYSize))
        f.write("geotransform %s\n" % " ".join(fmt(v) for v in gt))
        f.write("epsg %d\n" % epsg)
        f.write("nodata %s\n" % ("none" if nodata is None else fmt(nodata)))
        if header_only:
            return
        f.write("values\n")
        # 9 significant digits give every 32-bit float back exactly.
        digits = 17 if band.DataType == gdal.GDT_Float64 else 9
        arr = band.ReadAsArray().astype("float64")
        for row in arr:
            f.write(" ".join(fmt(v, digits) for v in row) + "\n")


if __name__ == "__main__":
    main()
