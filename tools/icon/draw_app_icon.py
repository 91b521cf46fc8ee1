#!/usr/bin/env python3
"""Draws the program icon (a shield with a check-like V on a rounded square) as a 64x64 RGBA PNG
and wraps it into a Windows .ico (one PNG image). Run without arguments it also draws the tray's
two variants: green for a connection that is up, grey for none. Pure Python; run from the
repository root."""
import struct
import sys
import zlib

SIZE = 64
SS = 4  # supersampling per axis


def inside_rounded_square(x, y):
    r = 14.0
    cx = min(max(x, r), SIZE - r)
    cy = min(max(y, r), SIZE - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


SHIELD = [(32, 9), (51, 16), (49, 36), (41, 48), (32, 55), (23, 48), (15, 36), (13, 16)]
VEE = [(21, 24), (27, 24), (32, 38), (37, 24), (43, 24), (35, 45), (29, 45)]


# The background gradient's two corners per variant: the app's blue, the connected green and the
# disconnected grey.
GRADIENTS = {
    "app": ((59, 91, 253), (122, 59, 253)),
    "connected": ((36, 178, 96), (16, 128, 88)),
    "disconnected": ((128, 134, 150), (84, 90, 106)),
}
gradient = GRADIENTS["app"]


def colour_at(x, y):
    if not inside_rounded_square(x, y):
        return (0, 0, 0, 0)
    if inside_polygon(x, y, VEE):
        return (30, 34, 64, 255)
    if inside_polygon(x, y, SHIELD):
        return (253, 253, 253, 255)
    t = (x + y) / (2.0 * SIZE)
    start, end = gradient
    return tuple(int(a + (b - a) * t) for a, b in zip(start, end)) + (255,)


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    a = c[3]
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if acc[3]:
                row += bytes([acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], int(round(alpha))])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def png(raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(png_bytes):
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(png_bytes), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + png_bytes


if __name__ == "__main__":
    data = png(render())
    open(sys.argv[1] if len(sys.argv) > 1 else "assets/images/app_icon.png", "wb").write(data)
    open(sys.argv[2] if len(sys.argv) > 2 else "host/windows/app_icon.ico", "wb").write(ico(data))
    # The toast's app logo, under the name the notification service loads.
    if len(sys.argv) <= 1:
        open("assets/app_icon/app_icon.png", "wb").write(data)
        # The tray's icons by connection status.
        for variant in ("connected", "disconnected"):
            gradient = GRADIENTS[variant]
            tinted = png(render())
            open("assets/app_icon/app_icon_%s.png" % variant, "wb").write(tinted)
            open("assets/app_icon/app_icon_%s.ico" % variant, "wb").write(ico(tinted))
