#!/usr/bin/env python3
"""Draws the manager's two icons as 32x32 PNGs (no dependencies):
MIXERICON - three LED columns, the tray and I/O window icon;
MAINICON  - two faders, the application and mixer control window icon."""
import struct
import zlib

W = H = 32
CLEAR = (0, 0, 0, 0)
DARK = (40, 44, 52, 255)
EDGE = (10, 10, 12, 255)
GREEN = (0, 220, 0, 255)
ORANGE = (255, 140, 0, 255)
RED = (235, 20, 20, 255)
OFF = (70, 90, 70, 255)
SILVER = (192, 192, 192, 255)
BLACK = (0, 0, 0, 255)


def canvas():
    return [[CLEAR] * W for _ in range(H)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            img[y][x] = colour


def write_png(path, img):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in img)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mixer_icon():
    img = canvas()
    rect(img, 1, 1, 31, 31, EDGE)
    rect(img, 2, 2, 30, 30, DARK)
    levels = [9, 6, 8]  # lit segments of each column, from the bottom
    for i, lit in enumerate(levels):
        x = 5 + i * 8
        for seg in range(10):
            y = 27 - seg * 2 - 2
            colour = (RED if seg == 9 else ORANGE if seg >= 7 else GREEN) if seg < lit else OFF
            rect(img, x, y, x + 6, y + 1, colour)
    return img


def main_icon():
    img = canvas()
    rect(img, 1, 1, 31, 31, EDGE)
    rect(img, 2, 2, 30, 30, DARK)
    for x, knob in ((10, 18), (21, 9)):
        rect(img, x - 1, 5, x + 1, 27, BLACK)
        rect(img, x - 5, knob, x + 5, knob + 6, SILVER)
        rect(img, x - 4, knob + 3, x + 4, knob + 4, EDGE)
    return img


if __name__ == "__main__":
    write_png("MIXERICON.png", mixer_icon())
    write_png("MAINICON.png", main_icon())


def logo():
    """119x33 picture for the about box: a sine burst between two rules."""
    import math
    global W, H
    W, H = 119, 33
    img = [[(224, 224, 224, 255)] * W for _ in range(H)]
    rect(img, 0, 1, W, 2, (0, 0, 128, 255))
    rect(img, 0, 31, W, 32, (0, 0, 128, 255))
    for x in range(W):
        env = math.sin(math.pi * x / (W - 1))
        y = int(round(16 + 12 * env * math.sin(x / 3.0)))
        for dy in (0, 1):
            if 2 < y + dy < 31:
                img[y + dy][x] = (0, 0, 128, 255)
    W, H = 32, 32
    return img


if __name__ == "__main__":
    img = logo()
    W, H = 119, 33
    write_png("LOGO.png", img)
