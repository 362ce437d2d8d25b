#!/usr/bin/env python3
"""Draws the maker's logo, a 90 x 240 RGBA PNG, with nothing but the standard library.

The mark is a tall rounded frame in brushed silver with a bar across its waist and a small dot above
the bar, antialiased by supersampling. Run as: make_logo.py --out path/CorvaneLogo.png
"""

import argparse
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 90, 240
SAMPLES = 4  # per axis


def inside_rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def coverage(x, y):
    """1 where the mark is, 0 where it is not, for one sample point."""
    outer = inside_rounded_rect(x, y, 6, 6, 84, 234, 39)
    inner = inside_rounded_rect(x, y, 20, 20, 70, 220, 25)
    frame = outer and not inner
    bar = 20 <= x <= 70 and 113 <= y <= 127
    dot = (x - 45) ** 2 + (y - 78) ** 2 <= 11 ** 2
    return frame or bar or dot


def colour(x, y):
    """Brushed silver: a diagonal sheen over a light grey."""
    t = (x / WIDTH + y / HEIGHT) * 0.5
    sheen = 0.5 + 0.5 * math.cos(t * math.pi * 5.0)
    level = int(200 + 48 * sheen)
    return level, level, min(255, level + 6)


def render():
    rows = []
    for py in range(HEIGHT):
        row = bytearray([0])  # filter type: none
        for px in range(WIDTH):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if coverage(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                        hits += 1
            r, g, b = colour(px + 0.5, py + 0.5)
            row += bytes((r, g, b, round(255 * hits / (SAMPLES * SAMPLES))))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    out = parser.parse_args().out

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(), 9)) \
        + chunk(b"IEND", b"")

    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    if os.path.exists(out):
        with open(out, "rb") as existing:
            if existing.read() == png:
                return
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
