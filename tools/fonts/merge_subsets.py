"""Merges the per-script subsets of one font face (WOFF2 files) into a single TrueType file.

Qt shapes a run of text with one font file of a family, so a family split into latin and
cyrillic files draws Russian in a fallback font; one merged file per face avoids that.

The merged face is named FAMILY with the style of its weight, so the faces of one family share
one family name whatever the subsets were called.

usage: /usr/bin/python3 merge_subsets.py OUTPUT.ttf FAMILY SUBSET.woff2...
"""
import os
import sys
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont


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


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    output, family, subsets = argv[1], argv[2], argv[3:]
    with tempfile.TemporaryDirectory() as work:
        plain = []
        for index, subset in enumerate(subsets):
            font = TTFont(subset)
            font.flavor = None
            path = os.path.join(work, "%d.ttf" % index)
            font.save(path)
            plain.append(path)
        merged = Merger().merge(plain)
        rename(merged, family)
        merged.save(output + ".part")
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main(sys.argv)
