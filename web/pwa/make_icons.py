#!/usr/bin/env python3
"""Makes the web app's icons (icons/*.png) from a frame of the game: the rocket on its course,
drawn by apogee_snapshot, cropped to squares and scaled down (each output pixel the average of the
source pixels it covers). Run by hand after the game's look changes; the icons are kept in git.

    make_icons.py SNAPSHOT_BIN OUT_DIR
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SIZE = (2880, 2880)  # the frame drawn; crops below are in its pixels (origin top left)
FRAME_ARGS = ["--set", "UIStatus=0", "--frames", "300", "--tap", "20:1440,1200"]
# The rocket fills the plain icons; the maskable one keeps it inside the middle 80% circle that
# every launcher's mask leaves.
CROPS = [
    ("icon-192.png", (638, 838, 1180), 192),
    ("icon-512.png", (638, 838, 1180), 512),
    ("icon-maskable-512.png", (373, 573, 1710), 512),
]


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"{path}: expected an 8-bit RGB or RGBA PNG, not interlaced")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def crop_scale(image, x0, y0, side, out):
    width, height, channels, rows = image
    if x0 < 0 or y0 < 0 or x0 + side > width or y0 + side > height:
        sys.exit(f"crop {x0},{y0} +{side} is outside the {width}x{height} frame")
    result = []
    for oy in range(out):
        ya, yb = y0 + oy * side // out, y0 + (oy + 1) * side // out
        line = bytearray()
        for ox in range(out):
            xa, xb = x0 + ox * side // out, x0 + (ox + 1) * side // out
            total = [0, 0, 0]
            for y in range(ya, yb):
                row = rows[y]
                for x in range(xa, xb):
                    p = x * channels
                    total[0] += row[p]
                    total[1] += row[p + 1]
                    total[2] += row[p + 2]
            n = (yb - ya) * (xb - xa)
            line += bytes((t + n // 2) // n for t in total)
        result.append(bytes(line))
    return result


def write_png(path, rows, side):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icons.py SNAPSHOT_BIN OUT_DIR")
    snapshot, out_dir = sys.argv[1:]
    with tempfile.TemporaryDirectory() as tmp:
        frame = os.path.join(tmp, "frame.png")
        subprocess.run([snapshot, "--size", f"{SIZE[0]}x{SIZE[1]}", *FRAME_ARGS, "--out", frame], check=True,
                       stdout=subprocess.DEVNULL)
        image = read_png(frame)
    os.makedirs(out_dir, exist_ok=True)
    for name, (x0, y0, side), size in CROPS:
        write_png(os.path.join(out_dir, name), crop_scale(image, x0, y0, side, size), size)
        print(os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
