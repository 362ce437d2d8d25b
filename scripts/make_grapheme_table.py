#!/usr/bin/env python3
"""Writes framework/processor/GraphemeBreakTable.cpp from the Unicode Character Database: the
Grapheme_Cluster_Break property and Extended_Pictographic, as sorted ranges.
    scripts/make_grapheme_table.py [/usr/share/unicode]   (Debian's unicode-data package)"""
import os, re, shutil, subprocess, sys

root = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "framework", "processor", "GraphemeBreakTable.cpp")

names = ["CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator", "Prepend", "SpacingMark",
         "L", "V", "T", "LV", "LVT", "Extended_Pictographic"]
enum = {"CR": "cr", "LF": "lf", "Control": "control", "Extend": "extend", "ZWJ": "zwj",
        "Regional_Indicator": "regionalIndicator", "Prepend": "prepend", "SpacingMark": "spacingMark",
        "L": "l", "V": "v", "T": "t", "LV": "lv", "LVT": "lvt", "Extended_Pictographic": "extendedPictographic"}
line_re = re.compile(r"^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*(\w+)")

def read(path, wanted=None):
    version = None
    ranges = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if version is None and line.startswith("#"):
                m = re.search(r"(\d+\.\d+\.\d+)", line)
                if m:
                    version = m.group(1)
            m = line_re.match(line)
            if not m:
                continue
            prop = m.group(3)
            if wanted is not None and prop != wanted:
                continue
            first = int(m.group(1), 16)
            last = int(m.group(2), 16) if m.group(2) else first
            ranges.append((first, last, prop))
    return version, ranges

version, gcb = read(os.path.join(root, "auxiliary", "GraphemeBreakProperty.txt"))
_, pict = read(os.path.join(root, "emoji", "emoji-data.txt"), "Extended_Pictographic")

value = {}
for first, last, prop in gcb:
    for c in range(first, last + 1):
        value[c] = prop
for first, last, prop in pict:
    for c in range(first, last + 1):
        if c in value:
            sys.exit("U+%04X is both %s and Extended_Pictographic" % (c, value[c]))
        value[c] = prop

merged = []
for c in sorted(value):
    if merged and merged[-1][1] == c - 1 and merged[-1][2] == value[c]:
        merged[-1][1] = c
    else:
        merged.append([c, c, value[c]])

with open(out, "w", encoding="utf-8") as f:
    f.write("// Made by scripts/make_grapheme_table.py from the Unicode Character Database %s\n" % version)
    f.write("// (GraphemeBreakProperty.txt and emoji-data.txt); do not edit.\n")
    f.write('#include "framework/processor/GraphemeBreakTable.h"\n\n')
    f.write("namespace vorn\n{\n\n")
    f.write("const GraphemeBreakRange graphemeBreakRanges[] = {\n")
    for first, last, prop in merged:
        f.write("    { 0x%x, 0x%x, GraphemeBreak::%s },\n" % (first, last, enum[prop]))
    f.write("};\n\n")
    f.write("const size_t numGraphemeBreakRanges = sizeof (graphemeBreakRanges) / sizeof (graphemeBreakRanges[0]);\n\n")
    f.write("} // namespace vorn\n")
if shutil.which("clang-format"):
    subprocess.run(["clang-format", "-i", out], check=True)
print("%d ranges from Unicode %s" % (len(merged), version))
