#!/usr/bin/env python3
"""Cuts the coastlines, lake shores and national borders of Spain and its surroundings out of
GMT's binned GSHHG files (Debian gmt-gshhg-low) into the small base map morvex-desk ships.

usage: convert_gshhg.py NCDUMP COAST.nc BORDER.nc OUT

NCDUMP is netCDF's ncdump (Debian netcdf-bin); the files are HDF5-based netCDF, which ncdump
reads without us needing the netCDF library at build time.

Binned layout: the globe is cut into square bins (Bin_size_in_minutes), numbered row by row
from the north-west corner. Each bin holds N_segments_in_a_bin segments starting at
Id_of_first_segment_in_a_bin; a segment's point count is bits 9 and up of its
Embedded_npts_levels_exit_entry_for_a_segment, its level bits 6 to 8 (the border file has
N_points_for_a_segment and Hierarchial_level_of_a_segment instead). Points are unsigned
16-bit offsets from the bin's south-west corner, 65535 being the bin's size (stored as signed
shorts, so ncdump prints the one that equals the fill value, 32769, as "_").

Output (little-endian): "MVXMAP1\\n", int32 west, east, south, north (1e-5 degrees), uint32
line count, then per line: uint8 kind (0 coast, 1 lake shore, 2 national border), uint32 point
count, and the points as int32 longitude, latitude (1e-5 degrees).
"""
import re
import struct
import subprocess
import sys

WEST, EAST, SOUTH, NORTH = -20.0, 10.0, 25.0, 50.0

COMMON = ["Bin_size_in_minutes", "N_bins_in_360_longitude_range",
          "Id_of_first_segment_in_a_bin", "N_segments_in_a_bin", "Id_of_first_point_in_a_segment",
          "Relative_longitude_from_SW_corner_of_bin", "Relative_latitude_from_SW_corner_of_bin"]
# Shorelines pack count and level into one word; the border file keeps them apart.
SHORE = COMMON + ["Embedded_npts_levels_exit_entry_for_a_segment"]
BORDER = COMMON + ["N_points_for_a_segment", "Hierarchial_level_of_a_segment"]


def read_vars(ncdump, path, names):
    text = subprocess.run([ncdump, "-v", ",".join(names), path], check=True,
                          capture_output=True, text=True).stdout
    data = text[text.index("\ndata:") + 6:]
    out = {}
    for m in re.finditer(r"(\w+)\s*=\s*([^;]*);", data):
        # ncdump prints a short's fill value, -32767, as "_"; here it is an ordinary offset.
        out[m.group(1)] = [-32767 if v.strip() == "_" else int(v)
                           for v in m.group(2).replace("\n", " ").split(",") if v.strip()]
    missing = [v for v in names if v not in out]
    if missing:
        sys.exit("%s: missing %s" % (path, ", ".join(missing)))
    return out


def lines_of(ncdump, path, kind_of_level):
    shore = "GSHHS" in path.rsplit("/", 1)[-1]
    v = read_vars(ncdump, path, SHORE if shore else BORDER)
    size = v["Bin_size_in_minutes"][0] / 60.0
    nx = v["N_bins_in_360_longitude_range"][0]
    first_seg, nseg = v["Id_of_first_segment_in_a_bin"], v["N_segments_in_a_bin"]
    first_pt = v["Id_of_first_point_in_a_segment"]
    if shore:
        info = v["Embedded_npts_levels_exit_entry_for_a_segment"]
        counts, levels = [i >> 9 for i in info], [(i >> 6) & 7 for i in info]
    else:
        counts, levels = v["N_points_for_a_segment"], v["Hierarchial_level_of_a_segment"]
    dlon, dlat = v["Relative_longitude_from_SW_corner_of_bin"], v["Relative_latitude_from_SW_corner_of_bin"]
    if sum(counts) != len(dlon):
        sys.exit("%s: segment point counts do not add up to the points in the file" % path)
    lines = []
    for b in range(len(first_seg)):
        west = (b % nx) * size
        if west >= 180.0:
            west -= 360.0
        south = 90.0 - (b // nx + 1) * size
        if west + size <= WEST or west >= EAST or south + size <= SOUTH or south >= NORTH:
            continue
        for s in range(first_seg[b], first_seg[b] + nseg[b]):
            kind = kind_of_level(levels[s])
            if kind is None:
                continue
            n, p0 = counts[s], first_pt[s]
            pts = [(round((west + (dlon[p] & 0xFFFF) * size / 65535.0) * 1e5),
                    round((south + (dlat[p] & 0xFFFF) * size / 65535.0) * 1e5)) for p in range(p0, p0 + n)]
            if len(pts) >= 2:
                lines.append((kind, pts))
    return lines


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    ncdump, coast, border, out = sys.argv[1:]
    # Levels: 1 land, 2 lake, 3 island in a lake, 4 pond; borders: 1 national, 2 internal, 3 marine.
    lines = lines_of(ncdump, coast, lambda lv: 0 if lv == 1 else (1 if lv == 2 else None))
    lines += lines_of(ncdump, border, lambda lv: 2 if lv == 1 else None)
    blob = bytearray(b"MVXMAP1\n")
    blob += struct.pack("<4i", round(WEST * 1e5), round(EAST * 1e5), round(SOUTH * 1e5), round(NORTH * 1e5))
    blob += struct.pack("<I", len(lines))
    for kind, pts in lines:
        blob += struct.pack("<BI", kind, len(pts))
        for x, y in pts:
            blob += struct.pack("<ii", x, y)
    with open(out + ".tmp", "wb") as f:
        f.write(blob)
    import os
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
