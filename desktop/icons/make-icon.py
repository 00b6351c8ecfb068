#!/usr/bin/env python3
"""Writes the scrollhex icon: the letter S on a 5 x 7 dot-matrix display, as
scrollhex.svg and as PNGs of 16 to 64 pixels (which Qt shows without an SVG
module). Both come from the shapes below; run it after changing them and
commit the results."""
import struct
import zlib
from pathlib import Path

LETTER = [".###.",
          "#...#",
          "#....",
          ".###.",
          "....#",
          "#...#",
          ".###."]
PANEL = "#1d1f21"
LIT = "#ffb300"
UNLIT = "#2e2718"
SIZE = 16           # units of the design: at 16 pixels one unit is one pixel
PITCH, DOT, ROUND = 2, 1.8, 0.45
LEFT, TOP = 3, 1


def shapes():
    """(x, y, width, height, corner radius, colour), back to front."""
    yield 0, 0, SIZE, SIZE, 3, PANEL
    for row, line in enumerate(LETTER):
        for col, cell in enumerate(line):
            yield LEFT + PITCH * col, TOP + PITCH * row, DOT, DOT, ROUND, LIT if cell == "#" else UNLIT


def svg():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Written by make-icon.py: the letter S on a 5 x 7 dot-matrix display. -->',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">']
    for x, y, w, h, r, colour in shapes():
        lines.append(f'  <rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{r:g}" fill="{colour}"/>')
    lines.append('</svg>')
    return "\n".join(lines) + "\n"


def inside(px, py, x, y, w, h, r):
    if not (x <= px <= x + w and y <= py <= y + h):
        return False
    cx = min(max(px, x + r), x + w - r)
    cy = min(max(py, y + r), y + h - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def png(pixels):
    """RGBA PNG, 8 bits a channel, with each pixel averaged over 4 x 4 samples."""
    scale = SIZE / pixels
    items = list(shapes())
    rows = bytearray()
    for py in range(pixels):
        rows.append(0)
        for px in range(pixels):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    ux, uy = (px + (sx + 0.5) / 4) * scale, (py + (sy + 0.5) / 4) * scale
                    hit = None
                    for x, y, w, h, r, colour in items:
                        if inside(ux, uy, x, y, w, h, r):
                            hit = colour
                    if hit:
                        for i, v in enumerate(rgb(hit)):
                            total[i] += v
                        total[3] += 255
            alpha = total[3] / 16
            colour = [round(total[i] / (total[3] / 255)) if total[3] else 0 for i in range(3)]
            rows += bytes(colour + [round(alpha)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", pixels, pixels, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


here = Path(__file__).resolve().parent
(here / "scrollhex.svg").write_text(svg())
for pixels in (16, 32, 48, 64):
    (here / f"scrollhex-{pixels}.png").write_bytes(png(pixels))
