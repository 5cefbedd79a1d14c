#!/usr/bin/python3
"""Independent readings of the catchment exports for the oracle tests.

Each command reads one file with an outside reader (Python's csv and json modules, GDAL/OGR with
GEOS and PROJ, gdalinfo) and prints plain facts, one per line, for the C++ test to compare.

  csv FILE            the records as parsed by the csv module: fields separated by US (0x1F),
                      records ended by RS (0x1E); "bom yes|no" first
  geojson FILE EPSG   structure, ring orientation, GEOS validity, properties (JSON values) and
                      every position taken back to the UTM zone EPSG by PROJ (mm)
  ogrvalid FILE       per feature: OGR geometry type, GEOS validity, part count
  kmlstyles FILE      the shared styles of a KML file as OGR style strings (colours as #RRGGBBAA)
  raster FILE         gdalinfo -json of the raster: size, geotransform, NoData, EPSG, band type,
                      and the count of each pixel value
"""
import json
import subprocess
import sys


def signed_area(ring):
    return sum(ring[i][0] * ring[i + 1][1] - ring[i + 1][0] * ring[i][1]
               for i in range(len(ring) - 1)) / 2


def cmd_csv(path):
    import csv
    raw = open(path, 'rb').read()
    sys.stdout.write('bom ' + ('yes' if raw.startswith(b'\xef\xbb\xbf') else 'no') + '\n')
    with open(path, encoding='utf-8', newline='') as f:
        for row in csv.reader(f):
            sys.stdout.write('\x1f'.join(row) + '\x1e')


def cmd_geojson(path, epsg):
    from osgeo import ogr, osr
    text = open(path, encoding='utf-8').read()
    def no_constant(name):
        raise ValueError('non-standard JSON constant ' + name)
    doc = json.loads(text, parse_constant=no_constant)
    print('lines', text.count('\n'), 'cr', text.count('\r'))
    print('top', doc['type'], len(doc['features']))
    feat = doc['features'][0]
    geom = feat['geometry']
    print('type', geom['type'])
    polys = [geom['coordinates']] if geom['type'] == 'Polygon' else geom['coordinates']
    src = osr.SpatialReference()
    src.ImportFromEPSG(4326)
    src.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    dst = osr.SpatialReference()
    dst.ImportFromEPSG(int(epsg))
    dst.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    to_utm = osr.CoordinateTransformation(src, dst)
    for p, poly in enumerate(polys):
        for k, ring in enumerate(poly):
            orient = 'ccw' if signed_area(ring) > 0 else 'cw'
            closed = 'closed' if ring[0] == ring[-1] else 'open'
            utm = ' '.join('%.3f,%.3f' % to_utm.TransformPoint(x, y)[:2] for x, y in ring)
            print('ring %d %d %s %s %d %s' % (p, k, 'outer' if k == 0 else 'hole', orient,
                                               len(ring), closed))
            print('utm %d %d %s' % (p, k, utm))
    g = ogr.CreateGeometryFromJson(json.dumps(geom))
    print('valid', g is not None and g.IsValid())
    for key, value in feat['properties'].items():
        print('prop %s=%s' % (key, json.dumps(value, ensure_ascii=False)))


def cmd_ogrvalid(path):
    from osgeo import ogr
    ds = ogr.Open(path)
    layer = ds.GetLayer(0)
    for feat in layer:
        g = feat.GetGeometryRef()
        print('feature', feat.GetFID(), g.GetGeometryName(), 'valid', g.IsValid(),
              'parts', g.GetGeometryCount())


def cmd_kmlstyles(path):
    from osgeo import ogr
    ds = ogr.Open(path)
    table = ds.GetStyleTable()
    table.ResetStyleStringReading()
    while True:
        style = table.GetNextStyle()
        if style is None:
            break
        print(table.GetLastStyleName(), style)


def cmd_raster(path):
    from osgeo import gdal
    info = json.loads(subprocess.run(['gdalinfo', '-json', path], check=True,
                                     capture_output=True, text=True).stdout)
    print('size', *info['size'])
    print('geotransform', *('%.6f' % v for v in info['geoTransform']))
    band = info['bands'][0]
    print('type', band['type'])
    print('nodata', band.get('noDataValue'))
    wkt = info['coordinateSystem']['wkt']
    print('epsg', wkt[wkt.rfind('ID["EPSG",') + 10:].split(']')[0])
    ds = gdal.Open(path)
    data = ds.GetRasterBand(1).ReadRaster()
    counts = {}
    for b in data:
        counts[b] = counts.get(b, 0) + 1
    print('values', ' '.join('%d:%d' % kv for kv in sorted(counts.items())))


if __name__ == '__main__':
    {'csv': cmd_csv, 'geojson': cmd_geojson, 'ogrvalid': cmd_ogrvalid, 'kmlstyles': cmd_kmlstyles,
     'raster': cmd_raster}[sys.argv[1]](*sys.argv[2:])
