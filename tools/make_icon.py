#!/usr/bin/env python3
"""Draws the programs' icon, a small network graph, and writes it as windows/tovrel.ico; or,
with --list-file, the icon of list files, windows/list-file.ico.

The programs' icon: a hub joined to three round nodes, two of which are joined to each other,
on a rounded square in blue. The list files': the same graph in blue on a white sheet with
its corner folded, lines of text above it where there is room, so that Explorer tells a list
file from the programs at a glance.
Each size is drawn on its own pixel grid (not scaled down from the largest), with strokes
kept at least a pixel wide, so that the 16 px icon stays readable. Every size is a PNG
inside the .ico, which Windows reads from Vista on.

Usage (from the repository root):
  python3 tools/make_icon.py [--output windows/tovrel.ico] [--preview build/icon-preview.png]
  python3 tools/make_icon.py --list-file [--output windows/list-file.ico] [--preview ...]

The preview shows every size at its own size on a light and on a dark ground, and the small
sizes enlarged pixel for pixel, to look at before committing a changed icon.
"""

import argparse
import math
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)

# Colours as (red, green, blue) in 0..1.
GROUND_TOP = (0.29, 0.56, 0.83)
GROUND_BOTTOM = (0.16, 0.40, 0.69)
EDGE = (0.86, 0.93, 1.0)
NODE = (1.0, 1.0, 1.0)
HUB = (1.0, 0.80, 0.36)

# The graph inside the rounded square, in its own 0..1 coordinates (y down): nodes as
# (x, y, radius), edges as pairs of node indices. Node 0 is the hub.
NODES = ((0.50, 0.53, 0.14), (0.25, 0.27, 0.105), (0.77, 0.29, 0.105), (0.33, 0.80, 0.105))
EDGES = ((0, 1), (0, 2), (0, 3), (1, 2))
EDGE_WIDTH = 0.075
CORNER = 0.2

# The list file's sheet, in 0..1 of the icon: its box, the folded corner's size, and the box
# of the graph drawn on it.
SHEET = (0.15, 0.04, 0.85, 0.96)
FOLD = 0.24
SHEET_GRAPH = (0.20, 0.36, 0.80, 0.92)
SMALL_SHEET_GRAPH = (0.17, 0.22, 0.83, 0.94)  # below 32 px, with no lines of text above
SHEET_BORDER = (0.47, 0.53, 0.62)
SHEET_GROUND = (1.0, 1.0, 1.0)
SHEET_FOLD = (0.83, 0.87, 0.92)
SHEET_TEXT = (0.62, 0.67, 0.74)
SHEET_EDGE = GROUND_BOTTOM
SHEET_NODE = GROUND_TOP


def rounded_square(x0, y0, side, radius):
    def distance(x, y):
        # Distance to the square shrunk by the radius, minus the radius.
        half = side / 2
        dx = abs(x - (x0 + half)) - (half - radius)
        dy = abs(y - (y0 + half)) - (half - radius)
        outside = math.hypot(max(dx, 0.0), max(dy, 0.0))
        return outside + min(max(dx, dy), 0.0) - radius

    return distance, (x0, y0, x0 + side, y0 + side)


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def segment(ax, ay, bx, by, width):
    half = width / 2
    length2 = (bx - ax) ** 2 + (by - ay) ** 2

    def distance(x, y):
        t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2))
        return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) - half

    box = (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half)
    return distance, box


def convex(points):
    """A convex polygon of points in clockwise order on screen (y down): inside, the distance
    to the nearest side; outside, the largest distance to a side's line, which is never more
    than the true one (enough to tell a pixel that no side reaches)."""
    sides = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        length = math.hypot(bx - ax, by - ay)
        nx, ny = (by - ay) / length, (ax - bx) / length  # outward, for clockwise on screen
        sides.append((nx, ny, nx * ax + ny * ay))

    def distance(x, y):
        return max(nx * x + ny * y - c for nx, ny, c in sides)

    xs, ys = [x for x, _ in points], [y for _, y in points]
    return distance, (min(xs), min(ys), max(xs), max(ys))


def graph_shapes(x0, y0, x1, y1, edge, node, width):
    """The graph of NODES and EDGES drawn into the box, nodes at least 1.6 px across."""
    def at(x, y):
        return x0 + x * (x1 - x0), y0 + y * (y1 - y0)

    shapes = []
    for a, b in EDGES:
        (ax, ay), (bx, by) = at(*NODES[a][:2]), at(*NODES[b][:2])
        shapes.append((*segment(ax, ay, bx, by, width), edge))
    for index, (x, y, r) in enumerate(NODES):
        cx, cy = at(x, y)
        shapes.append((*circle(cx, cy, max(1.6, r * (x1 - x0))), HUB if index == 0 else node))
    return shapes


def list_file_shapes_for(size):
    """The sheet: a border, the white ground inset by a pixel or more, the folded corner, two
    lines of text from 32 px on, and the graph."""
    def px(x, y):
        return x * size, y * size

    left, top, right, bottom = SHEET
    fold = FOLD * size
    border = max(1.0, size / 32)

    def sheet(inset):
        (l, t), (r, b) = px(left, top), px(right, bottom)
        l, t, r, b = l + inset, t + inset, r - inset, b - inset
        cut = fold - inset * (math.sqrt(2) - 1)
        return convex([(l, t), (r - cut, t), (r, t + cut), (r, b), (l, b)])

    (r, t) = px(right, top)
    shapes = [(*sheet(0), SHEET_BORDER), (*sheet(border), SHEET_GROUND),
              (*convex([(r - fold, t), (r, t + fold), (r - fold, t + fold)]), SHEET_BORDER),
              (*convex([(r - fold + border, t + border * 2.4), (r - border * 2.4, t + fold - border),
                        (r - fold + border, t + fold - border)]), SHEET_FOLD)]
    if size >= 32:
        width = max(1.0, size / 24)
        for y, end in ((0.16, 0.50), (0.26, 0.57)):
            (ax, ay), (bx, by) = px(left + 0.11, y), px(end, y)
            shapes.append((*segment(ax, ay, bx, by, width), SHEET_TEXT))
    graph = SHEET_GRAPH if size >= 32 else SMALL_SHEET_GRAPH
    (gx0, gy0), (gx1, gy1) = px(*graph[:2]), px(*graph[2:])
    shapes += graph_shapes(gx0, gy0, gx1, gy1, SHEET_EDGE, SHEET_NODE,
                           max(1.0, EDGE_WIDTH * (gx1 - gx0)))
    return shapes


def shapes_for(size):
    """Returns [(distance, box, colour)] in pixels, painted in order; colour is a function of
    y or a constant."""
    margin = max(1, round(size / 16))
    side = size - 2 * margin
    ground_distance, ground_box = rounded_square(margin, margin, side, CORNER * side)

    def ground_colour(y):
        t = min(1.0, max(0.0, (y - margin) / side))
        return tuple(a + (b - a) * t for a, b in zip(GROUND_TOP, GROUND_BOTTOM))

    shapes = [(ground_distance, ground_box, ground_colour)]
    return shapes + graph_shapes(margin, margin, margin + side, margin + side, EDGE, NODE,
                                 max(1.0, EDGE_WIDTH * side))


def render(size, shapes_of=shapes_for):
    """Returns rows of (r, g, b, a) bytes for the icon at size px."""
    shapes = shapes_of(size)
    grid = 8 if size <= 48 else 4  # samples per pixel along each axis
    offsets = [(i + 0.5) / grid for i in range(grid)]
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            centre_x, centre_y = px + 0.5, py + 0.5
            # Shapes touching this pixel, and whether each covers it whole.
            touching = []
            for distance, (x0, y0, x1, y1), colour in shapes:
                if x1 < px or x0 > px + 1 or y1 < py or y0 > py + 1:
                    continue
                d = distance(centre_x, centre_y)
                if d >= 0.71:  # half the pixel's diagonal: no part of the pixel is inside
                    continue
                touching.append((distance, colour, d <= -0.71))
            # Premultiplied sums over the samples.
            total = [0.0, 0.0, 0.0, 0.0]
            samples = grid * grid
            for oy in offsets:
                y = py + oy
                for ox in offsets:
                    x = px + ox
                    red = green = blue = alpha = 0.0
                    for distance, colour, whole in touching:
                        if whole or distance(x, y) < 0:
                            red, green, blue = colour(y) if callable(colour) else colour
                            alpha = 1.0  # every shape is opaque
                    total[0] += red * alpha
                    total[1] += green * alpha
                    total[2] += blue * alpha
                    total[3] += alpha
            alpha = total[3] / samples
            if alpha == 0:
                row += bytes(4)
                continue
            row += bytes(round(255 * min(1.0, c / total[3])) for c in total[:3])
            row.append(round(255 * alpha))
        rows.append(bytes(row))
    return rows


def png(width, height, rows, colour_type):
    """Encodes rows of pixels (RGBA: colour_type 6, RGB: 2), 8 bits per sample."""

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)  # filter type 0 on each row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    """Packs {size: PNG bytes} into an .ico: a directory of entries, then the images."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, image in sorted(images.items()):
        side = 0 if size == 256 else size  # a byte: 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return out + data


def preview(pictures, path):
    """Writes the sizes side by side on a light and a dark ground, then 16, 24, 32 and 48
    enlarged to 128 to 144 px with each pixel a square."""
    gap = 8
    enlarged = {16: 8, 24: 6, 32: 4, 48: 3}
    width = gap + sum(s + gap for s in SIZES)
    width = max(width, gap + sum(s * k + gap for s, k in enlarged.items()))
    height = 3 * gap + 2 * 256 + 144 + gap
    canvas = [[(240, 240, 240) if y < gap + 256 + gap // 2 else (32, 32, 32)
               for _ in range(width)] for y in range(height)]
    canvas[-(144 + 2 * gap):] = [[(128, 128, 128)] * width for _ in range(144 + 2 * gap)]

    def put(image, size, left, top, scale):
        for y in range(size * scale):
            row = image[y // scale]
            for x in range(size * scale):
                r, g, b, a = row[4 * (x // scale):4 * (x // scale) + 4]
                under = canvas[top + y][left + x]
                canvas[top + y][left + x] = tuple(
                    round((c * a + u * (255 - a)) / 255) for c, u in zip((r, g, b), under))

    for band_top in (gap, 2 * gap + 256):
        left = gap
        for size in SIZES:
            put(pictures[size], size, left, band_top + 256 - size, 1)
            left += size + gap
    left = gap
    for size, scale in enlarged.items():
        put(pictures[size], size, left, 3 * gap + 2 * 256, scale)
        left += size * scale + gap
    rows = [bytes(c for pixel in row for c in pixel) for row in canvas]
    with open(path, "wb") as f:
        f.write(png(width, height, rows, 2))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--list-file", action="store_true",
                        help="the icon of list files instead of the programs'")
    parser.add_argument("--output")
    parser.add_argument("--preview", help="also write a PNG preview here")
    args = parser.parse_args()
    if args.output is None:
        args.output = "windows/list-file.ico" if args.list_file else "windows/tovrel.ico"

    shapes_of = list_file_shapes_for if args.list_file else shapes_for
    pictures = {size: render(size, shapes_of) for size in SIZES}
    images = {size: png(size, size, rows, 6) for size, rows in pictures.items()}
    with open(args.output, "wb") as f:
        f.write(ico(images))
    if args.preview:
        os.makedirs(os.path.dirname(args.preview) or ".", exist_ok=True)
        preview(pictures, args.preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
