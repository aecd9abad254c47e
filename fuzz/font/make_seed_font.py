#!/usr/bin/env python3
"""Writes fuzz/font/corpus/Tiny.ttf: a TrueType font of five glyphs (a box, a space, an "A" with a curve, a
"V" and a composite "A" with a box above it), Unicode cmap, kerning for "AV". A seed small enough for the
fuzzer to mutate quickly, using the tables the game's font uses; the game's own font is a seed too."""
import os
import struct


def glyph_simple(contours):
    """contours: lists of (x, y, on_curve) points."""
    points = [p for c in contours for p in c]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    out += bytes(1 if on else 0 for _, _, on in points)
    x = y = 0
    for px, _, _ in points:
        out += struct.pack(">h", px - x)
        x = px
    for _, py, _ in points:
        out += struct.pack(">h", py - y)
        y = py
    return out


def glyph_composite(bbox, parts):
    out = struct.pack(">hhhhh", -1, *bbox)
    for i, (index, dx, dy) in enumerate(parts):
        flags = 0x0001 | 0x0002 | (0x0020 if i + 1 < len(parts) else 0)
        out += struct.pack(">HHhh", flags, index, dx, dy)
    return out


glyphs = [
    glyph_simple([[(50, 0, 1), (50, 700, 1), (450, 700, 1), (450, 0, 1)],
                  [(100, 50, 1), (400, 50, 1), (400, 650, 1), (100, 650, 1)]]),
    b"",
    glyph_simple([[(0, 0, 1), (300, 720, 1), (600, 0, 1)],
                  [(200, 100, 1), (300, 400, 0), (400, 100, 1)]]),
    glyph_simple([[(0, 720, 1), (300, 0, 0), (600, 720, 1), (300, 200, 1)]]),
    glyph_composite((0, 0, 600, 900), [(2, 0, 0), (0, 200, 800)]),
]
advances = [500, 250, 600, 600, 600]
cmap_chars = {0x20: 1, 0x41: 2, 0x56: 3, 0xC4: 4}

glyf = b""
loca = []
for g in glyphs:
    loca.append(len(glyf) // 2)
    glyf += g + (b"\0" if len(g) % 2 else b"")
loca.append(len(glyf) // 2)

n = len(glyphs)
head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 1000, 0, 0,
                   0, -100, 600, 900, 0, 8, 2, 0, 0)
hhea = struct.pack(">IhhhHhhhhhhhhhhhhH", 0x00010000, 800, -200, 90, 600, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0,
                   0, 0, n)
maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, n, 8, 2, 8, 3, 2, 0, 0, 0, 0, 0, 0, 2, 1)
hmtx = b"".join(struct.pack(">Hh", a, 0) for a in advances)
loca_table = b"".join(struct.pack(">H", o) for o in loca)

# cmap format 4: one segment a character, then the closing 0xFFFF segment.
codes = sorted(cmap_chars)
segs = [(c, c, cmap_chars[c] - c) for c in codes] + [(0xFFFF, 0xFFFF, 1)]
segx2 = 2 * len(segs)
body = struct.pack(">HHHH", segx2, 4, 1, segx2 - 4)
body += b"".join(struct.pack(">H", e) for _, e, _ in segs) + struct.pack(">H", 0)
body += b"".join(struct.pack(">H", s) for s, _, _ in segs)
body += b"".join(struct.pack(">h", ((d + 0x8000) % 0x10000) - 0x8000) for _, _, d in segs)
body += b"".join(struct.pack(">H", 0) for _ in segs)
fmt4 = struct.pack(">HHH", 4, 6 + len(body), 0) + body
cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + fmt4

kern_pairs = struct.pack(">HHh", 2, 3, -80)
kern_sub = struct.pack(">HHHHHHH", 0, 14 + len(kern_pairs), 0x0001, 1, 6, 0, 0) + kern_pairs
kern = struct.pack(">HH", 0, 1) + kern_sub
post = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)

tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"kern": kern,
          b"loca": loca_table, b"maxp": maxp, b"post": post}
count = len(tables)
out = struct.pack(">IHHHH", 0x00010000, count, 128, 3, count * 16 - 128)
offset = 12 + 16 * count
data = b""
for tag in sorted(tables):
    t = tables[tag]
    padded = t + b"\0" * (-len(t) % 4)
    checksum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
    out += struct.pack(">4sIII", tag, checksum, offset + len(data), len(t))
    data += padded
folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "Tiny.ttf"), "wb") as f:
    f.write(out + data)
