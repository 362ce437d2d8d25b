#!/usr/bin/env python3
"""Fetches and prepares the typefaces the editor embeds.

Every face comes from a package registry: Geist and both Sedgwick Ave cuts from npm, Inter and Roboto
Condensed from Debian packages (scripts/setup.sh installs them). The script writes the TrueType files and
each family's licence into the output folder:

- Geist Regular, Medium, SemiBold and Bold as shipped; ExtraBold cut from the variable font at wght 800.
- Inter Regular, Medium, SemiBold and Bold, turned from CFF outlines into TrueType outlines.
- Roboto Condensed Medium and Bold as shipped.
- Sedgwick Ave and Sedgwick Ave Display, the Latin WOFF files unpacked into TrueType.
- A "-Tabular" twin of each Geist and Roboto Condensed face whose character map sends the digits to the
  face's tabular-figure glyphs (its tnum substitutions), because the renderer applies no OpenType
  features.

Run by the CMake configure step. It does the work again only when this script changes or an output is
missing. Needs npm and Debian's python3-fonttools.
"""

import argparse
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.varLib import instancer

NPM_PACKAGES = {
    "geist": "geist@1.10.0",
    "sedgwick": "@fontsource/sedgwick-ave@5.3.0",
    "sedgwickDisplay": "@fontsource/sedgwick-ave-display@5.3.0",
}

GEIST_DIR = "package/dist/fonts/geist-sans/"
INTER_DIR = "/usr/share/fonts/opentype/inter/"
INTER_COPYRIGHT = "/usr/share/doc/fonts-inter/copyright"
ROBOTO_DIR = "/usr/share/fonts/truetype/roboto/unhinted/"
ROBOTO_COPYRIGHT = "/usr/share/doc/fonts-roboto-unhinted/copyright"
APACHE_LICENCE = "/usr/share/common-licenses/Apache-2.0"

GEIST_STATIC = ["Regular", "Medium", "SemiBold", "Bold"]
INTER_STYLES = ["Regular", "Medium", "SemiBold", "Bold"]
ROBOTO_STYLES = ["Medium", "Bold"]

DIGITS = "0123456789"


def fail(message):
    sys.exit("prepare_fonts: " + message)


def npm_pack(spec, cache_dir):
    """Returns the path of the package's tarball, fetching it with npm when it is not cached yet."""
    name = spec.rsplit("@", 1)[0].lstrip("@").replace("/", "-") + "-" + spec.rsplit("@", 1)[1] + ".tgz"
    path = os.path.join(cache_dir, name)
    if not os.path.exists(path):
        if shutil.which("npm") is None:
            fail("npm is missing: run scripts/setup.sh")
        os.makedirs(cache_dir, exist_ok=True)
        subprocess.run(["npm", "pack", "--silent", "--pack-destination", cache_dir, spec], check=True,
                       stdout=subprocess.DEVNULL)
        if not os.path.exists(path):
            fail("npm pack did not produce " + path)
    return path


def read_member(tarball, member):
    with tarfile.open(tarball, "r:gz") as archive:
        return archive.extractfile(member).read()


def open_font(data):
    return TTFont(io.BytesIO(data))


def read_file(path):
    if not os.path.exists(path):
        fail(path + " is missing: run scripts/setup.sh")
    with open(path, "rb") as f:
        return f.read()


def set_names(font, family, style, weight):
    """Names the face as `family` `style` the way the registries' static cuts do."""
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17, 25):
            names.removeNames(nameID=record.nameID)
    ribbi = style in ("Regular", "Bold")
    full = family + " " + style
    names.setName(family if ribbi else full, 1, 3, 1, 0x409)
    names.setName(style if ribbi else "Regular", 2, 3, 1, 0x409)
    names.setName(full.replace(" ", "") + ";" + font["head"].fontRevision.__format__(".3f"), 3, 3, 1, 0x409)
    names.setName(full, 4, 3, 1, 0x409)
    names.setName(full.replace(" ", "-", 1).replace(" ", ""), 6, 3, 1, 0x409)
    if not ribbi:
        names.setName(family, 16, 3, 1, 0x409)
        names.setName(style, 17, 3, 1, 0x409)
    font["OS/2"].usWeightClass = weight


def cut_geist_extra_bold(variable_data):
    font = instancer.instantiateVariableFont(open_font(variable_data), {"wght": 800})
    set_names(font, "Geist", "ExtraBold", 800)
    return font


def cff_to_truetype(font, max_error=1.0):
    """Replaces the CFF outlines by quadratic TrueType outlines."""
    glyph_order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in glyph_order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, max_error, reverse_direction=True))
        glyphs[name] = pen.glyph()

    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = glyph_order
    glyf.glyphs = glyphs
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf.compile(font)

    hmtx = font["hmtx"]
    for name, glyph in glyphs.items():
        advance = hmtx[name][0]
        hmtx[name] = (advance, glyph.xMin if hasattr(glyph, "xMin") else 0)

    maxp = font["maxp"] = newTable("maxp")
    maxp.tableVersion = 0x00010000
    maxp.maxZones = 1
    maxp.maxTwilightPoints = 0
    maxp.maxStorage = 0
    maxp.maxFunctionDefs = 0
    maxp.maxInstructionDefs = 0
    maxp.maxStackElements = 0
    maxp.maxSizeOfInstructions = 0
    maxp.maxComponentElements = max(
        (len(g.components) if hasattr(g, "components") else 0 for g in glyphs.values()), default=0)

    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = glyph_order
    font.sfntVersion = "\x00\x01\x00\x00"
    return font


def tabular_substitutions(font):
    """The single substitutions of the face's tnum feature, glyph name to glyph name."""
    mapping = {}
    if "GSUB" not in font:
        return mapping
    gsub = font["GSUB"].table
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != "tnum":
            continue
        for index in record.Feature.LookupListIndex:
            for subtable in gsub.LookupList.Lookup[index].SubTable:
                if getattr(subtable, "ExtSubTable", None) is not None:
                    subtable = subtable.ExtSubTable
                mapping.update(getattr(subtable, "mapping", {}) or {})
    return mapping


def digit_advances(font):
    cmap = font.getBestCmap()
    return [font["hmtx"][cmap[ord(c)]][0] for c in DIGITS]


def make_tabular(font):
    """Returns the face with its digits mapped to their tabular glyphs; fails when they stay uneven."""
    substitutions = tabular_substitutions(font)
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for c in DIGITS:
            glyph = table.cmap.get(ord(c))
            if glyph in substitutions:
                table.cmap[ord(c)] = substitutions[glyph]
    if len(set(digit_advances(font))) != 1:
        fail("no tabular figures in " + font["name"].getDebugName(4))
    return font


def save(font, path):
    font.flavor = None
    font.save(path)


def debian_ofl_text(copyright_path):
    """The OFL paragraph of a Debian copyright file, as plain text, after its copyright line."""
    lines = read_file(copyright_path).decode("utf-8").splitlines()
    holder = next((l.split(":", 1)[1].strip() for l in lines if l.startswith("Copyright:")), "")
    start = lines.index("License: OFL-1.1")
    body = []
    for line in lines[start + 1:]:
        if not line.startswith(" "):
            break
        body.append("" if line.strip() == "." else line[1:])
    return "Copyright " + holder + "\n\nThis Font Software is licensed under the SIL Open Font License, " \
        "Version 1.1.\n\n" + "\n".join(body) + "\n"


def write_text(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def outputs():
    files = ["Geist-%s.ttf" % s for s in GEIST_STATIC + ["ExtraBold"]]
    files += ["Geist-%s-Tabular.ttf" % s for s in GEIST_STATIC + ["ExtraBold"]]
    files += ["RobotoCondensed-%s.ttf" % s for s in ROBOTO_STYLES]
    files += ["RobotoCondensed-%s-Tabular.ttf" % s for s in ROBOTO_STYLES]
    files += ["Inter-%s.ttf" % s for s in INTER_STYLES]
    files += ["SedgwickAve-Regular.ttf", "SedgwickAveDisplay-Regular.ttf"]
    files += ["Geist-LICENSE.txt", "Inter-LICENSE.txt", "RobotoCondensed-LICENSE.txt",
              "SedgwickAve-LICENSE.txt", "SedgwickAveDisplay-LICENSE.txt"]
    return files


def prepare(out_dir, cache_dir):
    work = tempfile.mkdtemp(dir=out_dir)
    try:
        geist = npm_pack(NPM_PACKAGES["geist"], cache_dir)
        for style in GEIST_STATIC:
            data = read_member(geist, GEIST_DIR + "Geist-%s.ttf" % style)
            save(open_font(data), os.path.join(work, "Geist-%s.ttf" % style))
            save(make_tabular(open_font(data)), os.path.join(work, "Geist-%s-Tabular.ttf" % style))
        variable = read_member(geist, GEIST_DIR + "Geist-Variable.ttf")
        save(cut_geist_extra_bold(variable), os.path.join(work, "Geist-ExtraBold.ttf"))
        save(make_tabular(cut_geist_extra_bold(variable)), os.path.join(work, "Geist-ExtraBold-Tabular.ttf"))
        write_text(os.path.join(work, "Geist-LICENSE.txt"), read_member(geist, "package/LICENSE.txt").decode())

        for style in ROBOTO_STYLES:
            data = read_file(ROBOTO_DIR + "RobotoCondensed-%s.ttf" % style)
            save(open_font(data), os.path.join(work, "RobotoCondensed-%s.ttf" % style))
            save(make_tabular(open_font(data)), os.path.join(work, "RobotoCondensed-%s-Tabular.ttf" % style))
        # Debian's Roboto Condensed is the Apache-licensed release.
        write_text(os.path.join(work, "RobotoCondensed-LICENSE.txt"),
                   "Copyright 2015 Google Inc.\n\nLicensed under the Apache License, Version 2.0.\n\n"
                   + read_file(APACHE_LICENCE).decode())

        for style in INTER_STYLES:
            font = cff_to_truetype(open_font(read_file(INTER_DIR + "Inter-%s.otf" % style)))
            save(font, os.path.join(work, "Inter-%s.ttf" % style))
        write_text(os.path.join(work, "Inter-LICENSE.txt"), debian_ofl_text(INTER_COPYRIGHT))

        for key, stem, member in (("sedgwick", "SedgwickAve", "sedgwick-ave"),
                                  ("sedgwickDisplay", "SedgwickAveDisplay", "sedgwick-ave-display")):
            tarball = npm_pack(NPM_PACKAGES[key], cache_dir)
            data = read_member(tarball, "package/files/%s-latin-400-normal.woff" % member)
            save(open_font(data), os.path.join(work, stem + "-Regular.ttf"))
            write_text(os.path.join(work, stem + "-LICENSE.txt"), read_member(tarball, "package/LICENSE").decode())

        for name in outputs():
            os.replace(os.path.join(work, name), os.path.join(out_dir, name))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder for the prepared fonts and licences")
    parser.add_argument("--cache", required=True, help="folder for the downloaded packages")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.abspath(__file__), "rb") as f:
        fingerprint = hashlib.sha256(f.read()).hexdigest()
    stamp = os.path.join(args.out, ".prepared")
    if os.path.exists(stamp) and all(os.path.exists(os.path.join(args.out, n)) for n in outputs()):
        with open(stamp) as f:
            if f.read().strip() == fingerprint:
                return

    prepare(args.out, args.cache)
    write_text(stamp, fingerprint + "\n")


if __name__ == "__main__":
    main()
