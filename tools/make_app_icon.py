#!/usr/bin/env python3
"""Draws the application icon (128 x 128 PNG) and its mask into Resources/, with the toolbar
pictures' shapes: a folder holding a list of catalog lines.

Run once from the repository root:  python3 tools/make_app_icon.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_toolbar_icons as shapes  # noqa: E402

SCALE = 4  # the shapes are laid out on the toolbar pictures' 32 x 32 grid


def scaled(inside):
    return lambda x, y: inside(x / SCALE, y / SCALE)


def icon_layers():
    layers = shapes.folder((92, 150, 222, 255), (70, 120, 190, 255))
    # A sheet of lines standing in the folder: the catalog.
    layers += [
        (shapes.rounded_rect(8, 3, 29, 24, 1.0), shapes.OUTLINE),
        (shapes.rounded_rect(9, 4, 28, 23, 0.8), (250, 250, 246, 255)),
    ]
    for i, width in enumerate((15, 12, 16, 10, 14, 11)):
        y = 6.5 + i * 2.7
        layers.append((shapes.rect(11, y, 11 + width, y + 1.2), (60, 90, 140, 255)))
    layers += [
        (shapes.rounded_rect(2, 14, 26, 29, 2.0), shapes.OUTLINE),
        (shapes.rounded_rect(3, 15, 25, 28, 1.5), (92, 150, 222, 235)),
    ]
    return [(scaled(inside), colour) for inside, colour in layers]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources")
    shapes.SIZE = 128
    rows = shapes.render(icon_layers())
    shapes.write_png(os.path.join(out, "QV_1_3_App_Icon_128x128.png"), rows)
    # Mask: black where the icon is drawn, white where it is clear.
    mask = [bytes(0 if r[i + 3] > 0 else 255 for i in range(0, len(r), 4)) for r in rows]
    shapes.write_png(os.path.join(out, "QV_1_3_App_Icon_128x128_MASK.png"), mask, color_type=0)
    print("wrote the application icon and its mask to %s" % os.path.abspath(out))


if __name__ == "__main__":
    main()
