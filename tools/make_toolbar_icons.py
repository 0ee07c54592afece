#!/usr/bin/env python3
"""Draws the cataloger window's toolbar pictures (32 x 32 PNG) into Resources/.

Run once from the repository root:  python3 tools/make_toolbar_icons.py
The pictures are simple geometric shapes painted here with 4 x 4 supersampling; no outside art is used.
Only the Python standard library is needed (zlib for the PNG stream).
"""

import math
import os
import struct
import sys
import zlib

SIZE = 32
SUB = 4  # subsamples per pixel along each axis


# ---- shapes: each is a predicate inside(x, y) over pixel coordinates (0..32) ----

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_in, r_out, a_from=0.0, a_to=360.0):
    """Annulus between two radii, limited to the angles a_from..a_to (degrees, counter-clockwise from east,
    y pointing up as on paper)."""
    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if d2 < r_in * r_in or d2 > r_out * r_out:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360.0
        lo, hi = a_from % 360.0, a_to % 360.0
        return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        n = len(points)
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y):
                xc = xi + (y - yi) * (xj - xi) / (yj - yi)
                if x < xc:
                    result = not result
            j = i
        return result
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def segment(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)
        t = min(1.0, max(0.0, t))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2.0) ** 2
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


# ---- rendering ----

def render(layers):
    """layers: list of (predicate, (r, g, b, a)) painted in order, source over. Returns RGBA rows."""
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SUB):
                for sx in range(SUB):
                    x = px + (sx + 0.5) / SUB
                    y = py + (sy + 0.5) / SUB
                    c = [0.0, 0.0, 0.0, 0.0]
                    for inside, (r, g, b, a) in layers:
                        if inside(x, y):
                            fa = a / 255.0
                            c = [r / 255.0 * fa + c[0] * (1 - fa), g / 255.0 * fa + c[1] * (1 - fa),
                                 b / 255.0 * fa + c[2] * (1 - fa), fa + c[3] * (1 - fa)]
                    for k in range(4):
                        acc[k] += c[k]
            n = SUB * SUB
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [min(255, round(acc[k] / n / alpha * 255)) for k in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def write_png(path, rows, color_type=6):
    """color_type 6: RGBA rows; 0: one grey byte per pixel."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, color_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---- the pictures ----

OUTLINE = (40, 40, 40, 255)


def folder(body, tab):
    """A folder shape in the lower-left two thirds of the picture."""
    return [
        (rounded_rect(2, 6, 14, 12, 1.5), OUTLINE),
        (rounded_rect(3, 7, 13, 11, 1.0), tab),
        (rounded_rect(2, 9, 26, 27, 2.0), OUTLINE),
        (rounded_rect(3, 10, 25, 26, 1.5), body),
    ]


def start_location():
    layers = folder((92, 150, 222, 255), (70, 120, 190, 255))
    # a green arrow leaving the folder to the right
    layers += [
        (circle(23, 22, 8.5), (255, 255, 255, 255)),
        (circle(23, 22, 7.5), (40, 150, 60, 255)),
        (rect(18, 20.5, 24, 23.5), (255, 255, 255, 255)),
        (polygon([(23, 17.5), (28.5, 22), (23, 26.5)]), (255, 255, 255, 255)),
    ]
    return layers


def save_location():
    layers = folder((232, 196, 110, 255), (200, 160, 80, 255))
    # an orange arrow pointing down into the folder
    layers += [
        (circle(23, 22, 8.5), (255, 255, 255, 255)),
        (circle(23, 22, 7.5), (220, 110, 30, 255)),
        (rect(21.5, 16.5, 24.5, 22.5), (255, 255, 255, 255)),
        (polygon([(18.5, 21.5), (27.5, 21.5), (23, 27.5)]), (255, 255, 255, 255)),
    ]
    return layers


def question_mark(colour):
    return [
        (ring(16, 12.5, 3.0, 6.0, -50, 200), colour),
        (segment(19.3, 16.6, 16.5, 19.5, 3.0), colour),
        (rect(15, 19, 18, 22), colour),
        (circle(16.5, 25.5, 2.0), colour),
    ]


def help_icon():
    return [
        (circle(16, 16, 15), (30, 70, 150, 255)),
        (circle(16, 16, 14), (70, 130, 220, 255)),
    ] + question_mark((255, 255, 255, 255))


def help_mask():
    """Grey mask of the Help picture: black where the picture is opaque, white where it is clear."""
    layers = [(rect(0, 0, SIZE, SIZE), (255, 255, 255, 255)), (circle(16, 16, 15), (0, 0, 0, 255))]
    return [bytes(r[i] for i in range(0, len(r), 4)) for r in render(layers)]


def reset_icon():
    blue = (60, 90, 160, 255)
    return [
        (circle(16, 16, 15), (230, 236, 246, 255)),
        (ring(16, 16, 7.0, 11.0, 110, 420), blue),   # round arrow, open at the top left
        (polygon([(3.5, 11.5), (13.5, 11.5), (8.5, 19.0)]), blue),
    ]


def save_status_icon():
    page = [(4, 2), (19, 2), (25, 8), (25, 30), (4, 30)]
    inner = [(5, 3), (18.5, 3), (24, 8.5), (24, 29), (5, 29)]
    layers = [
        (polygon(page), OUTLINE),
        (polygon(inner), (255, 255, 255, 255)),
        (polygon([(18.5, 3), (24, 8.5), (18.5, 8.5)]), (200, 200, 200, 255)),
    ]
    for k in range(6):  # the log's lines
        y = 11 + k * 3
        layers.append((rect(7, y, 21 if k % 2 else 17, y + 1.2), (90, 90, 90, 255)))
    layers += [
        (circle(24, 24, 7.5), (255, 255, 255, 255)),
        (circle(24, 24, 6.5), (40, 110, 200, 255)),
        (rect(22.8, 19, 25.2, 24), (255, 255, 255, 255)),
        (polygon([(19.5, 23.5), (28.5, 23.5), (24, 28.5)]), (255, 255, 255, 255)),
    ]
    return layers


def start_icon():
    return [
        (circle(16, 16, 15), (20, 100, 40, 255)),
        (circle(16, 16, 14), (50, 170, 70, 255)),
        (polygon([(12, 8), (24.5, 16), (12, 24)]), (255, 255, 255, 255)),
    ]


def stop_icon():
    k = 15 * math.tan(math.pi / 8)
    octagon = [(16 + k, 1), (31, 16 - k), (31, 16 + k), (16 + k, 31), (16 - k, 31), (1, 16 + k),
               (1, 16 - k), (16 - k, 1)]
    k2 = 14 * math.tan(math.pi / 8)
    inner = [(16 + k2, 2), (30, 16 - k2), (30, 16 + k2), (16 + k2, 30), (16 - k2, 30), (2, 16 + k2),
             (2, 16 - k2), (16 - k2, 2)]
    return [
        (polygon(octagon), (130, 20, 20, 255)),
        (polygon(inner), (210, 40, 40, 255)),
        (rect(10, 10, 22, 22), (255, 255, 255, 255)),
    ]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "Icon_FolderSaveMac_32x32.png": save_location(),
        "Icon_FolderStartMac_32x32.png": start_location(),
        "Icon_HelpMac_32x32.png": help_icon(),
        "Icon_ResetCatalogerMac_32x32.png": reset_icon(),
        "Icon_SaveStatusMac_32x32.png": save_status_icon(),
        "Icon_StartCatalogerMac_32x32.png": start_icon(),
        "Icon_StopCatalogerMac_32x32.png": stop_icon(),
    }
    for name, layers in pictures.items():
        write_png(os.path.join(out, name), render(layers))
    write_png(os.path.join(out, "Icon_HelpMac_32x32_MASK.png"), help_mask(), color_type=0)
    print("wrote %d pictures to %s" % (len(pictures) + 1, os.path.abspath(out)))


if __name__ == "__main__":
    main()
