#!/usr/bin/env python3
"""Draws the module's icon (a chromatogram trace on a flask-blue tile) as a 64x64 PNG."""
import math, struct, sys, zlib

N = 64
def pixel(x, y):
    # rounded tile
    r = 10
    cx = min(max(x, r), N - 1 - r); cy = min(max(y, r), N - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    bg = (28, 78, 140, 255)
    # baseline and trace: three Gaussian peaks
    t = x / (N - 1)
    h = 6 + 34 * math.exp(-((t - 0.3) / 0.05) ** 2) + 22 * math.exp(-((t - 0.55) / 0.04) ** 2) \
        + 40 * math.exp(-((t - 0.78) / 0.035) ** 2)
    ytrace = N - 10 - h
    if abs(y - ytrace) < 2.2 and 6 <= x <= N - 7:
        return (255, 214, 64, 255)
    if y == N - 10 and 6 <= x <= N - 7:
        return (200, 220, 240, 255)
    return bg

def png(path):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(N)) for y in range(N))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)

png(sys.argv[1] if len(sys.argv) > 1 else "zelvat.png")
