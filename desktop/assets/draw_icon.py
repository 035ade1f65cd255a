#!/usr/bin/env python3
"""Draws Quillfen's mark (a QR tile with an amber quill) as icon-64.png and icon-256.png."""
import math
import os
import struct
import zlib

VIOLET = (43, 33, 96)
CREAM = (255, 250, 240)
AMBER = (217, 130, 26)
AMBER_DARK = (168, 96, 14)

# Data modules on a 9x9 grid (the finders take three corners), 1 = light module.
MODULES = [
    "000010100",
    "000001000",
    "000010100",
    "101101011",
    "010110101",
    "110011010",
    "000010110",
    "000001011",
    "000011101",
]


def rounded_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def finder(x, y, fx, fy, size):
    """A finder eye: light ring, dark gap, light centre; None outside it."""
    u, v = (x - fx) / size, (y - fy) / size
    if not (0 <= u <= 1 and 0 <= v <= 1):
        return None
    if rounded_rect(u, v, 0.30, 0.30, 0.70, 0.70, 0.08):
        return CREAM
    if rounded_rect(u, v, 0.15, 0.15, 0.85, 0.85, 0.12):
        return VIOLET
    if rounded_rect(u, v, 0.0, 0.0, 1.0, 1.0, 0.2):
        return CREAM
    return VIOLET


def quill(x, y):
    """The feather: a leaf along the diagonal with a shaft, and a nib at its lower end."""
    angle = math.radians(-52)
    ca, sa = math.cos(angle), math.sin(angle)
    cx, cy = 0.67, 0.60
    dx, dy = x - cx, y - cy
    along = dx * ca + dy * sa
    across = -dx * sa + dy * ca
    # Shaft from the nib to past the top of the vane.
    if -0.36 <= along <= 0.33 and abs(across) <= 0.012:
        return CREAM
    # Nib: a small dark triangle below the vane.
    if -0.40 <= along <= -0.30 and abs(across) <= (along + 0.40) * 0.35:
        return AMBER_DARK
    a, b = 0.30, 0.11
    if along > -0.30 and (along / a) ** 2 + (across / b) ** 2 <= 1:
        # Notches cut into the vane make it read as a feather.
        notch = (along * 18) % 1.0
        if across > 0 and notch < 0.18 and along > -0.15 and across > b * 0.45:
            return None
        return AMBER
    return None


def colour_at(x, y):
    if not rounded_rect(x, y, 0.0, 0.0, 1.0, 1.0, 0.22):
        return None
    q = quill(x, y)
    if q is not None:
        return q
    grid0, grid1 = 0.12, 0.88
    cell = (grid1 - grid0) / 9
    for fx, fy in ((grid0, grid0), (grid1 - 3 * cell, grid0), (grid0, grid1 - 3 * cell)):
        f = finder(x, y, fx, fy, 3 * cell)
        if f is not None:
            return f
    column, row = int((x - grid0) / cell), int((y - grid0) / cell)
    if grid0 <= x < grid1 and grid0 <= y < grid1 and MODULES[row][column] == "1":
        u, v = (x - grid0) / cell - column, (y - grid0) / cell - row
        if rounded_rect(u, v, 0.1, 0.1, 0.9, 0.9, 0.25):
            return CREAM
    return VIOLET


def draw(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size,
                                  (py + (sy + 0.5) / samples) / size)
                    if c is not None:
                        r += c[0]; g += c[1]; b += c[2]; a += 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a),
                              round(255 * a / samples ** 2)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for size in (64, 256):
        write_png(os.path.join(here, f"icon-{size}.png"), size, draw(size))
