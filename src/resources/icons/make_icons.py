#!/usr/bin/env python3
"""Draws the application and document icons as PNG files in this folder.

Run once after changing a drawing; the PNG files are committed. Only the standard
library is used: shapes are filled on a 4x supersampled grid and box-filtered down.
"""
import pathlib
import struct
import zlib

SUPERSAMPLE = 4


def hex_colour(text):
    """An RGBA tuple of "#rrggbb", or transparent for None."""
    if text is None:
        return (0, 0, 0, 0)
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5)) + (255,)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.grid = size * SUPERSAMPLE
        self.pixels = [(0, 0, 0, 0)] * (self.grid * self.grid)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        """Fills the rectangle given in unit coordinates, optionally with round corners."""
        g = self.grid
        colour = hex_colour(colour)
        r = radius * g
        left, top, right, bottom = x0 * g, y0 * g, x1 * g, y1 * g
        for y in range(max(0, int(top)), min(g, int(bottom + 1))):
            cy = y + 0.5
            if not top <= cy < bottom:
                continue
            for x in range(max(0, int(left)), min(g, int(right + 1))):
                cx = x + 0.5
                if not left <= cx < right:
                    continue
                if r > 0 and not self._inside_corners(cx, cy, left, top, right, bottom, r):
                    continue
                self.pixels[y * g + x] = colour

    def triangle(self, points, colour):
        """Fills a triangle given as three points in unit coordinates."""
        g = self.grid
        colour = hex_colour(colour)
        (ax, ay), (bx, by), (cx, cy) = [(px * g, py * g) for px, py in points]

        def side(px, py, qx, qy, rx, ry):
            return (qx - px) * (ry - py) - (qy - py) * (rx - px)

        for y in range(g):
            for x in range(g):
                px, py = x + 0.5, y + 0.5
                d1 = side(ax, ay, bx, by, px, py)
                d2 = side(bx, by, cx, cy, px, py)
                d3 = side(cx, cy, ax, ay, px, py)
                if (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0):
                    self.pixels[y * g + x] = colour

    @staticmethod
    def _inside_corners(cx, cy, left, top, right, bottom, r):
        nx = min(max(cx, left + r), right - r)
        ny = min(max(cy, top + r), bottom - r)
        return (cx - nx) ** 2 + (cy - ny) ** 2 <= r * r

    def downsampled(self):
        rows = []
        n = SUPERSAMPLE * SUPERSAMPLE
        for y in range(self.size):
            row = bytearray([0])
            for x in range(self.size):
                acc = [0, 0, 0, 0]
                for sy in range(SUPERSAMPLE):
                    for sx in range(SUPERSAMPLE):
                        r, g, b, a = self.pixels[(y * SUPERSAMPLE + sy) * self.grid
                                                 + x * SUPERSAMPLE + sx]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                alpha = acc[3]
                if alpha:
                    row += bytes([acc[0] // alpha, acc[1] // alpha, acc[2] // alpha, alpha // n])
                else:
                    row += bytes(4)
            rows.append(bytes(row))
        return b"".join(rows)


def write_png(path, canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)
    data = zlib.compress(canvas.downsampled(), 9)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data)
                     + chunk(b"IEND", b""))


# A dark log window: a title strip, a gutter of line numbers, grey lines and, at the
# bottom, the newest line in the new-text red; one tagged line in yellow.
def application_icon(size):
    c = Canvas(size)
    c.rect(0.04, 0.08, 0.96, 0.92, "#0d1620", radius=0.10)
    c.rect(0.07, 0.11, 0.93, 0.89, "#1e2b3a", radius=0.08)
    c.rect(0.07, 0.11, 0.93, 0.25, "#3b82d6", radius=0.08)
    c.rect(0.07, 0.19, 0.93, 0.25, "#3b82d6")
    c.rect(0.11, 0.30, 0.27, 0.85, "#2f4257")
    lines = [(0.30, 0.80, "#c9d3de"), (0.42, 0.66, "#c9d3de"), (0.54, 0.86, "#f2c94c"),
             (0.66, 0.58, "#c9d3de"), (0.78, 0.84, "#ff5a47")]
    for top, end, colour in lines:
        c.rect(0.32, top, end, top + 0.07, colour)
        c.rect(0.14, top, 0.24, top + 0.07, "#7d93ab")
    return c


# A page with a folded corner holding lines of a log; the last one is new text.
def document_icon(size):
    c = Canvas(size)
    c.rect(0.14, 0.04, 0.86, 0.96, "#5b6878")
    c.rect(0.18, 0.08, 0.82, 0.92, "#ffffff")
    c.triangle([(0.62, 0.04), (0.86, 0.04), (0.86, 0.28)], None)
    c.triangle([(0.60, 0.04), (0.86, 0.30), (0.60, 0.30)], "#5b6878")
    c.triangle([(0.63, 0.10), (0.80, 0.27), (0.63, 0.27)], "#c4ccd5")
    for top, end, colour in [(0.36, 0.74, "#4a5a6b"), (0.50, 0.62, "#4a5a6b"),
                             (0.64, 0.72, "#4a5a6b"), (0.78, 0.70, "#e0402e")]:
        c.rect(0.26, top, end, top + 0.08, colour)
    return c


def main():
    here = pathlib.Path(__file__).resolve().parent
    for size in (48, 32, 16):
        write_png(here / f"skimtrail-{size}.png", application_icon(size))
    for size in (32, 16):
        write_png(here / f"skimtrail-document-{size}.png", document_icon(size))


if __name__ == "__main__":
    main()
