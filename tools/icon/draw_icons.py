#!/usr/bin/env python3
"""Draws the app's own icons and illustrations as SVG files under assets/.

Icons (assets/icons/*.svg) are 24x24 line drawings in one colour (black): the views tint them
through the image provider, which paints every visible pixel in the tint and keeps the alpha, so
an icon is nothing but shapes on transparency. The few icons that are shown in their own colours
(ticks, plus/minus marks, the stars of the rating row, payment brands, the Google mark) carry
those colours and still read as a silhouette when tinted.

Illustrations (assets/images/svg/*.svg) are flat pictures in a few colours of the app's palette,
drawn with their own colours on both the dark and the light theme. The reviewers' photo stubs
(assets/images/review_stub_*.png) are small flat avatars.

Only the standard library; the output is committed, so a build never needs Python. Run from the
repository root: `python3 tools/icon/draw_icons.py`. Shapes stay within SVG Tiny (what QtSvg
draws): no masks, clip paths or filters; cut-outs use the even-odd fill rule.
"""
import math
import os
import struct
import sys
import zlib

RED = "#FF0633"
WHITE = "#FDFDFD"
GREY = "#C3C2BD"
GRAPHITE = "#2E3139"
INK = "#17181C"
PAGE_DARK = "#1E2025"
SKIN = "#F3C9A8"
SKIN_SHADE = "#E3AE8C"
GREEN = "#22B35E"
PALE = "#ECEBE6"  # a light grey for surfaces of the light pictures
# Edges and parts that must hold on the dark page and on the light page alike: about three
# times the contrast of either page.
EDGE = "#8E8D89"

STROKE = 1.8


def fmt(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def pts(points):
    return " ".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)


def poly(points, closed=False):
    d = "M" + pts(points[:1]) + " L" + pts(points[1:])
    return d + (" Z" if closed else "")


# ---------------------------------------------------------------------------------------------
# A tiny stroke font for the few letters and numbers the pictures carry (brand marks, "+14").
# Glyphs sit in a box 10 units high (y down, baseline at 10); value: (advance, path data).
GLYPHS = {
    "V": (6, "M0 0 L3 10 L6 0"),
    "I": (0, "M0 0 V10"),
    "S": (6, "M5.8 1.6 C5 0.2 3.6 0 3 0 C1.3 0 0.2 1 0.2 2.6 C0.2 6 5.9 4.4 5.9 7.6 C5.9 9.1 4.6 10 3 10"
             " C1.8 10 0.6 9.5 0 8.3"),
    "A": (6.4, "M0 10 L3.2 0 L6.4 10 M1.2 6.6 H5.2"),
    "D": (6, "M0 0 V10 H2.4 C7.6 10 7.6 0 2.4 0 Z"),
    "M": (7, "M0 10 V0 L3.5 6.2 L7 0 V10"),
    "N": (6, "M0 10 V0 L6 10 V0"),
    "\u0418": (6, "M0 0 V10 L6 0 V10"),  # Cyrillic I
    "P": (5.4, "M0 10 V0 H3 C6.6 0 6.6 5.6 3 5.6 H0"),
    "a": (4.8, "M4.4 4.6 V10 M4.4 7.3 C4.4 5.5 3.4 4.4 2.2 4.4 C0.9 4.4 0 5.6 0 7.2 C0 8.9 0.9 10 2.2 10"
               " C3.4 10 4.4 9 4.4 7.3"),
    "y": (4.6, "M0 4.4 L2.4 10 M4.6 4.4 L1.6 12.4 C1.3 13.2 0.8 13.4 0.2 13.3"),
    "1": (3.4, "M0 2.4 L3.4 0 V10"),
    "4": (6.2, "M4.6 10 V0 L0 7 H6.2"),
    "+": (6, "M3 2 V8 M0 5 H6"),
    "%": (6.4, "M6 0.4 L0.4 9.6 M1.6 0 A1.6 1.6 0 1 0 1.61 0 Z M4.8 6.8 A1.6 1.6 0 1 0 4.81 6.8 Z"),
    "$": (6, "M5.6 2.4 C5.1 1.4 4.2 0.9 3 0.9 C1.5 0.9 0.4 1.7 0.4 3 C0.4 6 5.8 4.6 5.8 7.2 C5.8 8.4 4.6 9.1 3"
             " 9.1 C1.7 9.1 0.7 8.6 0.2 7.6 M3 -0.6 V10.6"),
    "@": (10, "M6.8 5 C6.8 3.7 6 2.8 5 2.8 C3.7 2.8 2.8 4 2.8 5.3 C2.8 6.5 3.6 7.2 4.5 7.2 C5.7 7.2 6.8 6.2"
              " 6.8 5 V6.2 C6.8 7.2 7.4 7.8 8.2 7.8 C9.3 7.8 10 6.6 10 5 C10 2.2 7.8 0 5 0 C2.2 0 0 2.2 0 5"
              " C0 7.8 2.2 10 5 10 C6.1 10 7 9.7 7.8 9.2"),
}


def text(chars, x, y, height, colour, width=1.6, gap=1.6):
    """Letters in the stroke font: top-left at (x, y), `height` tall, stroke `width` in output
    units."""
    s = height / 10.0
    parts = []
    cx = 0.0
    for ch in chars:
        if ch == " ":
            cx += 4
            continue
        adv, d = GLYPHS[ch]
        parts.append('<path transform="translate(%s %s)" d="%s"/>' % (fmt(cx), 0, d))
        cx += adv + gap
    return ('<g transform="translate(%s %s) scale(%s)" fill="none" stroke="%s" stroke-width="%s" '
            'stroke-linecap="round" stroke-linejoin="round">%s</g>'
            % (fmt(x), fmt(y), fmt(s), colour, fmt(width / s), "".join(parts)))


def text_width(chars, height, gap=1.6):
    total = 0.0
    for ch in chars:
        total += 4 if ch == " " else GLYPHS[ch][0] + gap
    return (total - gap) * height / 10.0


# ---------------------------------------------------------------------------------------------
# Icons

def icon_svg(body, sw=STROKE):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" '
            'fill="none" stroke="#000000" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round">\n%s\n</svg>\n' % (fmt(sw), body))


def solid(d, colour="#000000", evenodd=False):
    rule = ' fill-rule="evenodd"' if evenodd else ""
    return '<path d="%s" fill="%s" stroke="none"%s/>' % (d, colour, rule)


def circle_d(cx, cy, r):
    """A circle as path data (for even-odd compounds)."""
    return ("M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z"
            % (fmt(cx - r), fmt(cy), fmt(r), fmt(r), fmt(cx + r), fmt(cy), fmt(r), fmt(r),
               fmt(cx - r), fmt(cy)))


def star_points(cx, cy, outer, inner, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def gear_d(cx, cy, outer, inner, teeth=8):
    p = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step
        for da, r in ((-0.30, inner), (-0.17, outer), (0.17, outer), (0.30, inner)):
            p.append((cx + r * math.cos(a + da * step * 1.6), cy + r * math.sin(a + da * step * 1.6)))
    return poly(p, True)


SHIELD_D = "M12 2.8 L19.5 5.6 V11.4 C19.5 15.9 16.4 19.4 12 21.2 C7.6 19.4 4.5 15.9 4.5 11.4 V5.6 Z"
APPLE_BODY = ("M12 8.3 C10.6 7.2 7.2 6.9 5.9 9.9 C4.6 13 6.3 18.4 8.7 19.9 C9.9 20.6 10.9 20 12 20"
              " C13.1 20 14.1 20.6 15.3 19.9 C16.8 19 17.9 17 18.5 15.4 C16.9 14.6 16.1 13.2 16.2 11.6"
              " C16.3 10.4 16.9 9.5 17.8 8.9 C16.4 7.1 13.5 7.1 12 8.3 Z")
APPLE_LEAF = "M12.1 6.4 C12 4.5 13.4 3 15.3 2.8 C15.4 4.7 14 6.2 12.1 6.4 Z"
WIFI = ("M2.5 9.2 C7.8 4.6 16.2 4.6 21.5 9.2 M5.6 12.6 C9.2 9.6 14.8 9.6 18.4 12.6"
        " M8.7 15.9 C10.7 14.4 13.3 14.4 15.3 15.9")


def scaled(d, s, dx, dy):
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (fmt(dx), fmt(dy), fmt(s), d)


def icons():
    I = {}
    I["close"] = '<path d="M6 6 L18 18 M18 6 L6 18"/>'
    I["collapse"] = '<path d="M5 12 H19"/>'
    I["chevron_left"] = '<path d="M15 4.8 L7.8 12 L15 19.2"/>'
    # The web page's way back: a plain arrow with round ends.
    I["arrow_back"] = '<path d="M19.5 12 H5 M11 5.8 L4.8 12 L11 18.2"/>'
    I["arrow_circle_right"] = ('<circle cx="12" cy="12" r="9"/>'
                               '<path d="M7.5 12 H16.3 M12.6 8.2 L16.4 12 L12.6 15.8"/>')
    I["shield"] = '<path d="%s"/><path d="M8.7 11.9 L11.1 14.3 L15.5 9.8"/>' % SHIELD_D
    # Drawn in the accent red: the one place that shows it wants the red mark.
    I["shield_crossed"] = ('<g stroke="%s"><path d="%s"/><path d="M3.5 3.5 L20.5 20.5"/></g>'
                           % (RED, SHIELD_D))
    # Split routes: traffic that takes another way.
    I["exceptions"] = ('<path d="M12 21 V14.2 C12 12.5 11.2 11.3 10 10.2 L5.6 5.8 M12 14.2 C12 12.5 12.8 11.3'
                       ' 14 10.2 L18.4 5.8"/><path d="M5.2 10.4 V5.4 H10.2 M13.8 5.4 H18.8 V10.4"/>')
    I["settings"] = ('<path d="%s"/><circle cx="12" cy="12" r="3.1"/>' % gear_d(12, 12, 9.6, 7.1))
    I["account"] = ('<circle cx="12" cy="8" r="4.2"/>'
                    '<path d="M4.2 20.6 C4.6 16.6 7.9 14.3 12 14.3 C16.1 14.3 19.4 16.6 19.8 20.6"/>')
    I["globe"] = ('<circle cx="12" cy="12" r="9.2"/><ellipse cx="12" cy="12" rx="4.1" ry="9.2"/>'
                  '<path d="M2.8 12 H21.2 M4.4 7.2 H19.6 M4.4 16.8 H19.6"/>')
    I["world"] = ('<circle cx="12" cy="12" r="9.2"/><path d="M12 2.8 C9.4 5.4 8.2 8.6 8.2 12 C8.2 15.4 9.4 18.6'
                  ' 12 21.2 M12 2.8 C14.6 5.4 15.8 8.6 15.8 12 C15.8 15.4 14.6 18.6 12 21.2 M2.8 12 H21.2"/>')
    I["mail"] = ('<rect x="2.8" y="5" width="18.4" height="14" rx="2.2"/>'
                 '<path d="M3.6 6.4 L12 12.8 L20.4 6.4"/>')
    I["email"] = scaled(text("@", 0, 0, 10, "#000000", 1.3), 1.8, 3, 3)
    I["telegram"] = ('<path d="M21.2 3.6 L2.8 10.9 L9.3 13.4 L11.6 20.2 L14.9 16.2 L18.6 19.1 Z"/>'
                     '<path d="M9.3 13.4 L17.6 7.2 L11.6 14.6 V20.2"/>')
    I["send"] = '<path d="M4 4.2 L20.8 12 L4 19.8 L6.9 12 Z M6.9 12 H12.6"/>'
    I["play_circle"] = ('<circle cx="12" cy="12" r="9"/>'
                        '<path d="M10 8.5 L15.6 12 L10 15.5 Z" fill="#000000"/>')
    I["copy_outlined"] = ('<rect x="8.5" y="8.5" width="12" height="12" rx="2"/>'
                          '<path d="M15.5 8.5 V5.5 C15.5 4.4 14.6 3.5 13.5 3.5 H5.5 C4.4 3.5 3.5 4.4 3.5 5.5'
                          ' V13.5 C3.5 14.6 4.4 15.5 5.5 15.5 H8.5"/>')
    I["trash"] = ('<path d="M3.8 6.6 H20.2 M9.4 6.4 V4.6 C9.4 4 9.8 3.6 10.4 3.6 H13.6 C14.2 3.6 14.6 4 14.6 4.6'
                  ' V6.4 M5.8 6.8 L6.8 19 C6.9 20 7.6 20.6 8.6 20.6 H15.4 C16.4 20.6 17.1 20 17.2 19'
                  ' L18.2 6.8 M10 10.6 V16.6 M14 10.6 V16.6"/>')
    I["update"] = ('<path d="M19.6 13.4 C19 17.2 15.8 20 12 20 C7.6 20 4 16.4 4 12 C4 7.6 7.6 4 12 4'
                   ' C14.9 4 17.3 5.5 18.8 7.8"/><path d="M19.4 3.6 V8.3 H14.7"/>')
    I["share"] = ('<circle cx="17.5" cy="5.5" r="2.6"/><circle cx="6.5" cy="12" r="2.6"/>'
                  '<circle cx="17.5" cy="18.5" r="2.6"/><path d="M8.8 10.7 L15.2 6.8 M8.8 13.3 L15.2 17.2"/>')
    I["devices"] = ('<path d="M13.5 15.5 H3.8 C3.1 15.5 2.6 15 2.6 14.3 V5.7 C2.6 5 3.1 4.5 3.8 4.5 H17.2'
                    ' C17.9 4.5 18.4 5 18.4 5.7 V7.5 M1.5 19 H13.5"/>'
                    '<rect x="15.5" y="9.5" width="6.5" height="11" rx="1.4"/><path d="M18.2 18 H19.3"/>')
    I["block"] = '<circle cx="12" cy="12" r="9"/><path d="M5.6 5.6 L18.4 18.4"/>'
    I["mobile_block"] = ('<path d="M12.5 20.5 H7 C5.9 20.5 5 19.6 5 18.5 V5.5 C5 4.4 5.9 3.5 7 3.5 H13 C14.1 3.5'
                         ' 15 4.4 15 5.5 V10 M9 6.5 H11"/><circle cx="17.2" cy="16.6" r="4.4"/>'
                         '<path d="M14.1 13.5 L20.3 19.7"/>')
    I["infinity"] = ('<path d="M12 12 C10 9 8.7 8.2 7 8.2 C4.9 8.2 3.2 9.9 3.2 12 C3.2 14.1 4.9 15.8 7 15.8'
                     ' C8.7 15.8 10 15 12 12 C14 9 15.3 8.2 17 8.2 C19.1 8.2 20.8 9.9 20.8 12'
                     ' C20.8 14.1 19.1 15.8 17 15.8 C15.3 15.8 14 15 12 12 Z"/>')
    I["premium"] = ('<path d="M7 4.2 H17 L21 9.2 L12 20.4 L3 9.2 Z M3.2 9.2 H20.8'
                    ' M9.6 4.4 L8.2 9.2 L12 20 M14.4 4.4 L15.8 9.2 L12 20"/>')
    I["crown"] = ('<path d="M3.4 7.6 L7.6 11.6 L12 4.8 L16.4 11.6 L20.6 7.6 L18.6 17.4 H5.4 Z'
                  ' M5.6 20.4 H18.4"/>')
    I["rocket"] = ('<g transform="rotate(45 12 12)"><path d="M12 2.2 C14.9 4.7 15.9 8.2 15.9 11.8 V16 H8.1'
                   ' V11.8 C8.1 8.2 9.1 4.7 12 2.2 Z M8.1 12.4 L5.4 15.3 V18.6 L8.1 16.6 M15.9 12.4'
                   ' L18.6 15.3 V18.6 L15.9 16.6 M10.4 19 L12 21.8 L13.6 19"/>'
                   '<circle cx="12" cy="9.6" r="1.7"/></g>')
    I["speed"] = ('<path d="M4.6 17.8 C3.8 16.4 3.4 14.8 3.4 13.2 C3.4 8.4 7.3 4.6 12 4.6 C16.7 4.6 20.6 8.4'
                  ' 20.6 13.2 C20.6 14.8 20.2 16.4 19.4 17.8 M12 13.6 L16 9.2"/>'
                  '<circle cx="12" cy="13.6" r="1.5" fill="#000000"/>'
                  '<path d="M6.6 13.4 H7.6 M12 7.6 V8.6 M16.4 13.4 H17.4 M8.2 9.4 L8.9 10.1"/>')
    I["network_check"] = ('<path d="%s"/><circle cx="12" cy="19" r="1.3" fill="#000000" stroke="none"/>'
                          '<path d="M15.2 19.4 L17.2 21.2 L21.2 17.2"/>'
                          % WIFI.replace("M8.7 15.9 C10.7 14.4 13.3 14.4 15.3 15.9", ""))
    I["disconnected"] = ('<path d="%s"/><circle cx="12" cy="19" r="1.3" fill="#000000" stroke="none"/>'
                         '<path d="M3.5 3.5 L20.5 20.5"/>' % WIFI)
    img_frame = '<rect x="3" y="4" width="18" height="16" rx="2.2"/>'
    I["image"] = (img_frame + '<path d="M3.6 17.4 L8.8 12.2 L13 16.4 L15.6 13.8 L20.4 18.6"/>'
                  '<circle cx="15.6" cy="8.8" r="1.6"/>')
    # The light theme's variant: a filled card, the scene cut out of it.
    I["image_dark"] = solid("M5 3.5 H19 C20.4 3.5 21.5 4.6 21.5 6 V18 C21.5 19.4 20.4 20.5 19 20.5 H5"
                            " C3.6 20.5 2.5 19.4 2.5 18 V6 C2.5 4.6 3.6 3.5 5 3.5 Z"
                            " M5 17.6 L8.8 13.2 L12.4 16.8 L15.2 14 L19 17.6 Z " + circle_d(15.4, 8.4, 1.9),
                            evenodd=True)
    I["lightning"] = '<path d="M13.4 2.6 L5.2 13.4 H11.2 L10.4 21.4 L18.8 10.4 H12.6 Z"/>'
    I["attach_file"] = ('<path transform="rotate(40 12 12)" d="M16 8 V16.2 C16 18.4 14.2 20.2 12 20.2'
                        ' C9.8 20.2 8 18.4 8 16.2 V6.6 C8 5.1 9.2 3.8 10.8 3.8 C12.3 3.8 13.6 5.1 13.6 6.6'
                        ' V15.6 C13.6 16.5 12.9 17.2 12 17.2 C11.1 17.2 10.4 16.5 10.4 15.6 V8"/>')
    I["award_star"] = ('<circle cx="12" cy="9.4" r="6.6"/><path d="%s" stroke-width="1.4"/>'
                       '<path d="M8.4 14.9 L7 21.2 L12 18.9 L17 21.2 L15.6 14.9"/>'
                       % poly(star_points(12, 9.6, 3.5, 1.5), True))
    I["database_upload"] = ('<ellipse cx="10" cy="5.4" rx="6.8" ry="2.6"/>'
                            '<path d="M3.2 5.4 V17.2 C3.2 18.6 6.2 19.8 10 19.8 C10.8 19.8 11.6 19.7 12.3 19.6'
                            ' M16.8 5.4 V10.2 M3.2 11.3 C3.2 12.7 6.2 13.9 10 13.9 C10.9 13.9 11.7 13.8 12.4 13.7"/>'
                            '<path d="M18 21.4 V13.8 M15 16.8 L18 13.8 L21 16.8"/>')
    I["gift"] = ('<rect x="3.2" y="8" width="17.6" height="4" rx="1"/>'
                 '<path d="M4.8 12 V19.4 C4.8 20 5.2 20.4 5.8 20.4 H18.2 C18.8 20.4 19.2 20 19.2 19.4 V12'
                 ' M12 8 V20.4 M12 8 C11 5.2 9.4 3.8 7.9 4.2 C6.6 4.6 6.6 6.6 8 7.3 C9.1 7.8 10.6 8 12 8'
                 ' C13 5.2 14.6 3.8 16.1 4.2 C17.4 4.6 17.4 6.6 16 7.3 C14.9 7.8 13.4 8 12 8"/>')
    I["handshake"] = ('<path d="M2.6 7.6 V15.4 M21.4 7.6 V15.4"/>'
                      '<path d="M2.6 9.2 H6 L13.8 16 C14.6 16.7 14.4 18 13.4 18.2 C12.9 18.3 12.5 18.1 12.2 17.8'
                      ' M12.2 17.8 C12.4 18.7 11.6 19.4 10.8 19.1 L9.2 18 M2.6 14 H4.4 L7.4 16.6"/>'
                      '<path d="M21.4 9.2 H18.4 L14.4 7.2 C13.6 6.9 12.8 7 12.1 7.4 L8.4 9.8 C7.7 10.3 7.9 11.5'
                      ' 8.8 11.6 C9.4 11.7 10 11.5 10.4 11.2 L12.6 9.8 M21.4 14 H18.6 L15.8 16.6"/>')
    finder = lambda x, y: ('<rect x="%s" y="%s" width="6.4" height="6.4" rx="1"/>' % (fmt(x), fmt(y)) +
                           '<rect x="%s" y="%s" width="2.2" height="2.2" fill="#000000" stroke="none"/>'
                           % (fmt(x + 2.1), fmt(y + 2.1)))
    mods = [(14, 14), (17.6, 14), (14, 17.6), (17.6, 19.2), (19.4, 15.8), (15.8, 19.6), (11.8, 19.4),
            (11.8, 11.8), (14.6, 11.8), (19.4, 11.8)]
    I["qr_code"] = (finder(3.2, 3.2) + finder(14.4, 3.2) + finder(3.2, 14.4) +
                    "".join('<rect x="%s" y="%s" width="2" height="2" fill="#000000" stroke="none"/>'
                            % (fmt(x), fmt(y)) for x, y in mods))
    I["credit_card"] = ('<rect x="2.6" y="5" width="18.8" height="14" rx="2.2"/>'
                        '<path d="M2.6 9.6 H21.4 M6 15.2 H10.4"/>')
    # Pay by phone: a phone with a rouble sign on its screen and a wave of the payment going
    # out. No tick: beside the methods a tick would read as "chosen".
    I["sberpay"] = ('<rect x="4.6" y="2.8" width="10.4" height="18.4" rx="2.2"/>'
                    '<path d="M8.6 18.2 H11"/>'
                    '<path d="M9 14.8 V7 H10.9 C13 7 13 10.9 10.9 10.9 H7.8 M7.8 12.9 H10.8"'
                    ' stroke-width="1.5"/>'
                    '<path d="M17.6 8.4 C18.8 9.8 18.8 12.2 17.6 13.6 M19.8 6.4 C21.9 8.8 21.9 13.2 19.8 15.6"/>')
    # Fast payments: a lightning bolt with speed lines behind it.
    I["sbp"] = ('<path d="M14.6 2.8 L8.8 12.6 H13.2 L11.4 21.2 L18.2 10.8 H13.6 Z"/>'
                '<path d="M2.8 8.4 H6.4 M2.2 12.6 H5.6 M2.8 16.8 H7.4"/>')
    I["tether"] = ('<circle cx="12" cy="12" r="9.2"/><path d="M7.8 7.4 H16.2 M12 7.4 V17.4"/>'
                   '<ellipse cx="12" cy="11.6" rx="4.8" ry="1.6" stroke-width="1.4"/>')
    # Operating systems.
    I["windows"] = "".join('<rect x="%s" y="%s" width="8.2" height="8.2" rx="0.6" fill="#000000" stroke="none"/>'
                           % (fmt(x), fmt(y)) for x, y in ((3, 3), (12.8, 3), (3, 12.8), (12.8, 12.8)))
    I["apple"] = solid(APPLE_BODY) + solid(APPLE_LEAF)
    android_head = ("M6.4 10.6 C6.6 7.6 9 5.4 12 5.4 C15 5.4 17.4 7.6 17.6 10.6 Z "
                    + circle_d(9.6, 8.3, 0.8) + " " + circle_d(14.4, 8.3, 0.8))
    I["android"] = (solid(android_head, evenodd=True) +
                    '<path d="M8.4 3.6 L9.6 5.6 M15.6 3.6 L14.4 5.6"/>' +
                    solid("M6.4 11.8 H17.6 V17.4 C17.6 18.2 17 18.8 16.2 18.8 H7.8 C7 18.8 6.4 18.2 6.4 17.4 Z") +
                    '<path d="M4.1 12.2 V16.4 M19.9 12.2 V16.4 M9.6 19 V21 M14.4 19 V21" stroke-width="2.2"/>')
    tv = '<rect x="2.4" y="4" width="19.2" height="13" rx="2"/><path d="M8 20.6 H16"/>'
    I["android_tv"] = (tv + solid("M8.2 13.6 C8.4 11.4 10 9.8 12 9.8 C14 9.8 15.6 11.4 15.8 13.6 Z")
                       + '<path d="M9.6 7.6 L10.4 9 M14.4 7.6 L13.6 9" stroke-width="1.4"/>')
    I["apple_tv"] = tv + scaled(solid(APPLE_BODY) + solid(APPLE_LEAF), 0.46, 6.5, 5)
    # The command key.
    I["mac_os"] = ('<path d="M9 9 V6.6 C9 5.3 7.9 4.2 6.6 4.2 C5.3 4.2 4.2 5.3 4.2 6.6 C4.2 7.9 5.3 9 6.6 9'
                   ' H17.4 C18.7 9 19.8 7.9 19.8 6.6 C19.8 5.3 18.7 4.2 17.4 4.2 C16.1 4.2 15 5.3 15 6.6'
                   ' V17.4 C15 18.7 16.1 19.8 17.4 19.8 C18.7 19.8 19.8 18.7 19.8 17.4 C19.8 16.1 18.7 15'
                   ' 17.4 15 H6.6 C5.3 15 4.2 16.1 4.2 17.4 C4.2 18.7 5.3 19.8 6.6 19.8 C7.9 19.8 9 18.7'
                   ' 9 17.4 Z"/>')
    tux = ("M12 2.8 C14.4 2.8 15.8 4.6 15.8 7 C15.8 8.4 16.2 9.4 17.2 10.8 C18.6 12.8 19.2 14.8 18.6 17"
           " C18.2 18.6 17.2 19.6 16 20 H8 C6.8 19.6 5.8 18.6 5.4 17 C4.8 14.8 5.4 12.8 6.8 10.8"
           " C7.8 9.4 8.2 8.4 8.2 7 C8.2 4.6 9.6 2.8 12 2.8 Z"
           " M12 10.6 C9.8 10.6 8.4 12.8 8.4 15.2 C8.4 17.6 9.8 19 12 19 C14.2 19 15.6 17.6 15.6 15.2"
           " C15.6 12.8 14.2 10.6 12 10.6 Z " + circle_d(10.6, 6.4, 0.85) + " " + circle_d(13.4, 6.4, 0.85)
           + " M10.8 8.2 H13.2 L12 9.6 Z")
    I["linux"] = (solid(tux, evenodd=True) +
                  solid("M5.2 18.6 C6 17.6 8.6 18.4 9.6 20 C10 20.8 9.2 21.4 8 21.2 C6.6 21 4.4 19.6 5.2 18.6 Z"
                        " M18.8 18.6 C18 17.6 15.4 18.4 14.4 20 C14 20.8 14.8 21.4 16 21.2 C17.4 21 19.6 19.6"
                        " 18.8 18.6 Z"))
    I["google_play"] = ('<path d="M5.2 3.4 C4.7 3.6 4.4 4.1 4.4 4.8 V19.2 C4.4 19.9 4.7 20.4 5.2 20.6 L13.4 12 Z'
                        ' M5.2 3.4 C5.6 3.2 6.2 3.3 6.6 3.5 L16.8 9.2 L13.4 12 M5.2 20.6 C5.6 20.8 6.2 20.7'
                        ' 6.6 20.5 L16.8 14.8 L13.4 12 M16.8 9.2 L19.2 10.6 C20.3 11.2 20.3 12.8 19.2 13.4'
                        ' L16.8 14.8"/>')
    return I


def own_colour_icons():
    """Icons shown in their own colours (a tint still leaves a readable silhouette)."""
    I = {}
    tick = "M7.4 12.4 L10.6 15.6 L16.8 9"
    I["tick_green"] = ('<circle cx="12" cy="12" r="10" fill="%s" stroke="none"/>'
                       '<path d="%s" stroke="%s" stroke-width="2.2"/>' % (GREEN, tick, WHITE))
    I["plus_green"] = ('<circle cx="12" cy="12" r="10" fill="%s" stroke="none"/>'
                       '<path d="M12 7 V17 M7 12 H17" stroke="%s" stroke-width="2.2"/>' % (GREEN, WHITE))
    I["minus_red"] = ('<circle cx="12" cy="12" r="10" fill="%s" stroke="none"/>'
                      '<path d="M7 12 H17" stroke="%s" stroke-width="2.2"/>' % (RED, WHITE))
    star = poly(star_points(12, 12.6, 9.6, 4.2), True)
    I["star_red"] = '<path d="%s" fill="%s" stroke="%s" stroke-width="1.4"/>' % (star, RED, RED)
    I["star_white"] = '<path d="%s" stroke="%s"/>' % (star, WHITE)
    I["star_black"] = '<path d="%s" stroke="%s"/>' % (star, PAGE_DARK)
    # The "G" of the sign-in button: four coloured quarters and the bar.
    r = 7.4

    def arc(a0, a1, colour):
        x0, y0 = 12 + r * math.cos(math.radians(a0)), 12 + r * math.sin(math.radians(a0))
        x1, y1 = 12 + r * math.cos(math.radians(a1)), 12 + r * math.sin(math.radians(a1))
        large = 1 if (a1 - a0) % 360 > 180 else 0
        return ('<path d="M%s %s A%s %s 0 %d 1 %s %s" stroke="%s" stroke-linecap="butt"/>'
                % (fmt(x0), fmt(y0), fmt(r), fmt(r), large, fmt(x1), fmt(y1), colour))
    I["google"] = ('<g stroke-width="3">' + arc(-150, -40, "#EA4335") +
                   arc(150, 210, "#FBBC05") + arc(40, 150, "#34A853") + arc(0, 40, "#4285F4") +
                   '<path d="M12.2 12 H19.4" stroke="#4285F4" stroke-linecap="butt"/></g>')
    # Payment brands.
    w = text_width("VISA", 8.4)
    I["visa"] = ('<g transform="translate(2.6 0) skewX(-12)">%s</g>'
                 % text("VISA", 12 - w / 2, 7.8, 8.4, "#2A62E0", 1.7, 1.4))
    I["mastercard"] = ('<circle cx="8.6" cy="12" r="6.2" fill="#EB1D2A" stroke="none"/>'
                       '<circle cx="15.4" cy="12" r="6.2" fill="#F79E1B" stroke="none" opacity="0.9"/>')
    mir = ["M", "\u0418", "P"]
    w = sum(GLYPHS[c][0] for c in mir) * 0.74 + 2 * 1.3
    g = []
    x = 12 - w / 2
    for c in mir:
        g.append(text(c, x, 8.3, 7.4, "#1E9E57", 1.8))
        x += GLYPHS[c][0] * 0.74 + 1.3
    I["mir"] = "".join(g)
    # The savings bank: a green bank building (roof, three columns, steps). Not a circled tick,
    # which would read as a chosen method.
    I["sberbank"] = ('<g stroke="%s"><path d="M3.4 9.2 L12 3.6 L20.6 9.2 Z"/>'
                     '<path d="M6.6 11.8 V17.4 M12 11.8 V17.4 M17.4 11.8 V17.4"/>'
                     '<path d="M3.6 20.4 H20.4"/></g>' % GREEN)
    I["apple_pay"] = ('<g fill="#8A8A90">%s</g>' % scaled(solid(APPLE_BODY, "#8A8A90") +
                                                          solid(APPLE_LEAF, "#8A8A90"), 0.42, 0.4, 6.8)
                      + text("Pay", 10, 8.2, 7.2, "#8A8A90", 1.4, 1.0))
    I["bitcoin"] = ('<circle cx="12" cy="12" r="9.2" stroke="#F7931A"/>' +
                    '<g stroke="#F7931A" stroke-width="1.6"><path d="M9.4 7.4 V16.6 M9.4 7.4 H13 C15.4 7.4'
                    ' 15.4 11.8 13 11.8 H9.4 M9.4 11.8 H13.6 C16.2 11.8 16.2 16.6 13.6 16.6 H9.4'
                    ' M11 5.8 V7.4 M13 5.8 V7.4 M11 16.6 V18.2 M13 16.6 V18.2"/></g>')
    I["ethereum"] = ('<g stroke="#627EEA" stroke-width="1.6"><path d="M12 2.6 L18 12.2 L12 15.6 L6 12.2 Z'
                     ' M12 2.6 V15.6 M6 12.2 L12 9.6 L18 12.2 M6.4 14 L12 21.4 L17.6 14 L12 17.4 Z"/></g>')
    I["usdc"] = ('<circle cx="12" cy="12" r="9.2" stroke="#2775CA"/>' +
                 text("$", 9, 6.8, 10.4, "#2775CA", 1.6))
    return I


# ---------------------------------------------------------------------------------------------
# Illustrations

def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n%s\n</svg>\n'
            % (w, h, w, h, body))


def rect(x, y, w, h, fill, rx=0, extra=""):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s/>' % (
        fmt(x), fmt(y), fmt(w), fmt(h), fmt(rx), fill, extra)


def circ(cx, cy, r, fill, extra=""):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (fmt(cx), fmt(cy), fmt(r), fill, extra)


def path(d, fill="none", stroke=None, sw=None, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (stroke, fmt(sw))
    return s + extra + "/>"


def backdrop(cx, cy, r):
    """The soft disc behind every figure: a grey that shows on both themes."""
    return circ(cx, cy, r, GREY, ' opacity="0.22"')


def glow(cx, cy, r, colour, gid, strength=0.55):
    return ('<defs><radialGradient id="%s" cx="%s" cy="%s" r="%s" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient></defs>'
            % (gid, fmt(cx), fmt(cy), fmt(r), colour, fmt(strength), colour)
            + circ(cx, cy, r, "url(#%s)" % gid))


def girl(arms="", disc=True):
    """A girl, head and shoulders, in a 240 x 240 picture; `arms` are drawn over the sweater."""
    parts = [
        backdrop(120, 128, 104) if disc else "",
        # hair behind the head and shoulders
        path("M74 98 C70 58 92 34 120 34 C150 34 172 58 166 98 C164 124 172 142 178 156 L62 156"
             " C68 142 76 124 74 98 Z", GRAPHITE),
        # neck and sweater
        rect(108, 118, 24, 30, SKIN_SHADE, 8),
        path("M56 240 C54 190 72 158 104 148 C112 154 128 154 136 148 C168 158 186 190 184 240 Z", RED),
        path("M104 148 C110 158 130 158 136 148", "none", WHITE, 3),
        # head
        '<ellipse cx="120" cy="90" rx="32" ry="37" fill="%s"/>' % SKIN,
        # fringe
        path("M87 86 C86 60 102 50 122 50 C140 50 154 60 154 84 C146 74 134 66 120 64 C112 74 100 82 87 86 Z",
             GRAPHITE),
        # face
        path("M104 92 C106 89 110 89 112 92", "none", INK, 3),
        path("M128 92 C130 89 134 89 136 92", "none", INK, 3),
        path("M111 108 C116 113 124 113 129 108", "none", INK, 3),
        circ(101, 102, 5, RED, ' opacity="0.25"'),
        circ(139, 102, 5, RED, ' opacity="0.25"'),
    ]
    return "".join(parts) + arms


def hand(cx, cy, r=11):
    return circ(cx, cy, r, SKIN)


def sleeve(d):
    return path(d, RED, GRAPHITE, 0) if False else path(d, "#E0042C")


def girl_sphere():
    # The child of the sphere is laid at (0.498, 0.564) of the picture, 18 % of its side wide.
    cx, cy, r = 119.5, 135.3, 30
    arms = (sleeve("M70 206 C78 180 90 162 100 154 L108 168 C98 176 90 192 86 212 Z")
            + sleeve("M170 206 C162 180 150 162 140 154 L132 168 C142 176 150 192 154 212 Z")
            + glow(cx, cy, 62, WHITE, "sphereGlow", 0.5)
            + '<defs><radialGradient id="sphere" cx="%s" cy="%s" r="%s" gradientUnits="userSpaceOnUse">'
              '<stop offset="0" stop-color="#FFFFFF"/><stop offset="0.7" stop-color="%s"/>'
              '<stop offset="1" stop-color="%s"/></radialGradient></defs>' % (fmt(cx - 10), fmt(cy - 12),
                                                                            fmt(r * 1.4), WHITE, GREY)
            + circ(cx, cy, r, "url(#sphere)", ' stroke="%s" stroke-width="1.5"' % GREY)
            + hand(100, 162, 11) + hand(139, 162, 11))
    # She stands higher than in the other pictures so that the sphere sits below her face.
    figure = girl("", False)
    return svg(240, 240, backdrop(120, 128, 104) + rect(56, 200, 128, 40, RED)
               + '<g transform="translate(0 -26)">' + figure + '</g>' + arms)


def heart_d(cx, cy, s):
    return ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % tuple(
        fmt(v) for v in (
            cx, cy + 9 * s,
            cx - 4 * s, cy + 6 * s, cx - 10 * s, cy + 1 * s, cx - 10 * s, cy - 3.5 * s,
            cx - 10 * s, cy - 8.5 * s, cx - 2.5 * s, cy - 10 * s, cx, cy - 5 * s,
            cx + 2.5 * s, cy - 10 * s, cx + 10 * s, cy - 8.5 * s, cx + 10 * s, cy - 3.5 * s,
            cx + 10 * s, cy + 1 * s, cx + 4 * s, cy + 6 * s, cx, cy + 9 * s)))


def girl_heart_hands(plus=False):
    arms = (sleeve("M66 210 C72 178 86 166 98 170 L100 186 C90 190 84 200 82 214 Z")
            + sleeve("M174 210 C168 178 154 166 142 170 L140 186 C150 190 156 200 158 214 Z")
            + path(heart_d(120, 176, 2.6), WHITE, GREY, 1.5)
            + path(heart_d(120, 176, 1.5), RED)
            + hand(98, 172, 12) + hand(142, 172, 12))
    if plus:
        arms += (circ(186, 62, 24, RED) + path("M186 50 V74 M174 62 H198", "none", WHITE, 5))
    return svg(240, 240, girl(arms))


def key_shape(x, y, s, colour, hole):
    return ('<g transform="translate(%s %s) rotate(-35) scale(%s)">' % (fmt(x), fmt(y), fmt(s))
            + path(circle_d(0, 0, 16) + " " + circle_d(0, 0, 6) + " M14 -4 H60 V4 H54 V14 H46 V4 H40 V11"
                   " H32 V4 H14 Z", colour, hole, 3 / s, ' fill-rule="evenodd"')
            + '</g>')


def girl_key():
    arms = (sleeve("M160 214 C166 186 162 168 150 160 L142 172 C148 182 148 196 144 212 Z")
            + key_shape(148, 150, 1.5, WHITE, EDGE)
            + hand(146, 164, 12)
            + sleeve("M66 214 C70 196 80 186 92 184 L96 200 C88 204 84 210 82 218 Z"))
    return svg(240, 240, girl(arms))


def girl_phone():
    arms = (sleeve("M70 214 C78 188 92 178 104 176 L106 192 C96 196 88 204 84 218 Z")
            + sleeve("M170 214 C164 192 152 182 140 180 L136 194 C146 198 152 206 154 218 Z")
            + rect(104, 146, 36, 62, INK, 7) + rect(108, 152, 28, 48, GRAPHITE, 3)
            + rect(112, 158, 20, 6, RED, 2) + rect(112, 168, 20, 4, GREY, 2) + rect(112, 176, 14, 4, GREY, 2)
            + hand(104, 186, 11) + hand(140, 190, 11))
    return svg(240, 240, girl(arms))


def shield_shape(cx, cy, s, fill, check=WHITE):
    d = ("M%s %s L%s %s V%s C%s %s %s %s %s %s C%s %s %s %s %s %s V%s Z" % tuple(fmt(v) for v in (
        cx, cy - 22 * s, cx + 18 * s, cy - 15 * s, cy + 1 * s, cx + 18 * s, cy + 13 * s, cx + 9 * s,
        cy + 21 * s, cx, cy + 25 * s, cx - 9 * s, cy + 21 * s, cx - 18 * s, cy + 13 * s, cx - 18 * s,
        cy + 1 * s, cy - 15 * s)))
    tick = "M%s %s L%s %s L%s %s" % tuple(fmt(v) for v in (
        cx - 8 * s, cy + 1 * s, cx - 2 * s, cy + 7 * s, cx + 9 * s, cy - 5 * s))
    return path(d, fill, WHITE, 3 * s / 1.6) + path(tick, "none", check, 5 * s)


def girl_shield(disc=True):
    arms = (sleeve("M66 214 C72 188 86 176 98 176 L100 192 C90 196 84 204 82 218 Z")
            + sleeve("M174 214 C168 188 154 176 142 176 L140 192 C150 196 156 204 158 218 Z")
            + shield_shape(120, 178, 1.7, RED)
            + hand(96, 184, 11) + hand(144, 184, 11))
    return svg(240, 240, girl(arms, disc))


def girl_shield_small():
    # The same girl without the disc, cropped to her head and the shield, for small places.
    body = girl_shield(False).split("\n", 1)[1].rsplit("\n</svg>", 1)[0]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="150" height="186" viewBox="45 38 150 186">\n'
            + body + '\n</svg>\n')


def error_pic():
    return svg(48, 48, circ(24, 24, 21, RED) + path("M24 12 V28", "none", WHITE, 5) + circ(24, 35.5, 3, WHITE))


def box_pic():
    b = [glow(48, 54, 44, GREY, "boxGlow", 0.35),
         path("M48 30 L80 40 V72 L48 84 L16 72 V40 Z", "#A89F94"),
         path("M48 46 L80 40 V72 L48 84 Z", "#8E8579"),
         path("M16 40 L48 46 V84 L16 72 Z", "#C9BFB2"),
         path("M16 40 L48 30 L80 40 L48 46 Z", "#DDD4C8"),
         # flaps standing open
         path("M16 40 L4 30 L36 22 L48 30 Z", "#D2C8BB"),
         path("M80 40 L92 30 L60 22 L48 30 Z", "#B9AFA2"),
         # tape
         path("M30 43.8 L34 44.6 V80 L30 78.5 Z", RED),
         path("M62 43.8 L66 43.1 V78.5 L62 80 Z", RED),
         circ(48, 62, 8, WHITE), path(heart_d(48, 62, 0.5), RED)]
    return svg(96, 96, "".join(b))


def copter_pic():
    rotor = lambda x, y: (circ(x, y, 9, GREY, ' opacity="0.55"') + circ(x, y, 9, "none",
                          ' stroke="%s" stroke-width="2"' % GREY) + circ(x, y, 2.4, GRAPHITE))
    b = [path("M12 12 L36 36 M36 12 L12 36", "none", EDGE, 4),
         rotor(12, 12), rotor(36, 12), rotor(12, 36), rotor(36, 36),
         rect(17, 17, 14, 14, RED, 4), circ(24, 24, 3, WHITE)]
    return svg(48, 48, "".join(b))


def rating_star():
    """A filled rating star over its soft shadow, on the star icon's 24-unit grid with 4 units to
    spare on every side. The shadow is the star's shape in a few faint layers, each a little
    wider than the one above and all a little lower than the star, so its edge fades out instead
    of ending in a hard grey copy (the offscreen renderer draws no blur)."""
    star = poly(star_points(12, 12.6, 9.6, 4.2), True)
    layers = "".join('<path d="%s" fill="#000000" stroke="#000000" stroke-width="%s" '
                     'stroke-linejoin="round" opacity="0.04"/>' % (star, fmt(w))
                     for w in (10, 8.8, 7.6, 6.4, 5.2, 4, 2.8, 1.6))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="-4 -4 32 32">\n'
            + '<g transform="translate(0 2.4)">' + layers + '</g>'
            + '<path d="%s" fill="%s" stroke="%s" stroke-width="1.4" stroke-linejoin="round"/>'
            % (star, RED, RED) + '\n</svg>\n')


def game_pic():
    b = [path("M14 14 H34 C40 14 44 20 45 28 C46 36 43 40 39 40 C35 40 33 34 30 33 H18 C15 34 13 40 9 40"
              " C5 40 2 36 3 28 C4 20 8 14 14 14 Z", RED),
         path("M14 21 V29 M10 25 H18", "none", WHITE, 3),
         circ(33, 22, 2.6, WHITE), circ(38, 27, 2.6, WHITE), circ(28, 27, 2.6, WHITE), circ(33, 32, 2.6, WHITE)]
    return svg(48, 48, "".join(b))


def gift_box(cx, top, w, h, body, ribbon, lid_h=16, edge=None, bow_edge=None):
    x = cx - w / 2
    bow_line = ' stroke="%s" stroke-width="2" stroke-linejoin="round"' % bow_edge if bow_edge else ""
    bow = (path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % tuple(fmt(v) for v in (
        cx, top, cx - 6, top - 22, cx - 28, top - 22, cx - 22, top - 8, cx - 18, top - 1, cx - 8, top,
        cx, top)), ribbon, extra=bow_line)
        + path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % tuple(fmt(v) for v in (
            cx, top, cx + 6, top - 22, cx + 28, top - 22, cx + 22, top - 8, cx + 18, top - 1, cx + 8, top,
            cx, top)), ribbon, extra=bow_line))
    line = ' stroke="%s" stroke-width="2"' % edge if edge else ""
    return (bow + rect(x + 5, top + lid_h, w - 10, h - lid_h, body, 4, line)
            + rect(x + 5, top + lid_h, w - 10, 6, "#000000", 0, ' opacity="0.15"')
            + rect(x, top, w, lid_h, body, 4, line)
            + rect(cx - 6, top, 12, h, ribbon))


def gift_first():
    b = [gift_box(60, 40, 76, 66, RED, WHITE, bow_edge=EDGE),
         circ(90, 34, 15, WHITE, ' stroke="%s" stroke-width="2"' % EDGE),
         text("%", 84.6, 28.4, 11.4, RED, 2.4)]
    return svg(120, 120, "".join(b))


def gift_second():
    b = [gift_box(60, 44, 70, 62, WHITE, RED, edge=EDGE)]
    return svg(120, 120, "".join(b))


def boom():
    b = [path(poly(star_points(60, 60, 52, 32, 12, -90), True), RED),
         path(poly(star_points(60, 60, 36, 22, 10, -72), True), "#FF6A3D"),
         path(poly(star_points(60, 60, 22, 13, 8, -90), True), WHITE),
         circ(60, 60, 6, "#FFD25A")]
    return svg(120, 120, "".join(b))


def shadow(colour, gid):
    return svg(120, 120, glow(60, 60, 60, colour, gid, 0.6))


def laptop(x, y, w, h, frame, screen):
    return (rect(x, y, w, h, frame, 6) + rect(x + 6, y + 6, w - 12, h - 12, screen, 2)
            + path("M%s %s H%s L%s %s H%s Z" % tuple(fmt(v) for v in (
                x - 12, y + h + 2, x + w + 12, x + w + 4, y + h + 10, x - 4)), frame))


def phone(x, y, w, h, frame, screen):
    return rect(x, y, w, h, frame, 8) + rect(x + 4, y + 8, w - 8, h - 16, screen, 3)


def new_device():
    b = [backdrop(120, 120, 100),
         laptop(40, 64, 130, 86, GRAPHITE, WHITE),
         rect(56, 84, 60, 8, RED, 4), rect(56, 100, 90, 6, GREY, 3), rect(56, 112, 70, 6, GREY, 3),
         phone(152, 96, 46, 84, INK, WHITE),
         rect(160, 114, 30, 6, RED, 3), rect(160, 126, 24, 5, GREY, 2.5),
         circ(186, 74, 20, RED), path("M186 64 V84 M176 74 H196", "none", WHITE, 4.5)]
    return svg(240, 240, "".join(b))


def no_ads():
    ad_w = text_width("AD", 30)
    b = [backdrop(120, 120, 100),
         rect(36, 56, 168, 124, GRAPHITE, 12), rect(44, 78, 152, 94, WHITE, 4),
         circ(52, 67, 4, RED), circ(64, 67, 4, GREY), circ(76, 67, 4, GREY),
         rect(56, 90, 50, 8, GREY, 4), rect(56, 104, 34, 6, GREY, 3),
         rect(56, 150, 128, 8, GREY, 4),
         text("AD", 142 - ad_w / 2, 102, 30, GRAPHITE, 5),
         circ(142, 117, 26, "none", ' stroke="%s" stroke-width="6"' % RED),
         path("M124 99 L160 135", "none", RED, 6)]
    return svg(240, 240, "".join(b))


def ticket(x, y, w, h, fill):
    r = 9
    d = ("M%s %s H%s V%s A%s %s 0 0 0 %s %s V%s H%s V%s A%s %s 0 0 0 %s %s Z" % tuple(fmt(v) for v in (
        x, y, x + w, y + h / 2 - r, r, r, x + w, y + h / 2 + r, y + h, x, y + h / 2 + r, r, r, x, y + h / 2 - r)))
    return path(d, fill) + path("M%s %s V%s" % (fmt(x + w * 0.7), fmt(y + 10), fmt(y + h - 10)), "none",
                                WHITE, 3, ' stroke-dasharray="6 6" opacity="0.7"')


def promocode(days=False):
    b = [backdrop(120, 120, 100),
         '<g transform="rotate(-12 120 120)">', ticket(40, 80, 160, 84, RED),
         text("%", 76, 104, 34, WHITE, 6), '</g>']
    if days:
        tw = text_width("+14", 30, 2)
        b += [rect(112, 150, tw + 40, 54, WHITE, 27, ' stroke="%s" stroke-width="3"' % GREY),
              text("+14", 132, 162, 30, RED, 6, 2)]
    return svg(240, 240, "".join(b))


def quests():
    cx, cy, r = 60, 64, 46
    b = [circ(cx, cy, r + 6, GRAPHITE)]
    colours = [RED, WHITE, GREY, WHITE]
    for i in range(8):
        a0, a1 = math.radians(i * 45 - 90), math.radians(i * 45 - 45)
        b.append(path("M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % tuple(fmt(v) for v in (
            cx, cy, cx + r * math.cos(a0), cy + r * math.sin(a0), r, r, cx + r * math.cos(a1),
            cy + r * math.sin(a1))), colours[i % 4]))
    for i in range(8):
        a = math.radians(i * 45 - 90)
        b.append(circ(cx + (r + 3) * math.cos(a), cy + (r + 3) * math.sin(a), 2, "#FFD25A"))
    b += [circ(cx, cy, 9, GRAPHITE), circ(cx, cy, 4, WHITE),
          path("M50 6 H70 L60 24 Z", RED, WHITE, 3)]
    return svg(120, 120, "".join(b))


def iso_platform(cx, cy, w, h, top, side_l, side_r, depth=14):
    return (path("M%s %s L%s %s L%s %s L%s %s Z" % tuple(fmt(v) for v in (
        cx - w, cy, cx, cy + h, cx, cy + h + depth, cx - w, cy + depth)), side_l)
        + path("M%s %s L%s %s L%s %s L%s %s Z" % tuple(fmt(v) for v in (
            cx + w, cy, cx, cy + h, cx, cy + h + depth, cx + w, cy + depth)), side_r)
        + path("M%s %s L%s %s L%s %s L%s %s Z" % tuple(fmt(v) for v in (
            cx - w, cy, cx, cy - h, cx + w, cy, cx, cy + h)), top))


def sites_polygon():
    b = [iso_platform(120, 136, 96, 40, GREY, "#A9A8A3", "#8E8D89"),
         rect(62, 40, 116, 86, GRAPHITE, 10, ' stroke="%s" stroke-width="2"' % EDGE),
         rect(68, 56, 104, 64, WHITE, 3),
         circ(74, 48, 3, RED), circ(84, 48, 3, GREY), circ(94, 48, 3, GREY),
         '<g transform="translate(96 64) scale(2)" fill="none" stroke="%s" stroke-width="1.6" '
         'stroke-linecap="round" stroke-linejoin="round">%s</g>' % (RED, icons()["world"]),
         rect(144, 74, 20, 6, GREY, 3), rect(144, 88, 14, 6, GREY, 3), rect(144, 102, 18, 6, GREY, 3)]
    return svg(240, 200, "".join(b))


def services_polygon():
    tile = lambda x, y, fill, glyph, edge="": (rect(x, y, 44, 44, fill, 10, edge) + glyph)
    edged = ' stroke="%s" stroke-width="2"' % EDGE
    b = [iso_platform(120, 136, 96, 40, GREY, "#A9A8A3", "#8E8D89"),
         tile(52, 84, RED, circ(74, 106, 10, WHITE)),
         tile(98, 54, GRAPHITE, path("M112 66 L130 76 L112 86 Z", WHITE), edged),
         tile(144, 84, WHITE, rect(154, 96, 24, 6, EDGE, 3) + rect(154, 108, 16, 6, RED, 3), edged),
         '<g opacity="0.5">' + rect(70, 132, 10, 4, GRAPHITE, 2) + rect(116, 104, 10, 4, GRAPHITE, 2)
         + rect(162, 132, 10, 4, GRAPHITE, 2) + '</g>']
    return svg(240, 200, "".join(b))


# The onboarding pictures show a phone with the app in the dark or the light theme.
THEMES = {
    "dark": dict(body=GRAPHITE, screen=PAGE_DARK, card=GRAPHITE, line=WHITE, soft=GREY, edge="#3C404A"),
    "light": dict(body=GREY, screen=WHITE, card=PALE, line=GRAPHITE, soft="#8E8D89", edge="#D9D8D3"),
}


def phone_frame(t):
    return (rect(70, 20, 160, 330, t["body"], 26) + rect(78, 28, 144, 314, t["screen"], 20)
            + rect(128, 34, 44, 7, t["body"], 3.5))


def server_row(t, y, flag, selected=False, width=120):
    x = 150 - width / 2
    return (rect(x, y, width, 34, t["card"], 8, ' stroke="%s" stroke-width="2"' % (RED if selected else t["edge"]))
            + circ(x + 17, y + 17, 9, flag) + rect(x + 32, y + 11, 46, 5, t["line"], 2.5)
            + rect(x + 32, y + 21, 28, 4, t["soft"], 2) + circ(x + width - 14, y + 17, 4, RED if selected else t["soft"]))


FLAG_COLOURS = ["#3D7BD9", "#E8B43A", "#40A86A", "#D0473D", "#7A5BD6", "#3DB7C9"]


def onboarding(n, theme):
    t = THEMES[theme]
    b = [circ(150, 190, 140, GREY, ' opacity="0.16"'), phone_frame(t)]
    if n == 1:
        for i in range(5):
            b.append(server_row(t, 140 + i * 40, FLAG_COLOURS[i]))
        b += [rect(96, 64, 108, 56, t["card"], 10), circ(150, 88, 14, RED), rect(120, 108, 60, 5, t["soft"], 2.5),
              path("M250 260 V150 M232 170 L250 150 L268 170", "none", RED, 8),
              circ(250, 284, 14, SKIN, ' stroke="%s" stroke-width="3"' % t["edge"])]
    elif n == 2:
        b += [rect(92, 70, 116, 64, RED, 12),
              '<g transform="translate(104 78) scale(2)" fill="none" stroke="%s" stroke-width="1.8" '
              'stroke-linecap="round" stroke-linejoin="round">%s</g>' % (WHITE, icons()["rocket"]),
              rect(158, 88, 40, 7, WHITE, 3.5), rect(158, 104, 28, 5, WHITE, 2.5)]
        for i in range(4):
            b.append(server_row(t, 150 + i * 40, FLAG_COLOURS[i + 1]))
        b += [circ(246, 98, 30, WHITE, ' stroke="%s" stroke-width="3"' % RED),
              path("M249 78 L236 100 H248 L244 118 L258 94 H246 Z", RED)]
    elif n == 3:
        b += ['<g transform="translate(108 62) scale(3.5)" fill="none" stroke="%s" stroke-width="1.3" '
              'stroke-linecap="round" stroke-linejoin="round">%s</g>' % (t["line"], icons()["globe"]),
              path("M170 80 C170 70 186 70 186 80 C186 88 178 96 178 96 C178 96 170 88 170 80 Z", RED),
              circ(178, 80, 3, WHITE),
              server_row(t, 172, FLAG_COLOURS[0]), server_row(t, 232, FLAG_COLOURS[2], True),
              server_row(t, 272, FLAG_COLOURS[3]),
              path("M104 212 C96 216 96 228 104 232 M196 232 C204 228 204 216 196 212", "none", RED, 4),
              path("M100 206 L104 212 L110 208 M200 238 L196 232 L190 236", "none", RED, 4)]
    else:
        b += [rect(96, 80, 108, 74, WHITE, 10, ' stroke="%s" stroke-width="3"' % RED),
              path("M100 86 L150 122 L200 86", "none", RED, 5),
              rect(96, 176, 108, 30, t["card"], 8, ' stroke="%s" stroke-width="2"' % t["edge"]),
              text("@", 106, 184, 14, RED, 2.2), rect(128, 188, 60, 6, t["line"], 3),
              rect(96, 220, 108, 34, RED, 10), rect(126, 234, 48, 6, WHITE, 3),
              laptop(226, 250, 58, 40, t["body"], t["screen"]), rect(238, 264, 24, 5, RED, 2.5),
              phone(18, 236, 40, 72, t["body"], t["screen"]), rect(26, 258, 24, 5, RED, 2.5),
              path("M58 272 C72 272 76 248 96 240 M226 270 C214 268 212 250 204 244", "none", RED, 3,
                   ' stroke-dasharray="6 7"')]
    return svg(300, 380, "".join(b))


def story_circle(n, theme):
    bg = GRAPHITE if theme == "dark" else PALE
    glyph = {1: '<path d="M24 34 V14 M16 21 L24 13 L32 21"/>',
             2: '<path d="M26 9 L15 26 H23 L21 39 L33 21 H25 Z"/>',
             3: scaled(icons()["globe"], 1.25, 9, 9),
             4: '<rect x="11" y="15" width="26" height="19" rx="3"/><path d="M12 17 L24 26 L36 17"/>'}[n]
    sw = 2.4 if n != 3 else 1.9
    return svg(48, 48, circ(24, 24, 24, bg) + '<g fill="none" stroke="%s" stroke-width="%s" '
               'stroke-linecap="round" stroke-linejoin="round">%s</g>' % (RED, sw, glyph))


# The program's mark: the shield and V of assets/app_icon (tools/icon/draw_app_icon.py), on the
# same blue-violet square; the light variant (for the dark theme) inverts square and shield.
APP_SHIELD = [(32, 9), (51, 16), (49, 36), (41, 48), (32, 55), (23, 48), (15, 36), (13, 16)]
APP_VEE = [(21, 24), (27, 24), (32, 38), (37, 24), (43, 24), (35, 45), (29, 45)]


def app_icon(light):
    grad = ('<defs><linearGradient id="brand" x1="0" y1="0" x2="64" y2="64" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#3B5BFD"/><stop offset="1" stop-color="#7A3BFD"/></linearGradient></defs>')
    if light:
        body = (grad + rect(0, 0, 64, 64, WHITE, 14) + path(poly(APP_SHIELD, True), "url(#brand)")
                + path(poly(APP_VEE, True), WHITE))
    else:
        body = (grad + rect(0, 0, 64, 64, "url(#brand)", 14) + path(poly(APP_SHIELD, True), WHITE)
                + path(poly(APP_VEE, True), "#1E2240"))
    return svg(64, 64, body)


# ---------------------------------------------------------------------------------------------
# Reviewers' photo stubs: flat avatars, rasterised here (PNG, 112 x 112).

def png_bytes(size, raw):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def hexrgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def avatar(background, hair, shirt, long_hair):
    size, ss = 112, 3

    def colour(x, y):
        def inside_ellipse(cx, cy, rx, ry):
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
        if inside_ellipse(56, 46, 19, 22):
            if y < 34 and inside_ellipse(56, 40, 21, 18):
                return hair
            return SKIN
        if long_hair and inside_ellipse(56, 52, 27, 34) and y < 80:
            return hair
        if not long_hair and inside_ellipse(56, 38, 22, 17) and y < 42:
            return hair
        if inside_ellipse(56, 118, 44, 42):
            return shirt
        if 48 <= x <= 64 and 60 <= y <= 82:
            return SKIN_SHADE
        return background
    cache = {}
    raw = bytearray()
    for py in range(size):
        raw.append(0)
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    c = colour(px + (sx + 0.5) / ss, py + (sy + 0.5) / ss)
                    rgb = cache.setdefault(c, hexrgb(c))
                    acc[0] += rgb[0]
                    acc[1] += rgb[1]
                    acc[2] += rgb[2]
            n = ss * ss
            raw += bytes(v // n for v in acc)
    return png_bytes(size, bytes(raw))


# ---------------------------------------------------------------------------------------------

def write(root, rel, data):
    target = os.path.join(root, rel)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(target, mode) as f:
        f.write(data)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = args[0] if args else "."
    for name, body in sorted(icons().items()):
        write(root, "assets/icons/%s.svg" % name, icon_svg(body))
    for name, body in sorted(own_colour_icons().items()):
        write(root, "assets/icons/%s.svg" % name, icon_svg(body))

    pictures = {
        "app_icon": app_icon(False),
        "app_icon_light": app_icon(True),
        "box": box_pic(),
        "copter": copter_pic(),
        "rating_star": rating_star(),
        "game": game_pic(),
        "error": error_pic(),
        "gift_first": gift_first(),
        "gift_first_shadow": shadow(RED, "giftFirstShadow"),
        "gift_second": gift_second(),
        "gift_second_shadow": shadow(RED, "giftSecondShadow"),
        "boom": boom(),
        "boom_shadow": shadow("#FF6A3D", "boomShadow"),
        "girl_sphere": girl_sphere(),
        "girl_heart_hands": girl_heart_hands(),
        "girl_heart_hands_plus": girl_heart_hands(True),
        "girl_key": girl_key(),
        "girl_phone": girl_phone(),
        "girl_shield": girl_shield(),
        "girl_shield_small": girl_shield_small(),
        "new_device": new_device(),
        "no_ads": no_ads(),
        "promocode": promocode(),
        "promocode_plus_14_days": promocode(True),
        "quests": quests(),
        "sites_polygon": sites_polygon(),
        "services_polygon": services_polygon(),
    }
    for n in range(1, 5):
        pictures["onboarding_%d" % n] = onboarding(n, "dark")
        pictures["onboarding_%d_light" % n] = onboarding(n, "light")
        pictures["story_circle_%d" % n] = story_circle(n, "dark")
        pictures["story_circle_%d_light" % n] = story_circle(n, "light")
    for name, body in sorted(pictures.items()):
        write(root, "assets/images/svg/%s.svg" % name, body)

    if "--no-png" not in sys.argv:
        stubs = [("#3D7BD9", "#5A3B2A", GRAPHITE, True),
                 ("#E8B43A", "#2B2B2B", RED, False),
                 ("#40A86A", "#B5793F", "#5A6270", False)]
        for i, stub in enumerate(stubs, 1):
            write(root, "assets/images/review_stub_%d.png" % i, avatar(*stub))


if __name__ == "__main__":
    main()
