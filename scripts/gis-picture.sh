#!/usr/bin/env bash
# Draws a GeoPackage written by `vorlix-cli export` the way a GIS draws it, with GDAL's own tools: a small job
# (a closed traverse of six stations, code STN, and detail points along a road, code EP) in UTM zone 50N,
# exported, then read back and drawn by its code. Shows that the file opens in GIS software with its points,
# codes and coordinate system. usage: gis-picture.sh OUTPUT.png   (needs build/cli/vorlix-cli and gdal-bin)
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The job as a SOUTH/CASS list: name,code,easting,northing,elevation.
awk 'BEGIN {
    split("512340.112 512428.305 512507.944 512496.120 512401.778 512330.561", e, " ")
    split("3401220.540 3401251.870 3401208.331 3401121.065 3401089.412 3401140.209", n, " ")
    for (i = 1; i <= 6; i++) printf "T%d,STN,%s,%s,41.250\r\n", i, e[i], n[i]
    for (i = 0; i < 24; i++) {
        t = i / 23.0
        printf "RD%d,EP,%.3f,%.3f,%.3f\r\n", i + 1, 512352.0 + t * 140.0, 3401150.0 + t * 75.0 + (i % 2 ? 9.5 : -9.5), 40.8 + t * 1.1
    }
}' > "$work/job.dat"
build/cli/vorlix-cli export --format gpkg --crs EPSG:32650 "$work/job.dat" "$work/job.gpkg"
ogrinfo -so "$work/job.gpkg" job | grep -E 'Geometry|Feature Count|Extent|PROJCRS\[' >&2

# A white canvas of 0.4 m a pixel around the job, then the points by code, drawn from the GeoPackage.
gdal_create -q -of GTiff -outsize 640 480 -bands 3 -ot Byte -burn 255 -a_srs EPSG:32650 \
    -a_ullr 512291 3401266 512547 3401074 "$work/job.tif"
draw() { # code, radius in metres, red, green, blue
    gdal_rasterize -q -b 1 -b 2 -b 3 -burn "$3" -burn "$4" -burn "$5" -dialect SQLite \
        -sql "SELECT ST_Buffer(geom, $2) FROM job WHERE code = '$1'" "$work/job.gpkg" "$work/job.tif"
}
draw EP 1.2 30 90 200
draw STN 3.0 200 30 30
gdal_translate -q -of PNG "$work/job.tif" "$output"
rm -f "$output.aux.xml"
echo "drawn: $output"
