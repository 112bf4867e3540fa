#!/usr/bin/env python3
"""Draws the tutorial hand sprite: a cartoon hand pointing up with its index finger, the tip
at the centre of the picture (the game centres the sprite on the finger's screen position),
and two faint touch rings around the tip. White with a dark outline, so that it reads on the
road, the grass and the sky alike.

Only the standard library: the shapes are signed distance functions, sampled 4 x 4 times per
pixel for smooth edges, and the PNG is written with zlib.

    python3 tools/icons/draw_tutorial_hand.py assets/resources/icons/tutorial_hand.png
"""
import math
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4
TIP = (128.0, 128.0)  # the centre of the fingertip: the centre of the picture
TILT = math.radians(-14.0)  # the hand leans a little to the right
OUTLINE = 7.0
INK = (38, 40, 52)
SKIN = (255, 255, 255)
SHADE = (226, 230, 238)


def capsule(p, a, b, r):
    px, py = p[0] - a[0], p[1] - a[1]
    bx, by = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, (px * bx + py * by) / (bx * bx + by * by)))
    dx, dy = px - bx * t, py - by * t
    return math.hypot(dx, dy) - r


def rounded_box(p, centre, half, r):
    qx = abs(p[0] - centre[0]) - half[0] + r
    qy = abs(p[1] - centre[1]) - half[1] + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def ring(p, centre, radius, width):
    return abs(math.hypot(p[0] - centre[0], p[1] - centre[1]) - radius) - width * 0.5


# The hand in its upright pose, y down, the index fingertip at TIP; each shape is painted with
# its outline and then its fill, in this order, so later shapes draw their edges over earlier
# ones (the fold lines of the fingers).
R_INDEX = 15.0
HAND = [
    ("palm", lambda p: rounded_box(p, (154, 218), (42, 32), 22.0), SKIN),
    ("pinky", lambda p: rounded_box(p, (192, 204), (11, 14), 10.0), SHADE),
    ("ring", lambda p: rounded_box(p, (174, 198), (12, 16), 11.0), SHADE),
    ("middle", lambda p: rounded_box(p, (153, 194), (12, 17), 11.0), SHADE),
    ("thumb", lambda p: capsule(p, (128, 232), (100, 206), 13.0), SKIN),
    ("index", lambda p: capsule(p, TIP, (TIP[0], 200), R_INDEX), SKIN),
]
RINGS = [(34.0, 6.0, 0.75), (56.0, 5.0, 0.4)]


def rotate_about_tip(x, y, angle):
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - TIP[0], y - TIP[1]
    return (TIP[0] + c * dx - s * dy, TIP[1] + s * dx + c * dy)


def over(dst, rgb, alpha):
    """Paints `rgb` with coverage `alpha` over the premultiplied-free RGBA `dst`."""
    if alpha <= 0.0:
        return dst
    r, g, b, a = dst
    out_a = alpha + a * (1.0 - alpha)
    if out_a <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda c, d: (c * alpha + d * a * (1.0 - alpha)) / out_a
    return (mix(rgb[0], r), mix(rgb[1], g), mix(rgb[2], b), out_a)


def sample(x, y):
    colour = (0.0, 0.0, 0.0, 0.0)
    for radius, width, strength in RINGS:
        if ring((x, y), TIP, radius, width) <= 0.0:
            colour = over(colour, SKIN, strength)
    # The hand is drawn upright and turned about the fingertip.
    p = rotate_about_tip(x, y, -TILT)
    for _, shape, fill in HAND:
        d = shape(p)
        if d <= OUTLINE:
            colour = over(colour, INK, 1.0)
        if d <= 0.0:
            colour = over(colour, fill, 1.0)
    return colour


def render():
    rows = []
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter: none
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = sample(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3] > 0.0:
                rgb = [round(acc[i] / acc[3]) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row.extend(bytes(rgb + [round(alpha * 255)]))
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw_tutorial_hand.py OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(png(SIZE, SIZE, render()))


if __name__ == "__main__":
    main()
