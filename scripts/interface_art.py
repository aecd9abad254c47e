#!/usr/bin/env python3
"""Draws the interface pictures of the game scene into content/sprites/ as PNG files.

Each picture is white (with a dark outline where one helps it stand out on any background) on a
transparent ground, so that an Image's colour tints it. Shapes are drawn from signed distances, one
sample a pixel with a one-pixel soft edge. Run it again after changing a shape:

    python3 scripts/interface_art.py [--content DIR]
"""

import argparse
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")


def write_png(path, width, height, rgba):
    """rgba: a bytearray of width * height * 4 bytes, top row first."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(rgba[y * width * 4:(y + 1) * width * 4])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def coverage(d, pixel):
    """Fraction of a pixel inside a shape whose signed distance (negative inside) is d."""
    return min(1.0, max(0.0, 0.5 - d / pixel))


def render(name, size, distance, outline=0.0):
    """Draws `distance(x, y)` (unit coordinates, y down) into a size[0] x size[1] picture: white inside,
    and a dark band of width `outline` (unit) around it when asked."""
    width, height = size
    pixel = 1.0 / max(width, height)
    rgba = bytearray(width * height * 4)
    for j in range(height):
        for i in range(width):
            x = (i + 0.5) * pixel
            y = (j + 0.5) * pixel
            d = distance(x, y)
            fill = coverage(d, pixel)
            edge = coverage(d - outline, pixel) if outline > 0 else fill
            shade = 255 if edge <= 0 else int(round(255 * (fill / edge) + 40 * (1 - fill / edge)))
            k = (j * width + i) * 4
            rgba[k:k + 4] = bytes((shade, shade, shade, int(round(255 * edge))))
    write_png(os.path.join(OUT, name), width, height, rgba)


def capsule(x, y, ax, ay, bx, by, r):
    px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - vx * t, py - vy * t) - r


def rounded_box(x, y, cx, cy, hx, hy, r):
    qx = abs(x - cx) - hx + r
    qy = abs(y - cy) - hy + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def smooth_union(a, b, k):
    h = max(k - abs(a - b), 0.0) / k
    return min(a, b) - h * h * k * 0.25


def hand(x, y):
    """A hand pointing up with its index finger, the tip at the top centre."""
    d = capsule(x, y, 0.47, 0.14, 0.47, 0.56, 0.085)                      # index finger
    d = smooth_union(d, rounded_box(x, y, 0.56, 0.68, 0.19, 0.17, 0.09), 0.05)  # palm
    for cx, cy in ((0.615, 0.52), (0.705, 0.55), (0.775, 0.6)):           # folded fingers
        d = smooth_union(d, circle(x, y, cx, cy, 0.07), 0.04)
    d = smooth_union(d, capsule(x, y, 0.39, 0.7, 0.27, 0.56, 0.068), 0.05)  # thumb
    d = smooth_union(d, rounded_box(x, y, 0.58, 0.88, 0.15, 0.07, 0.03), 0.03)  # wrist
    return d


def stamp_curve(size, points, radius):
    """Distance field of a stroke through `points` (pixel coordinates): stamped disc by disc."""
    width, height = size
    field = [1e9] * (width * height)
    reach = int(radius + 3)
    for px, py in points:
        for j in range(max(0, int(py) - reach), min(height, int(py) + reach + 1)):
            for i in range(max(0, int(px) - reach), min(width, int(px) + reach + 1)):
                d = math.hypot(i + 0.5 - px, j + 0.5 - py) - radius
                if d < field[j * width + i]:
                    field[j * width + i] = d
    return field


def infinity():
    width, height = 512, 256
    points = []
    # The 1:2 Lissajous figure that the hint's hand traces: (cos t, sin 2t), 215 by 100 pixels.
    for n in range(2400):
        t = 2 * math.pi * n / 2400
        points.append((width / 2 + 215 * math.cos(t), height / 2 + 100 * math.sin(2 * t)))
    field = stamp_curve((width, height), points, 13)
    rgba = bytearray(width * height * 4)
    for k, d in enumerate(field):
        a = int(round(255 * coverage(d, 1.0)))
        rgba[k * 4:k * 4 + 4] = bytes((255, 255, 255, a))
    write_png(os.path.join(OUT, "Infinity.png"), width, height, rgba)


def gear(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    tooth = 0.5 + 0.5 * math.cos(8 * a)
    tooth = min(1.0, max(0.0, (tooth - 0.35) * 3.0))
    outer = r - (0.34 + 0.1 * tooth)
    hole = 0.14 - r
    return max(outer, hole)


def star_polygon(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rad = outer if k % 2 == 0 else inner
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return pts


STAR = star_polygon(0.5, 0.53, 0.46, 0.2)


def star(x, y):
    inside = False
    best = 1e9
    n = len(STAR)
    for k in range(n):
        ax, ay = STAR[k]
        bx, by = STAR[(k + 1) % n]
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
        best = min(best, capsule(x, y, ax, ay, bx, by, 0.0))
    return -best + 0.02 if inside else best + 0.02


def main():
    global OUT
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    OUT = os.path.join(parser.parse_args().content, "sprites")
    os.makedirs(OUT, exist_ok=True)
    render("Hand.png", (256, 256), hand, outline=0.035)
    infinity()
    render("Gear.png", (192, 192), gear)
    render("Star.png", (192, 192), star, outline=0.03)


if __name__ == "__main__":
    main()
