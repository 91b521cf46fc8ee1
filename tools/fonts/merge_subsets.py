"""Merges the per-script subsets of one font face (WOFF2 files) into a single TrueType file.

Qt shapes a run of text with one font file of a family, so a family split into latin and
cyrillic files draws Russian in a fallback font; one merged file per face avoids that.

The merged face is named FAMILY with the style of its weight, so the faces of one family share
one family name whatever the subsets were called.

With --masters, the faces are static instances of a two-master design whose masters are the
LIGHTEST and HEAVIEST weights given. Where the masters list a glyph's contours in different
orders, the instances blend the wrong contours into one another (Alumni Sans's "%" draws its two
rings on top of each other over the slash); such glyphs are blended again from the masters with
the contours paired by where they stand.

usage: /usr/bin/python3 merge_subsets.py OUTPUT.ttf FAMILY SUBSET.woff2...
                                         [--masters LIGHTEST.woff2 HEAVIEST.woff2]
"""
import os
import sys
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import GlyphCoordinates


STYLES = {100: "Thin", 200: "ExtraLight", 300: "Light", 400: "Regular", 500: "Medium",
          600: "SemiBold", 700: "Bold", 800: "ExtraBold", 900: "Black"}


def rename(font, family):
    style = STYLES.get(font["OS/2"].usWeightClass, "Regular")
    names = font["name"]
    for name_id in (1, 2, 4, 6, 16, 17):
        names.removeNames(nameID=name_id)
    for name_id, text in ((1, family), (2, style), (4, family + " " + style),
                          (6, family + "-" + style), (16, family), (17, style)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)


def contours(font, name):
    """The glyph's contours as lists of (x, y, on-curve), or None for an empty or composite one."""
    glyph = font["glyf"][name]
    if glyph.isComposite() or glyph.numberOfContours <= 0:
        return None
    coords, ends, flags = glyph.getCoordinates(font["glyf"])
    result, start = [], 0
    for end in ends:
        result.append([(x, y, flag & 1) for (x, y), flag in
                       zip(coords[start:end + 1], flags[start:end + 1])])
        start = end + 1
    return result


def centre(contour):
    return (sum(p[0] for p in contour) / len(contour), sum(p[1] for p in contour) / len(contour))


def same_kind(a, b):
    return len(a) == len(b) and all(p[2] == q[2] for p, q in zip(a, b))


def reblend(font, light, heavy):
    """Blends again the glyphs of `font` that its masters `light` and `heavy` disagree on."""
    # Contours further apart than this (font units) than a blend of the masters would put them
    # are not a blend of them: that glyph is drawn as designed and left alone.
    tolerance = 3
    for name in font.getGlyphOrder():
        if name not in light["glyf"].glyphs or name not in heavy["glyf"].glyphs:
            continue
        shown, a, b = contours(font, name), contours(light, name), contours(heavy, name)
        if not shown or not a or not b or not (len(shown) == len(a) == len(b)):
            continue
        if not all(same_kind(s, p) and same_kind(s, q) for s, p, q in zip(shown, a, b)):
            continue
        # Each light contour's counterpart: the heavy contour of its kind nearest to it.
        pairing = []
        for contour in a:
            cx, cy = centre(contour)
            kin = [j for j, other in enumerate(b) if same_kind(contour, other)]
            pairing.append(min(kin, key=lambda j: (centre(b[j])[0] - cx) ** 2 +
                                                  (centre(b[j])[1] - cy) ** 2))
        if pairing == list(range(len(a))) or sorted(pairing) != list(range(len(a))):
            continue
        # Where between the masters the instance stands, from the blend it was made with.
        pairs = [(p, q, s) for cs, ca, cb in zip(shown, a, b) for s, p, q in zip(cs, ca, cb)]
        span = sum((q[k] - p[k]) ** 2 for p, q, _ in pairs for k in (0, 1))
        if span == 0:
            continue
        t = sum((q[k] - p[k]) * (s[k] - p[k]) for p, q, s in pairs for k in (0, 1)) / span
        if any(abs(p[k] + t * (q[k] - p[k]) - s[k]) > tolerance
               for p, q, s in pairs for k in (0, 1)):
            continue
        coords = [(round(p[0] + t * (q[0] - p[0])), round(p[1] + t * (q[1] - p[1])))
                  for i, contour in enumerate(a) for p, q in zip(contour, b[pairing[i]])]
        glyph = font["glyf"][name]
        glyph.coordinates = GlyphCoordinates(coords)
        glyph.recalcBounds(font["glyf"])
        advance, _ = font["hmtx"][name]
        font["hmtx"][name] = (advance, glyph.xMin)


def main(argv):
    args = argv[1:]
    masters = None
    if "--masters" in args:
        at = args.index("--masters")
        masters = [TTFont(path) for path in args[at + 1:at + 3]]
        del args[at:at + 3]
    if len(args) < 3 or (masters is not None and len(masters) != 2):
        sys.exit(__doc__)
    output, family, subsets = args[0], args[1], args[2:]
    with tempfile.TemporaryDirectory() as work:
        plain = []
        for index, subset in enumerate(subsets):
            font = TTFont(subset)
            font.flavor = None
            if masters:
                reblend(font, *masters)
            path = os.path.join(work, "%d.ttf" % index)
            font.save(path)
            plain.append(path)
        merged = Merger().merge(plain)
        rename(merged, family)
        merged.save(output + ".part")
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main(sys.argv)
