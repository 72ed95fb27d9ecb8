#!/usr/bin/env python3
"""Builds assets/objects.json, the object table, from the item catalogue.

Every distinct name of the catalogue's Object entries gets one entry: a one-line description, its
group, the primitives of its look (boxes, cylinders and spheres with size, local position,
rotation in degrees, colour and optionally a block material number), its mass in kg (0 for static
structures), the explosive settings of fuel barrels and gas bottles, and whether it is an animal.
Sizes are in metres; every object stands on y = 0 and is centred on x and z.

The looks come from a few parametric recipes below. Variants of one recipe (Flag1..Flag6) differ
in colour and in a small proportion step, so that no two names share a shape list. Running the
script again on the same catalogue gives the same bytes.

    python3 src/tools/content/make_objects.py [-o assets/objects.json]
    python3 src/tools/content/make_objects.py --check   # exit 1 if the committed table is out of date
"""

import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]

# Block material numbers of assets/materials/materials.json used for textured parts.
BRICK, WOOD, ROCK, METAL = 0, 6, 11, 76

GROUPS = [(2200, 2214, "Home"), (2300, 2365, "Medieval"), (2400, 2456, "Camping"), (2500, 2509, "Animals"),
          (2600, 2646, "Racing"), (2700, 2709, "Houses"), (2800, 2816, "Construction"), (2900, 2914, "Ruins")]

EXPLOSIVE = {"Barrel": (100, 6), "Barrel2": (100, 6), "GasBottle1": (100, 6), "GasBottle2": (100, 6),
             "AmmoBox1": (100, 6), "s_tank1": (100, 6), "s_tanker3": (150, 10)}

ANIMALS = ["Bull", "Horse", "Cow", "Sheep", "Goat", "Pig", "Rooster", "Duck", "Chicken", "Chick"]

DARK = "#1f1f22"
STEEL = "#9aa0a8"
WOODC = "#8c6239"
WHITE = "#f2f2f2"
YELLOW = "#f2c200"


def r(v):
    return round(v + 0.0, 3)


def shade(hex_colour, f):
    c = [int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(x * f)))) for x in c)


def part(kind, size, pos, colour, rot=(0, 0, 0), material=None):
    p = {"kind": kind, "size": [r(s) for s in size], "position": [r(x) for x in pos],
         "rotation": [r(x) for x in rot], "color": colour}
    if material is not None:
        p["material"] = material
    return p


def box(size, pos, colour, rot=(0, 0, 0), material=None):
    return part("box", size, pos, colour, rot, material)


def base(size, colour, x=0.0, z=0.0, y=0.0, material=None):
    return box(size, (x, y + size[1] / 2, z), colour, material=material)


def cyl(d, h, pos, colour, rot=(0, 0, 0), material=None):
    return part("cylinder", (d, h, d), pos, colour, rot, material)


def sph(size, pos, colour):
    return part("sphere", size, pos, colour)


# ---------------------------------------------------------------------------------------------
# Recipes: (colour, k) -> shapes, where k is the variant number (0, 1, 2 ...) and s = 1 + 0.08 k.


def couch(c, k):
    w = 2.4 - 0.4 * k  # Couch3 (three seats) comes first in the catalogue
    d = shade(c, 0.7)
    return [base((w, 0.45, 0.9), c), box((w, 0.55, 0.22), (0, 0.72, -0.34), d),
            box((0.22, 0.3, 0.9), (-w / 2 + 0.11, 0.6, 0), d), box((0.22, 0.3, 0.9), (w / 2 - 0.11, 0.6, 0), d),
            box((w - 0.5, 0.12, 0.6), (0, 0.51, 0.08), shade(c, 1.2))]


def fuel_barrel(c, k):
    h = 0.9 + 0.1 * k
    return [cyl(0.6, h, (0, h / 2, 0), c), cyl(0.63, 0.05, (0, h * 0.3, 0), DARK), cyl(0.63, 0.05, (0, h * 0.7, 0), DARK),
            box((0.45, 0.18, 0.02), (0, h * 0.5, 0.305), YELLOW), cyl(0.08, 0.05, (0.18, h + 0.02, 0), STEEL)]


def gas_bottle(c, k):
    h = 1.0 + 0.15 * k
    return [cyl(0.3, h, (0, h / 2, 0), c), sph((0.3, 0.16, 0.3), (0, h, 0), c), cyl(0.08, 0.12, (0, h + 0.12, 0), STEEL),
            cyl(0.18, 0.06, (0, h + 0.2, 0), STEEL), box((0.2, 0.1, 0.01), (0, h * 0.6, 0.152), WHITE)]


def keg(c, k):
    return [cyl(0.45, 0.6, (0, 0.3, 0), STEEL), cyl(0.47, 0.04, (0, 0.12, 0), c), cyl(0.47, 0.04, (0, 0.48, 0), c),
            cyl(0.06, 0.08, (0, 0.64, 0), DARK)]


def bathtub(c, k):
    return [base((0.8, 0.55 + 0.05 * k, 1.7), c), box((0.62, 0.06, 1.5), (0, 0.56 + 0.05 * k, 0), shade(c, 0.8)),
            cyl(0.04, 0.2, (0, 0.7, -0.78), STEEL)]


def mattress(c, k):
    h = 0.2 + 0.04 * k
    return [base((1.0 + 0.2 * k, h, 2.0), c), box((0.96 + 0.2 * k, 0.02, 1.96), (0, h + 0.01, 0), shade(c, 0.92))]


def bed(c, k):
    return [base((1.2, 0.35, 2.1), WOODC, material=WOOD), base((1.1, 0.2, 2.0), c, y=0.35),
            box((0.8, 0.12, 0.35), (0, 0.61, -0.75), WHITE), box((1.2, 0.8, 0.08), (0, 0.4, -1.05), shade(WOODC, 0.8))]


def chair(c, k):
    h = 0.45 - 0.05 * (k % 3)
    d = shade(c, 0.7)
    parts = [box((0.5, 0.06, 0.5), (0, h, 0), c), box((0.5, 0.6, 0.05), (0, h + 0.33, -0.23), c, (-8 * k, 0, 0))]
    for x in (-0.22, 0.22):
        for z in (-0.22, 0.22):
            parts.append(base((0.05, h, 0.05), d, x, z))
    return parts


def deckchair(c, k):
    return [box((0.6, 0.05, 1.3), (0, 0.35, 0.05), c, (-12 - 6 * k, 0, 0)), box((0.6, 0.7, 0.05), (0, 0.7, -0.55), c, (-35, 0, 0)),
            base((0.05, 0.3, 0.05), WOODC, -0.28, 0.5), base((0.05, 0.3, 0.05), WOODC, 0.28, 0.5),
            base((0.05, 0.6, 0.05), WOODC, -0.28, -0.5), base((0.05, 0.6, 0.05), WOODC, 0.28, -0.5)]


def foldout(c, k):
    return [box((0.45, 0.04, 0.45), (0, 0.45, 0), c), box((0.45, 0.35, 0.03), (0, 0.78, -0.22), c, (-6 - 4 * k, 0, 0)),
            box((0.03, 0.9, 0.03), (-0.21, 0.45, 0), STEEL, (28, 0, 0)), box((0.03, 0.9, 0.03), (0.21, 0.45, 0), STEEL, (-28, 0, 0))]


def campseat(c, k):
    return [cyl(0.5, 0.08, (0, 0.42 + 0.04 * k, 0), c), cyl(0.04, 0.5, (-0.15, 0.21, 0), STEEL, (0, 0, 20)),
            cyl(0.04, 0.5, (0.15, 0.21, 0), STEEL, (0, 0, -20)), box((0.5, 0.4, 0.04), (0, 0.7, -0.24), shade(c, 0.8))]


def boat(c, k):
    return [base((1.4, 0.5, 3.5), c, material=WOOD), box((1.2, 0.06, 3.3), (0, 0.47, 0), shade(c, 0.7)),
            box((1.2, 0.06, 0.3), (0, 0.35, 0.2), shade(c, 0.8)), box((0.9, 0.5, 0.5), (0, 0.25, 1.85), c, (45, 0, 0)),
            box((0.1, 0.05, 1.6), (0.5, 0.55, -0.3), WOODC, (0, 12, 0))]


def desk(c, k):
    d = shade(c, 0.7)
    return [box((1.6, 0.06, 0.8), (0, 0.75, 0), c, material=WOOD), base((0.45, 0.72, 0.7), d, -0.55),
            base((0.06, 0.72, 0.7), d, 0.75), box((0.4, 0.02, 0.3), (-0.55, 0.5, 0.36), STEEL)]


def fridge(c, k):
    h = 1.8 - 0.3 * k
    return [base((0.8, h, 0.7), c), box((0.76, 0.01, 0.02), (0, h * 0.65, 0.36), shade(c, 0.6)),
            box((0.04, 0.4, 0.05), (0.3, h * 0.8, 0.37), STEEL), box((0.04, 0.3, 0.05), (0.3, h * 0.4, 0.37), STEEL)]


def vending(c, k):
    return [base((1.0, 1.9, 0.85), c), box((0.6, 1.2, 0.02), (-0.12, 1.15, 0.43), "#a8d8ef"),
            box((0.2, 0.5, 0.02), (0.35, 1.2, 0.43), DARK), box((0.6, 0.2, 0.04), (-0.12, 0.3, 0.43), DARK)]


def container(c, k):
    l, h, w = (6.0, 2.6, 2.4) if k == 0 else (3.0, 2.6, 2.4)
    parts = [base((l, h, w), c, material=METAL)]
    for i in range(5):
        x = -l / 2 + l * (i + 0.5) / 5
        parts.append(box((0.06, h - 0.1, w + 0.04), (x, h / 2, 0), shade(c, 0.75)))
    return parts[:6]


def dumpster(c, k):
    return [base((1.8, 1.1, 1.1), c), box((1.85, 0.08, 1.15), (0, 1.14, 0), shade(c, 0.7), (-6, 0, 0)),
            box((1.9, 0.06, 0.06), (0, 0.7, 0.58), STEEL), cyl(0.15, 0.06, (-0.7, 0.08, 0.45), DARK, (0, 0, 90))]


def bin_(c, k):
    return [cyl(0.55, 0.9, (0, 0.45, 0), c), cyl(0.6, 0.06, (0, 0.93, 0), shade(c, 0.7)), cyl(0.12, 0.05, (0, 0.98, 0), DARK)]


def oven(c, k):
    return [base((0.6, 0.9, 0.6), c), box((0.5, 0.35, 0.02), (0, 0.4, 0.31), DARK), box((0.6, 0.02, 0.6), (0, 0.91, 0), DARK),
            box((0.4, 0.03, 0.04), (0, 0.63, 0.33), STEEL), box((0.6, 0.25, 0.04), (0, 1.0, -0.28), shade(c, 0.8))]


def toilet(c, k):
    return [cyl(0.38, 0.4, (0, 0.2, 0.08), c), cyl(0.42, 0.05, (0, 0.42, 0.1), shade(c, 0.9)),
            box((0.42, 0.42, 0.18), (0, 0.62, -0.18), c), box((0.3, 0.22, 0.3), (0, 0.11, 0.05), c)]


def anvil(c, k):
    return [base((0.4, 0.35, 0.35), WOODC, material=WOOD), base((0.2, 0.2, 0.18), c, y=0.35),
            box((0.7, 0.16, 0.25), (0, 0.63, 0), c), box((0.18, 0.1, 0.14), (0.42, 0.65, 0), c, (0, 0, -12))]


def arch(c, k):
    w = 3.0 + 1.0 * k
    h = 3.2 + 0.3 * k
    return [base((0.6, h, 0.6), c, -w / 2, material=ROCK), base((0.6, h, 0.6), c, w / 2, material=ROCK),
            box((w + 0.9, 0.6, 0.8), (0, h + 0.3, 0), shade(c, 0.85), material=ROCK)]


def race_arch(c, k):
    return [base((0.5, 4.0, 0.5), c, -4.0), base((0.5, 4.0, 0.5), c, 4.0), box((8.5, 1.0, 0.5), (0, 4.5, 0), c),
            box((3.0, 0.6, 0.02), (0, 4.5, 0.27), WHITE if k != 2 else YELLOW)]


def bridge(c, k):
    parts = [box((2.5, 0.2, 8.0), (0, 1.0, 0), c, (4, 0, 0), material=WOOD)]
    for x in (-1.2, 1.2):
        parts.append(box((0.1, 0.1, 8.0), (x, 1.9, 0), shade(c, 0.7)))
        for z in (-3.8, 0.0, 3.8):
            parts.append(base((0.15, 1.9, 0.15), shade(c, 0.7), x, z))
    return parts


def cage(c, k):
    h = 1.5 + 0.2 * k
    y0 = 1.2 * k
    parts = [base((1.2, 0.08, 1.2), shade(c, 0.7), y=y0), box((1.2, 0.08, 1.2), (0, y0 + h, 0), shade(c, 0.7))]
    for x in (-0.55, 0.55):
        for z in (-0.55, 0.0, 0.55):
            parts.append(box((0.05, h, 0.05), (x, y0 + h / 2, z), c))
    if k:
        parts.append(base((0.15, y0, 0.15), WOODC, -0.8, material=WOOD))
    return parts


def crops(c, k):
    parts = [base((1.6, 0.1, 1.6), "#5b3b22")]
    for i, x in enumerate((-0.5, 0.0, 0.5)):
        parts.append(box((0.25, 0.6 + 0.25 * k + 0.05 * i, 1.4), (x, 0.4 + 0.1 * k, 0), c))
    return parts


def fence(c, k, material=WOOD):
    w = 2.0 + 0.4 * k
    parts = [box((w, 0.12, 0.06), (0, 0.75, 0), c, material=material), box((w, 0.12, 0.06), (0, 0.35, 0), c, material=material)]
    for x in (-w / 2 + 0.05, 0.0, w / 2 - 0.05):
        parts.append(base((0.1, 1.0, 0.1), shade(c, 0.8), x, material=material))
    return parts


def stone_fence(c, k):
    return [base((2.5, 0.9, 0.5), c, material=ROCK), box((2.6, 0.12, 0.6), (0, 0.96, 0), shade(c, 0.8), material=ROCK)]


def spike_fence(c, k):
    w = 2.0 - 0.5 * k if k < 3 else 1.0
    h = 1.3 - 0.2 * k
    parts = [box((w, 0.1, 0.08), (0, 0.4, 0), c, material=WOOD)]
    n = 4 if w > 1.2 else 3
    for i in range(n):
        x = -w / 2 + w * (i + 0.5) / n
        parts.append(box((0.1, h, 0.1), (x, h / 2, 0.0), shade(c, 0.9), (12, 0, 0), material=WOOD))
    return parts


def firepit(c, k):
    parts = [cyl(1.2, 0.2, (0, 0.1, 0), "#707070", material=ROCK)]
    if k == 0:
        parts += [cyl(0.12, 0.9, (-0.2, 0.3, 0), WOODC, (0, 0, 60)), cyl(0.12, 0.9, (0.2, 0.3, 0), WOODC, (0, 0, -60))]
    else:
        parts += [base((0.06, 1.2, 0.06), DARK, -0.6), base((0.06, 1.2, 0.06), DARK, 0.6), box((1.3, 0.05, 0.05), (0, 1.2, 0), DARK)]
    parts.append(sph((0.55, 0.6, 0.55), (0, 0.45, 0), c))
    return parts


def gallows(c, k):
    return [base((2.4, 0.4, 2.4), c, material=WOOD), base((0.2, 3.2, 0.2), c, -0.9, y=0.4, material=WOOD),
            box((1.6, 0.2, 0.2), (-0.2, 3.5, 0), c, material=WOOD), box((0.03, 0.8, 0.03), (0.5, 3.0, 0), "#c8b27a"),
            box((0.5, 0.5, 0.1), (-0.65, 3.15, 0), c, (0, 0, 45), material=WOOD)]


def figure(c, k, scale=1.0, ears=False, club=False):
    s = scale
    skin = c
    cloth = shade(c, 0.55) if ears else "#5b4632"
    parts = [base((0.14 * s, 0.8 * s, 0.16 * s), cloth, -0.1 * s), base((0.14 * s, 0.8 * s, 0.16 * s), cloth, 0.1 * s),
             box((0.45 * s, 0.6 * s, 0.26 * s), (0, 1.1 * s, 0), cloth if ears else "#4f6b8a"),
             sph((0.34 * s, 0.36 * s, 0.34 * s), (0, 1.6 * s, 0), skin)]
    if ears:
        parts += [box((0.25 * s, 0.06 * s, 0.04 * s), (-0.22 * s, 1.62 * s, 0), skin, (0, 0, 25)),
                  box((0.25 * s, 0.06 * s, 0.04 * s), (0.22 * s, 1.62 * s, 0), skin, (0, 0, -25))]
    if club:
        parts.append(box((0.08 * s, 0.7 * s, 0.08 * s), (0.32 * s, 0.9 * s, 0.2 * s), WOODC, (60, 0, 0)))
    return parts


def goblin(c, k):
    # Goblin1..8: figures with different tools, and three camp pieces of a goblin camp.
    if k == 5:  # a goblin hut
        return [cyl(2.2, 0.2, (0, 0.1, 0), "#5b3b22"), cyl(2.0, 1.8, (0, 1.0, 0), "#6b5a3a", material=WOOD),
                cyl(0.8, 1.4, (0, 2.4, 0), c), box((0.6, 1.0, 0.05), (0, 0.5, 1.0), DARK)]
    if k == 6:  # a totem
        return [base((0.4, 2.6, 0.4), WOODC, material=WOOD), sph((0.6, 0.5, 0.6), (0, 2.7, 0), c),
                box((0.8, 0.12, 0.12), (0, 2.1, 0), shade(c, 0.7)), box((0.12, 0.3, 0.12), (0, 3.05, 0), "#e8e0c8")]
    if k == 7:  # a watch post
        return [base((0.15, 2.5, 0.15), WOODC, -0.6, -0.6), base((0.15, 2.5, 0.15), WOODC, 0.6, -0.6),
                base((0.15, 2.5, 0.15), WOODC, -0.6, 0.6), base((0.15, 2.5, 0.15), WOODC, 0.6, 0.6),
                box((1.5, 0.12, 1.5), (0, 2.5, 0), c, material=WOOD), box((1.6, 0.5, 1.6), (0, 3.3, 0), shade(c, 0.7), (0, 45, 0))]
    return figure(c, k, 0.7 + 0.05 * k, ears=True, club=k % 2 == 1)


def human(c, k):
    return figure(c, k, 1.0)


def dummy(c, k):
    return [base((0.1, 1.0, 0.1), WOODC, material=WOOD), base((0.6, 0.05, 0.6), WOODC), box((0.45, 0.7, 0.3), (0, 1.3, 0), c),
            box((1.0, 0.1, 0.1), (0, 1.45, 0), WOODC), sph((0.32, 0.34, 0.32), (0, 1.85, 0), c)]


def standing_stone(c, k):
    return [base((1.0, 3.2, 0.6), c, material=ROCK), box((0.9, 0.6, 0.55), (0.05, 3.3, 0), shade(c, 0.9), (0, 0, 8), material=ROCK)]


def trough(c, k):
    return [base((2.0, 0.5, 0.7), c, material=WOOD), box((1.8, 0.02, 0.5), (0, 0.45, 0), "#4a7fc0"),
            base((0.15, 0.2, 0.8), shade(c, 0.7), -0.85), base((0.15, 0.2, 0.8), shade(c, 0.7), 0.85)]


def well(c, k):
    return [cyl(1.6, 0.9, (0, 0.45, 0), c, material=ROCK), cyl(1.3, 0.02, (0, 0.85, 0), "#1a2a40"),
            base((0.12, 1.9, 0.12), WOODC, -0.75, y=0.5), base((0.12, 1.9, 0.12), WOODC, 0.75, y=0.5),
            box((1.9, 0.9, 1.3), (0, 2.6, 0), shade(c, 0.55), (0, 0, 0)), cyl(0.12, 1.5, (0, 2.0, 0), WOODC, (0, 0, 90))]


def wheel(c, k):
    d = 1.0 + 0.3 * k
    return [cyl(d, 0.15, (0, d / 2, 0), c, (90, 0, 0), material=WOOD), cyl(0.25, 0.25, (0, d / 2, 0), shade(c, 0.6), (90, 0, 0)),
            box((d - 0.1, 0.08, 0.05), (0, d / 2, 0), shade(c, 0.8)), box((0.08, d - 0.1, 0.05), (0, d / 2, 0), shade(c, 0.8))]


def grindstone(c, k):
    return [base((1.2, 0.5, 0.6), WOODC, material=WOOD), cyl(0.9, 0.2, (0, 0.95, 0), "#9a9994", (90, 0, 0), material=ROCK),
            cyl(0.06, 0.9, (0, 0.95, 0), STEEL, (90, 0, 0)), box((0.06, 0.35, 0.06), (0, 0.95, 0.5), c)]


def stump(c, k):
    return [cyl(0.8, 0.6, (0, 0.3, 0), c, material=WOOD), box((0.06, 0.35, 0.22), (0.1, 0.72, 0), STEEL, (0, 0, 15)),
            cyl(0.05, 0.7, (0.3, 0.95, 0), WOODC, (0, 0, 55))]


def ram(c, k):
    return [base((1.6, 0.25, 3.0), c, y=0.3, material=WOOD), cyl(0.7, 0.2, (-0.85, 0.35, 1.0), WOODC, (0, 0, 90)),
            cyl(0.7, 0.2, (0.85, 0.35, 1.0), WOODC, (0, 0, 90)), cyl(0.7, 0.2, (-0.85, 0.35, -1.0), WOODC, (0, 0, 90)),
            cyl(0.7, 0.2, (0.85, 0.35, -1.0), WOODC, (0, 0, 90)), cyl(0.4, 3.6, (0, 1.2, 0.3), shade(c, 0.8), (90, 0, 0), material=WOOD),
            box((0.5, 0.5, 0.3), (0, 1.2, 2.1), STEEL)]


def cart(c, k):
    parts = [box((1.4, 0.6, 2.2), (0, 0.9, 0), c, material=WOOD), cyl(0.9, 0.1, (-0.8, 0.45, 0.3), WOODC, (0, 0, 90)),
             cyl(0.9, 0.1, (0.8, 0.45, 0.3), WOODC, (0, 0, 90)), box((0.08, 0.08, 1.4), (-0.4, 0.7, 1.7), WOODC),
             box((0.08, 0.08, 1.4), (0.4, 0.7, 1.7), WOODC)]
    if k == 0:  # a food cart: produce on top
        parts += [sph((0.5, 0.35, 0.5), (-0.3, 1.3, -0.4), "#d04020"), sph((0.5, 0.35, 0.5), (0.3, 1.3, 0.3), "#e0b030")]
    else:  # a house wagon: a roofed cabin
        parts += [box((1.5, 1.5, 2.3), (0, 1.95, 0), shade(c, 1.1), material=WOOD), cyl(1.5, 2.3, (0, 2.7, 0), "#7a3020", (90, 0, 0))]
    return parts


def castle(c, k):
    if k == 0:  # a gate house
        return [base((2.0, 5.0, 2.0), c, -3.0, material=ROCK), base((2.0, 5.0, 2.0), c, 3.0, material=ROCK),
                box((4.0, 2.0, 2.0), (0, 4.0, 0), shade(c, 0.9), material=ROCK), box((3.6, 3.0, 0.1), (0, 1.5, 0.9), WOODC),
                box((8.2, 0.6, 2.4), (0, 5.3, 0), shade(c, 0.8), material=ROCK)]
    # a tower
    return [cyl(3.0, 7.0, (0, 3.5, 0), c, material=ROCK), cyl(3.4, 0.8, (0, 7.4, 0), shade(c, 0.85), material=ROCK),
            part("cylinder", (3.0, 2.4, 3.0), (0, 9.0, 0), "#7a3020"), box((0.8, 1.8, 0.1), (0, 0.9, 1.5), WOODC)]


def elven(c, k):
    h = 3.0 + 1.0 * k
    return [cyl(1.2 + 0.2 * k, h, (0, h / 2, 0), c, material=ROCK), sph((1.6 + 0.2 * k, 1.8, 1.6 + 0.2 * k), (0, h + 0.5, 0), "#3f8f6f"),
            cyl(0.2, 1.2, (0, h + 1.8, 0), "#c0a040"), box((0.6, 1.5, 0.1), (0, 0.75, 0.6 + 0.1 * k), "#6a4a2a")]


def elven_bench(c, k):
    return [box((1.8, 0.08, 0.5), (0, 0.45, 0), c, material=WOOD), box((1.8, 0.5, 0.06), (0, 0.75, -0.24), c, (-10, 0, 0), material=WOOD),
            cyl(0.4, 0.45, (-0.7, 0.22, 0), "#d8e8c8"), cyl(0.4, 0.45, (0.7, 0.22, 0), "#d8e8c8")]


def flag(c, k):
    return [base((0.08, 3.0 + 0.2 * k, 0.08), STEEL), box((0.9 + 0.1 * k, 0.6, 0.02), (0.5 + 0.05 * k, 2.65 + 0.2 * k, 0), c),
            base((0.4, 0.1, 0.4), DARK)]


def graveyard(c, k):
    parts = []
    for i, x in enumerate((-1.2, 0.0, 1.2)):
        parts.append(base((0.6, 0.9 - 0.15 * i, 0.15), c, x, -0.6, material=ROCK))
        parts.append(base((0.7, 0.1, 1.2), "#5b4a32", x, 0.1))
    parts.append(box((0.1, 0.7, 0.1), (1.2, 0.9, -0.6), c, (0, 0, 0)))
    return parts


def guillotine(c, k):
    return [base((1.4, 0.4, 1.2), c, material=WOOD), base((0.15, 3.0, 0.15), c, -0.45, y=0.4, material=WOOD),
            base((0.15, 3.0, 0.15), c, 0.45, y=0.4, material=WOOD), box((1.05, 0.15, 0.2), (0, 3.45, 0), c, material=WOOD),
            box((0.75, 0.3, 0.04), (0, 2.6, 0), STEEL, (0, 0, 15)), box((0.9, 0.2, 0.2), (0, 0.7, 0), shade(c, 0.7))]


def house(c, k, material=WOOD):
    # Ten proportions: width, depth, storeys, roof colour.
    w = 5.0 + 0.7 * (k % 4)
    d = 4.0 + 0.6 * ((k + 1) % 3)
    h = 3.0 * (1 + (k % 2))
    roof = ["#8a2a20", "#4a4a52", "#6a3a20", "#2a4a6a", "#5a5a30"][k % 5]
    return [base((w, h, d), c, material=[WOOD, BRICK, ROCK][k % 3] if material is None else material),
            box((w * 0.78, w * 0.78, d + 0.3), (0, h, 0), roof, (0, 0, 45)), box((0.9, 1.9, 0.05), (0, 0.95, d / 2 + 0.01), "#5a3a20"),
            box((0.8, 0.8, 0.05), (-w / 4 - 0.3, h * 0.6, d / 2 + 0.01), "#a8d8ef"),
            box((0.8, 0.8, 0.05), (w / 4 + 0.3, h * 0.6, d / 2 + 0.01), "#a8d8ef"),
            base((0.6, 1.6 + 0.3 * k, 0.6), shade(roof, 0.8), w / 4, -d / 4, y=h)]


def catapult(c, k):
    if k == 0:  # mangonel: a low frame with a throwing arm and a bucket
        return [base((1.8, 0.4, 3.0), c, y=0.4, material=WOOD), cyl(0.8, 0.15, (-0.95, 0.4, 1.0), WOODC, (0, 0, 90)),
                cyl(0.8, 0.15, (0.95, 0.4, 1.0), WOODC, (0, 0, 90)), cyl(0.8, 0.15, (-0.95, 0.4, -1.0), WOODC, (0, 0, 90)),
                box((0.2, 0.2, 2.4), (0, 1.3, -0.3), shade(c, 0.8), (-35, 0, 0)), cyl(0.5, 0.3, (0, 1.95, 0.7), shade(c, 0.6))]
    if k == 1:  # trebuchet: a tall A-frame, a long arm and a counterweight
        return [base((2.2, 0.3, 4.0), c, material=WOOD), box((0.2, 4.0, 0.2), (-0.9, 2.2, 0), c, (0, 0, 8)),
                box((0.2, 4.0, 0.2), (0.9, 2.2, 0), c, (0, 0, -8)), box((0.2, 0.2, 6.0), (0, 4.1, 0.3), shade(c, 0.8), (-25, 0, 0)),
                box((1.0, 1.0, 1.0), (0, 2.9, -2.3), "#6a6a6a", material=ROCK)]
    # ballista: a big crossbow on a stand
    return [base((1.2, 0.3, 1.2), c, material=WOOD), base((0.25, 0.9, 0.25), c, y=0.3), box((0.25, 0.2, 2.2), (0, 1.3, 0), c),
            box((2.4, 0.12, 0.15), (0, 1.35, 0.8), shade(c, 0.7), (0, 20, 0)), box((0.05, 0.05, 2.0), (0, 1.45, 0.2), STEEL)]


def wood_pile(c, k):
    parts = []
    for i, (x, y) in enumerate(((-0.3, 0.2), (0.12, 0.2), (0.54, 0.2), (-0.09, 0.55), (0.33, 0.55))):
        parts.append(cyl(0.4, 1.6 - 0.4 * k, (x - 0.12, y, 0), shade(c, 1.0 - 0.08 * i), (90, 0, 0), material=WOOD))
    return parts


def chest(c, k):
    return [base((1.0, 0.55, 0.6), c, material=WOOD), box((1.02, 0.25, 0.62), (0, 0.67, 0), shade(c, 0.9), material=WOOD),
            box((1.04, 0.06, 0.64), (0, 0.55, 0), "#c0a040" if k != 2 else "#7a6a8a"), box((0.12, 0.16, 0.04), (0, 0.55, 0.32), DARK)]


def crate(c, k):
    s = 1.0 - 0.2 * k
    d = shade(c, 0.7)
    return [base((s, s, s), c, material=WOOD), box((s + 0.02, 0.12, s + 0.02), (0, 0.06, 0), d),
            box((s + 0.02, 0.12, s + 0.02), (0, s - 0.06, 0), d), box((0.12, s * 1.3, 0.03), (0, s / 2, s / 2 + 0.01), d, (0, 0, 45))]


def ammo_box(c, k):
    return [base((0.6, 0.35, 0.3), "#4b5320", material=METAL), box((0.62, 0.06, 0.32), (0, 0.36, 0), shade("#4b5320", 0.7)),
            box((0.2, 0.04, 0.05), (0, 0.41, 0), DARK), box((0.4, 0.12, 0.01), (0, 0.18, 0.155), YELLOW),
            box((0.1, 0.1, 0.01), (0.22, 0.18, 0.156), "#c0392b")]


def bucket(c, k):
    return [cyl(0.35 + 0.05 * k, 0.4, (0, 0.2, 0), c), cyl(0.38 + 0.05 * k, 0.03, (0, 0.4, 0), shade(c, 0.7)),
            box((0.36 + 0.05 * k, 0.02, 0.02), (0, 0.55, 0), STEEL, (0, 0, 0))]


def backpack(c, k):
    return [base((0.4, 0.55, 0.25), c), box((0.32, 0.25, 0.08), (0, 0.22, 0.16), shade(c, 0.75)),
            sph((0.42, 0.2, 0.27), (0, 0.55, 0), shade(c, 0.9)), box((0.05, 0.45, 0.04), (-0.12, 0.3, -0.15), DARK)]


def travel_bag(c, k):
    return [cyl(0.4 + 0.05 * k, 0.8, (0, 0.2 + 0.025 * k, 0), c, (0, 0, 90)), box((0.3, 0.04, 0.04), (0, 0.48, 0), DARK),
            cyl(0.42 + 0.05 * k, 0.05, (-0.41, 0.2 + 0.025 * k, 0), shade(c, 0.7), (0, 0, 90))]


def bbq(c, k):
    if k == 1:  # a kettle grill
        return [sph((0.6, 0.5, 0.6), (0, 0.8, 0), c), cyl(0.04, 0.75, (-0.2, 0.37, 0), STEEL), cyl(0.04, 0.75, (0.2, 0.37, 0), STEEL),
                cyl(0.04, 0.75, (0, 0.37, 0.2), STEEL)]
    return [base((1.0, 0.8, 0.55), c), box((1.02, 0.05, 0.57), (0, 0.83, 0), DARK), box((1.0, 0.3, 0.55), (0, 1.0, -0.15), shade(c, 0.8), (-30, 0, 0)),
            cyl(0.35, 0.8, (0.75, 0.4, 0), "#c0c8d0")]


def building_dressing(c, k):
    return [base((1.2, 0.1, 1.0), WOODC, material=WOOD), base((0.5, 0.5, 0.5), c, -0.3, y=0.1), base((0.4, 0.4, 0.4), shade(c, 0.8), 0.35, 0.2, y=0.1),
            base((0.35, 0.3, 0.35), shade(c, 1.1), -0.3, y=0.6)]


def cinder_block(c, k):
    return [base((0.4, 0.2, 0.2), c, material=ROCK), box((0.14, 0.21, 0.12), (-0.1, 0.1, 0), "#606060"),
            box((0.14, 0.21, 0.12), (0.1, 0.1, 0), "#606060")]


def firewood(c, k):
    return wood_pile(c, 1)[:3] + [base((1.2, 0.05, 0.6), "#5b3b22")]


def fishing_bucket(c, k):
    return bucket(c, 0) + [cyl(0.02, 1.8, (0.15, 0.8, 0), WOODC, (0, 0, -15))]


def flamingo(c, k):
    return [sph((0.3, 0.25, 0.45), (0, 0.75, 0), c), cyl(0.04, 0.35, (0, 1.0, 0.18), c, (20, 0, 0)), sph((0.12, 0.12, 0.14), (0, 1.2, 0.24), c),
            box((0.03, 0.09, 0.1), (0, 1.17, 0.33), DARK, (30, 0, 0)), cyl(0.02, 0.65, (0, 0.33, 0), DARK)]


def pizza(c, k):
    return [base((0.4, 0.05, 0.4), c), box((0.2, 0.005, 0.2), (0, 0.053, 0), "#c0392b")]


def plant(c, k):
    return [cyl(0.4, 0.4, (0, 0.2, 0), "#9a5030"), sph((0.7, 0.9, 0.7), (0, 0.8, 0), c), sph((0.4, 0.5, 0.4), (0.15, 1.2, 0), shade(c, 1.15))]


def table_plant(c, k):
    h = 0.15 + 0.03 * k
    return [cyl(0.15, h, (0, h / 2, 0), ["#9a5030", WHITE, "#3060a0"][k % 3]), sph((0.22 + 0.02 * k, 0.25 + 0.04 * k, 0.22 + 0.02 * k), (0, h + 0.1, 0), c)]


def sleeping_bag(c, k):
    return [base((0.8, 0.18, 2.0), c), cyl(0.35, 0.8, (0, 0.17, -0.9), shade(c, 0.8), (0, 0, 90)),
            box((0.05, 0.19, 1.6), (0.3, 0.09, 0.1), shade(c, 0.6))]


def step_ladder(c, k):
    parts = [box((0.5, 1.7, 0.05), (0, 0.82, -0.25), c, (-12, 0, 0), material=METAL), box((0.5, 1.7, 0.05), (0, 0.82, 0.25), shade(c, 0.8), (12, 0, 0))]
    for y in (0.4, 0.8, 1.2):
        parts.append(box((0.48, 0.04, 0.15), (0, y, 0.2 - y * 0.15), shade(c, 0.7)))
    return parts


def tv(c, k):
    if k == 0:  # a flat television on a foot
        return [base((0.5, 0.04, 0.25), DARK), base((0.06, 0.15, 0.06), DARK), box((1.1, 0.65, 0.06), (0, 0.5, 0), c), box((1.0, 0.56, 0.01), (0, 0.5, 0.031), "#203040")]
    if k == 1:  # a TV cabinet
        return [base((1.6, 0.6, 0.5), WOODC, material=WOOD), box((1.2, 0.7, 0.06), (0, 0.95, 0), c), box((1.1, 0.6, 0.01), (0, 0.95, 0.031), "#203040"),
                box((0.7, 0.4, 0.01), (0, 0.3, 0.252), shade(WOODC, 0.7))]
    # a jumbotron on two legs
    return [base((0.5, 6.0, 0.5), STEEL, -3.0), base((0.5, 6.0, 0.5), STEEL, 3.0), box((8.0, 4.5, 0.4), (0, 7.5, 0), c), box((7.6, 4.1, 0.02), (0, 7.5, 0.21), "#2a6ab0")]


def water_can(c, k):
    h = 0.5 + 0.1 * k
    return [base((0.35, h, 0.25), c), cyl(0.1, 0.08, (0.1, h + 0.04, 0), "#2050a0"), box((0.05, 0.06, 0.2), (-0.08, h + 0.03, 0), "#2050a0")]


def animal(name, c):
    quads = {
        "Bull": (1.0, DARK, "#f0e8d0", True, "#3a2a1a"),
        "Horse": (1.05, "#2a1a10", None, False, "#2a1a10"),
        "Cow": (0.95, "#222222", "#f0e8d0", True, "#222222"),
        "Sheep": (0.6, "#2a2a2a", None, False, "#2a2a2a"),
        "Goat": (0.6, "#5a4a3a", "#d8d0b8", True, "#5a4a3a"),
        "Pig": (0.55, "#e07a90", None, False, "#e07a90"),
    }
    if name in quads:
        s, legc, hornc, horns, tailc = quads[name]
        long_neck = name == "Horse"
        body_len = 1.6 * s if name != "Pig" else 1.3 * s
        leg = 0.8 * s if name not in ("Pig", "Sheep") else 0.45 * s
        parts = [sph((0.8 * s, 0.75 * s, body_len), (0, leg + 0.3 * s, 0), c)]
        for x in (-0.22 * s, 0.22 * s):
            for z in (-body_len * 0.33, body_len * 0.33):
                parts.append(base((0.13 * s, leg + 0.05, 0.13 * s), legc, x, z))
        hy = leg + (0.9 * s if long_neck else 0.45 * s)
        hz = body_len / 2 + 0.15 * s
        if long_neck:
            parts.append(box((0.25 * s, 0.7 * s, 0.3 * s), (0, leg + 0.65 * s, body_len / 2 - 0.05), c, (-30, 0, 0)))
        parts.append(sph((0.38 * s, 0.4 * s, 0.55 * s), (0, hy, hz), c))
        parts.append(box((0.05 * s, 0.35 * s, 0.05 * s), (0, leg + 0.15 * s, -body_len / 2), tailc, (20, 0, 0)))
        if horns:
            parts.append(cyl(0.06 * s, 0.25 * s, (-0.17 * s, hy + 0.2 * s, hz - 0.1 * s), hornc, (0, 0, 35)))
            parts.append(cyl(0.06 * s, 0.25 * s, (0.17 * s, hy + 0.2 * s, hz - 0.1 * s), hornc, (0, 0, -35)))
        if name == "Sheep":  # wool
            parts.append(sph((0.9 * s, 0.5 * s, body_len * 0.8), (0, leg + 0.55 * s, 0), "#faf6ea"))
        if name == "Pig":  # snout
            parts.append(cyl(0.18 * s, 0.08 * s, (0, hy - 0.03, hz + 0.28 * s), "#d06078", (90, 0, 0)))
        if name == "Cow":  # patches
            parts.append(sph((0.5 * s, 0.45 * s, 0.6 * s), (0.2 * s, leg + 0.45 * s, -0.2 * s), "#222222"))
        return parts
    birds = {"Rooster": (0.5, "#c0392b", "#e0a020", "#2a4a2a"), "Duck": (0.45, None, "#f0a020", "#2a6a3a"),
             "Chicken": (0.4, "#d03020", "#e0a020", None), "Chick": (0.2, None, "#f08020", None)}
    s, comb, beak, tail = birds[name]
    body_c = c
    parts = [sph((0.5 * s, 0.5 * s, 0.7 * s), (0, 0.55 * s, 0), body_c), sph((0.3 * s, 0.3 * s, 0.3 * s), (0, 0.95 * s, 0.3 * s), body_c),
             box((0.1 * s, 0.06 * s, 0.18 * s), (0, 0.92 * s, 0.5 * s), beak),
             base((0.05 * s, 0.35 * s, 0.05 * s), beak, -0.1 * s), base((0.05 * s, 0.35 * s, 0.05 * s), beak, 0.1 * s)]
    if comb:
        parts.append(box((0.04 * s, 0.14 * s, 0.16 * s), (0, 1.14 * s, 0.3 * s), comb))
    if tail:
        parts.append(box((0.06 * s, 0.35 * s, 0.25 * s), (0, 0.8 * s, -0.38 * s), tail, (-30, 0, 0)))
    if name == "Duck":
        parts[2] = box((0.16 * s, 0.05 * s, 0.22 * s), (0, 0.9 * s, 0.5 * s), beak)
        parts.append(sph((0.32 * s, 0.3 * s, 0.3 * s), (0, 0.95 * s, 0.3 * s + 0.001), "#2a6a3a"))
    return parts


def barrier(c, k):
    if k in (0, 1):  # plastic road barriers, red and white
        w = 1.5 + 0.5 * k
        return [base((w, 0.8, 0.4), c), box((w + 0.01, 0.15, 0.41), (0, 0.5, 0), WHITE), base((w + 0.1, 0.1, 0.55), shade(c, 0.7))]
    if k in (2, 3):  # striped A-frame barriers
        return [box((1.6 + 0.3 * (k - 2), 0.25, 0.05), (0, 0.85, 0), c), box((1.6 + 0.3 * (k - 2), 0.25, 0.05), (0, 0.5, 0), WHITE),
                box((0.06, 1.0, 0.06), (-0.7, 0.5, 0), STEEL, (15, 0, 0)), box((0.06, 1.0, 0.06), (0.7, 0.5, 0), STEEL, (-15, 0, 0))]
    if k == 4:  # a concrete barrier
        return [base((3.0, 0.3, 0.6), c, material=ROCK), box((3.0, 0.6, 0.25), (0, 0.6, 0), c, material=ROCK), box((3.0, 0.1, 0.35), (0, 0.95, 0), shade(c, 0.9))]
    # a metal crash barrier
    return [box((4.0, 0.3, 0.06), (0, 0.6, 0.05), c, material=METAL), base((0.1, 0.75, 0.1), STEEL, -1.8), base((0.1, 0.75, 0.1), STEEL, 0.0),
            base((0.1, 0.75, 0.1), STEEL, 1.8)]


def cone(c, k):
    return [base((0.4, 0.04, 0.4), c), cyl(0.28, 0.25, (0, 0.16, 0), c), cyl(0.2, 0.2, (0, 0.38, 0), WHITE), cyl(0.1, 0.22, (0, 0.59, 0), c)]


def ramp(c, k):
    if k == 0:
        return [box((3.0, 0.2, 5.0), (0, 0.7, 0), c, (-15, 0, 0), material=WOOD), base((3.0, 1.4, 0.3), shade(c, 0.7), 0, -2.4),
                base((0.2, 0.8, 2.5), shade(c, 0.7), -1.4, -1.2), base((0.2, 0.8, 2.5), shade(c, 0.7), 1.4, -1.2)]
    # the giant landing ramp
    return [box((8.0, 0.4, 24.0), (0, 3.0, 0), c, (14, 0, 0), material=METAL), base((8.0, 6.0, 0.6), shade(c, 0.7), 0, -11.7),
            base((0.5, 3.0, 0.5), STEEL, -3.5, 0), base((0.5, 3.0, 0.5), STEEL, 3.5, 0),
            box((8.2, 0.6, 0.4), (0, 6.3, -11.7), YELLOW)]


def sign(c, k):
    kinds = ["tent", "arrow", "warning", "damaged", "bio", "danger"]
    kind = kinds[k]
    if kind == "tent":  # an A-board
        return [box((0.7, 1.0, 0.04), (0, 0.48, 0.15), c, (-15, 0, 0)), box((0.7, 1.0, 0.04), (0, 0.48, -0.15), c, (15, 0, 0)),
                box((0.5, 0.3, 0.01), (0, 0.6, 0.19), WHITE, (-15, 0, 0))]
    if kind == "arrow":
        return [base((0.08, 1.6, 0.08), STEEL), box((1.2, 0.4, 0.03), (0, 1.6, 0.05), c), box((0.4, 0.4, 0.03), (0.6, 1.6, 0.05), c, (0, 0, 45))]
    angle = 12 if kind == "damaged" else 0
    face = {"warning": YELLOW, "damaged": YELLOW, "bio": "#f08020", "danger": "#d02020"}[kind]
    return [base((0.08, 2.0, 0.08), STEEL), box((0.75, 0.75, 0.03), (0, 1.9, 0.05), face, (0, 0, 45 + angle)),
            box((0.1, 0.35, 0.031), (0, 1.95, 0.06), DARK, (0, 0, angle)), box((0.1, 0.1, 0.031), (0, 1.7, 0.06), DARK)]


def police_tape(c, k):
    w = 3.0 + 1.0 * k
    return [base((0.06, 1.0, 0.06), STEEL, -w / 2), base((0.06, 1.0, 0.06), STEEL, w / 2), box((w, 0.08, 0.01), (0, 0.9, 0), YELLOW),
            base((0.3, 0.05, 0.3), DARK, -w / 2), base((0.3, 0.05, 0.3), DARK, w / 2)]


def tire_pile(c, k):
    parts = []
    n = 2 + k
    for i in range(n):
        parts.append(cyl(0.75, 0.25, (0.04 * (i % 2), 0.125 + 0.25 * i, 0), DARK if i % 2 == 0 else "#2a2a2e"))
    parts.append(cyl(0.35, 0.25 * n + 0.01, (0, 0.125 * n, 0), "#0a0a0a"))
    return parts


def traffic_light(c, k):
    return [base((0.15, 3.0, 0.15), DARK), box((0.35, 1.0, 0.3), (0, 3.4, 0.1), c), sph((0.2, 0.2, 0.05), (0, 3.72, 0.26), "#e02020"),
            sph((0.2, 0.2, 0.05), (0, 3.4, 0.26), "#f0b020"), sph((0.2, 0.2, 0.05), (0, 3.08, 0.26), "#20c040")]


def track(c, k):
    # Twelve track pieces: straights of three lengths, curves (turned halves), a crossing, a wide piece.
    length = [6, 12, 18, 6, 6, 6, 6, 6, 14, 6, 6, 10][k]
    width = 6 if k != 11 else 10
    turn = [0, 0, 0, 30, -30, 45, -45, 0, 0, 90, 15, 0][k]
    parts = [base((width, 0.1, length), "#3a3a3e", material=ROCK), box((0.2, 0.02, length * 0.9), (0, 0.11, 0), WHITE),
             base((0.3, 0.2, length), "#d02020", -width / 2 + 0.15), base((0.3, 0.2, length), WHITE, width / 2 - 0.15)]
    if turn:
        parts.append(box((width, 0.1, length), (0, 0.05, length / 2), "#3a3a3e", (0, turn, 0), material=ROCK))
    if k == 7:
        parts.append(base((length, 0.1, width), "#3a3a3e", material=ROCK))
    return parts


def strip(c, k):
    return [base((6.0, 0.03, 0.6 + 0.3 * k), WHITE), base((6.0, 0.031, 0.2), [DARK, "#d02020", YELLOW][k])]


def pole(c, k):
    return [base((0.12, 3.0, 0.12), c), box((1.0, 0.4, 0.05), (0.5, 2.8, 0), WHITE), box((0.5, 0.4, 0.051), (0.75, 2.8, 0), "#d02020"),
            base((0.5, 0.1, 0.5), DARK)]


def checker(c, k):
    if k == 0:  # the checker sign
        return [base((0.1, 2.5, 0.1), STEEL, -0.8), base((0.1, 2.5, 0.1), STEEL, 0.8), box((1.7, 0.8, 0.04), (0, 2.3, 0), WHITE),
                box((0.4, 0.4, 0.041), (-0.4, 2.5, 0), DARK), box((0.4, 0.4, 0.041), (0.4, 2.1, 0), DARK), box((0.4, 0.4, 0.041), (0.0, 2.1, 0), WHITE)]
    # the starting line: a gantry over a chequered strip
    return [base((10.0, 0.02, 1.0), WHITE), base((2.0, 0.021, 0.5), DARK, -3.0, -0.25), base((2.0, 0.021, 0.5), DARK, 1.0, 0.25),
            base((0.4, 5.0, 0.4), STEEL, -5.2), base((0.4, 5.0, 0.4), STEEL, 5.2), box((10.8, 1.0, 0.3), (0, 5.5, 0), "#d02020")]


def stadium_light(c, k):
    return [base((0.3, 10.0, 0.3), STEEL), box((2.4, 1.6, 0.3), (0, 10.6, 0.2), DARK), box((2.2, 1.4, 0.02), (0, 10.6, 0.36), "#fff8d0"),
            base((1.0, 0.3, 1.0), "#6a6a6a")]


def street_lamp(c, k):
    return [base((0.15, 4.5, 0.15), c), box((0.1, 0.1, 1.0), (0, 4.45, 0.45), c), box((0.4, 0.12, 0.5), (0, 4.38, 0.95), "#fff0b0"),
            base((0.35, 0.4, 0.35), shade(c, 0.7))]


def camera_(c, k):
    return [box((0.04, 1.5, 0.04), (0, 0.7, 0.25), DARK, (10, 0, 0)), box((0.04, 1.5, 0.04), (-0.22, 0.7, -0.12), DARK, (-5, 0, -10)),
            box((0.04, 1.5, 0.04), (0.22, 0.7, -0.12), DARK, (-5, 0, 10)), box((0.3, 0.3, 0.5), (0, 1.6, 0), c),
            cyl(0.2, 0.25, (0, 1.6, 0.35), DARK, (90, 0, 0))]


def metal_fence(c, k):
    return fence(c, 1, material=METAL)


def pipe(c, k):
    d = [0.3, 0.7, 1.3][k]
    length = [3.0, 4.0, 5.0][k]
    return [cyl(d, length, (0, d / 2, 0), c, (90, 0, 0), material=ROCK if k else METAL), cyl(d * 1.1, 0.1, (0, d / 2, length / 2 - 0.05), shade(c, 0.8), (90, 0, 0)),
            cyl(d * 0.75, length + 0.01, (0, d / 2, 0), "#2a2a2a", (90, 0, 0))]


def road_plate(c, k):
    s = 2.0 + 1.0 * k
    return [base((s, 0.05, s * 1.5), c, material=METAL), box((s - 0.2, 0.01, 0.05), (0, 0.055, -s / 2), shade(c, 0.7)),
            box((s - 0.2, 0.01, 0.05), (0, 0.055, s / 2), shade(c, 0.7))]


def fence_panel(c, k):
    parts = [box((3.5, 2.0, 0.04), (0, 1.1, 0), "#a0a8b0" if k == 0 else "#e08020"), base((0.6, 0.15, 0.3), "#3a3a3a", -1.75),
             base((0.6, 0.15, 0.3), "#3a3a3a", 1.75), box((3.5, 0.05, 0.06), (0, 2.1, 0), STEEL)]
    return parts


def beam_stack(c, k):
    # s_b6, s_bm3, s_bp, s_dot4, s_sb2, s_t3, s_t4, s_tr1 in the order of the build-site names below.
    return []


def construction(name, c):
    if name == "s_b6":  # a stack of six steel I-beams
        return [base((0.3, 0.3, 6.0), c, x, y=y, material=METAL) for x, y in ((-0.35, 0), (0.0, 0), (0.35, 0), (-0.17, 0.3), (0.17, 0.3), (0.0, 0.6))]
    if name == "s_bm3":  # a pallet of bricks
        return [base((1.2, 0.15, 1.0), WOODC, material=WOOD), base((1.1, 0.9, 0.9), "#a04a30", y=0.15, material=BRICK),
                box((1.12, 0.02, 0.92), (0, 0.6, 0), WHITE)]
    if name == "s_bp":  # a pile of sandbags
        return [sph((0.7, 0.25, 0.4), (x, y, 0), "#b8a070") for x, y in ((-0.7, 0.12), (0.0, 0.12), (0.7, 0.12), (-0.35, 0.36), (0.35, 0.36), (0.0, 0.6))]
    if name == "s_dot4":  # four site bollards in a row
        return [cyl(0.2, 0.9, (x, 0.45, 0), "#f07020") for x in (-1.5, -0.5, 0.5, 1.5)] + [box((3.2, 0.08, 0.02), (0, 0.75, 0), WHITE)]
    if name == "s_sb2":  # two trestles
        return [box((1.4, 0.1, 0.1), (x, 0.9, 0), c, material=WOOD) for x in (-0.9, 0.9)] + \
               [box((0.06, 0.95, 0.06), (x + dx, 0.45, 0), c, (0, 0, -dx * 30)) for x in (-0.9, 0.9) for dx in (-0.5, 0.5)]
    if name == "s_t3":  # a small site trailer
        return [base((2.4, 0.8, 1.4), c, y=0.4, material=METAL), cyl(0.6, 0.2, (-0.8, 0.3, 0.0), DARK, (0, 0, 90)),
                cyl(0.6, 0.2, (0.8, 0.3, 0.0), DARK, (0, 0, 90)), box((0.08, 0.08, 1.2), (0, 0.5, 1.3), DARK)]
    if name == "s_t4":  # a flatbed trailer
        return [base((2.4, 0.2, 6.0), c, y=0.6, material=METAL), cyl(0.8, 0.3, (-1.0, 0.4, -1.8), DARK, (0, 0, 90)),
                cyl(0.8, 0.3, (1.0, 0.4, -1.8), DARK, (0, 0, 90)), cyl(0.8, 0.3, (-1.0, 0.4, -0.8), DARK, (0, 0, 90)),
                cyl(0.8, 0.3, (1.0, 0.4, -0.8), DARK, (0, 0, 90)), box((0.1, 0.1, 1.0), (0, 0.7, 3.5), DARK)]
    if name == "s_tr1":  # a stack of timber boards
        return [base((1.2, 0.1, 4.0), "#c8a060", y=0.1 * i, material=WOOD) for i in range(5)] + [base((1.3, 0.1, 0.15), DARK, 0, 0)]
    if name == "s_tank1":  # a fuel tank on a skid
        return [cyl(1.2, 2.6, (0, 0.9, 0), "#d02020", (0, 0, 90)), base((2.4, 0.25, 1.0), DARK), box((0.8, 0.3, 0.01), (0, 0.9, 0.605), YELLOW),
                cyl(0.2, 0.25, (0.6, 1.55, 0), STEEL)]
    if name == "s_tanker3":  # a fuel tanker trailer
        return [cyl(2.2, 8.0, (0, 2.0, 0), "#d8d8d8", (90, 0, 0)), base((2.2, 0.3, 8.4), DARK, y=0.6), cyl(1.0, 0.5, (-0.9, 0.5, -2.6), DARK, (0, 0, 90)),
                cyl(1.0, 0.5, (0.9, 0.5, -2.6), DARK, (0, 0, 90)), box((2.21, 0.5, 3.0), (0, 2.0, 0), "#d02020"),
                box((0.02, 0.6, 0.6), (1.11, 2.0, 2.5), YELLOW)]
    raise KeyError(name)


def ruin(c, k):
    # Fifteen brick wall fragments: straight walls of three lengths, corners, arches, broken tops.
    kind = k % 5
    L = 3.0 + 0.5 * (k // 5)
    h = 2.5 + 0.3 * (k // 5)
    col = shade("#a04a30", 1.0 - 0.05 * (k // 5))
    if kind == 0:  # a wall
        return [base((L, h, 0.4), col, material=BRICK), base((L * 0.4, 0.5, 0.4), col, L * 0.3, y=h, material=BRICK)]
    if kind == 1:  # a corner
        return [base((L, h, 0.4), col, 0, -L / 2 + 0.2, material=BRICK), base((0.4, h * 0.8, L), col, -L / 2 + 0.2, 0, material=BRICK)]
    if kind == 2:  # an arch
        return [base((0.6, h, 0.4), col, -L / 2, material=BRICK), base((0.6, h, 0.4), col, L / 2, material=BRICK),
                box((L + 0.6, 0.6, 0.4), (0, h + 0.3, 0), col, material=BRICK)]
    if kind == 3:  # a broken wall, stepped
        return [base((L, h * 0.4, 0.4), col, material=BRICK), base((L * 0.6, h * 0.3, 0.4), col, -L * 0.2, y=h * 0.4, material=BRICK),
                base((L * 0.3, h * 0.3, 0.4), col, -L * 0.35, y=h * 0.7, material=BRICK)]
    # a wall with a window hole
    return [base((L, h * 0.35, 0.4), col, material=BRICK), base((L * 0.3, h * 0.65, 0.4), col, -L * 0.35, y=h * 0.35, material=BRICK),
            base((L * 0.3, h * 0.65, 0.4), col, L * 0.35, y=h * 0.35, material=BRICK), box((L, 0.4, 0.4), (0, h + 0.2, 0), col, material=BRICK)]


# ---------------------------------------------------------------------------------------------
# Which recipe each name takes, its description and mass (kg; 0 = static).

# name -> (recipe, description, mass). Where one recipe serves several names, the variant
# number counts up in catalogue order.
RULES = {}


def rule(names, recipe, description, mass):
    for n in names.split():
        RULES[n] = (recipe, description, mass)


rule("Couch", couch, "A two-seat upholstered couch", 60)
rule("Couch3", couch, "A three-seat upholstered couch", 80)
rule("Barrel Barrel2", fuel_barrel, "A steel fuel barrel with a hazard label; it explodes", 40)
rule("BathTub", bathtub, "A white enamel bathtub", 90)
rule("Mattress Mattress1", mattress, "A mattress", 20)
rule("MattressBed", bed, "A wooden bed with a mattress and pillow", 70)
rule("DeckChair DeckChair1 DeckChair2", deckchair, "A reclining wooden deck chair", 8)
rule("Boat", boat, "A wooden rowing boat", 120)
rule("Desk", desk, "A wooden office desk with drawers", 45)
rule("Fridge Fridge2 Fridge3", fridge, "A kitchen fridge", 80)
rule("VendingMachine2", vending, "A drinks vending machine", 250)
rule("ShippingContainer Container", container, "A steel shipping container", 2200)
rule("Dumpster2", dumpster, "A wheeled rubbish dumpster", 150)
rule("Oven", oven, "A kitchen oven with a hob", 60)
rule("Toilet", toilet, "A porcelain toilet", 30)
rule("Anvil Undead_Anvil", anvil, "A blacksmith's anvil on a wooden block", 120)
rule("Archway", arch, "A stone archway", 0)
rule("Bridge", bridge, "A wooden footbridge with railings", 0)
rule("Cage HangingCages", cage, "An iron cage", 80)
rule("Crops1 Crops2", crops, "A bed of field crops", 15)
rule("Fence Fence01", fence, "A wooden rail fence", 25)
rule("Fence_Stone", stone_fence, "A low dry-stone wall", 0)
rule("Firepit1 Firepit2", firepit, "A stone fire pit with a burning fire", 40)
rule("Gallows", gallows, "A wooden gallows on a platform", 0)
rule("Goblin1 Goblin2 Goblin3 Goblin4 Goblin5 Goblin6 Goblin7 Goblin8", goblin, "", 0)
rule("Human", human, "A human villager figure", 70)
rule("TrainingDummy", dummy, "A straw training dummy on a post", 20)
rule("StandingStone", standing_stone, "A tall standing stone", 0)
rule("WaterTrough", trough, "A wooden water trough", 40)
rule("Well", well, "A stone well with a roof and winch", 0)
rule("Wheel1 Wheel2", wheel, "A wooden cart wheel", 25)
rule("GrindStone", grindstone, "A grindstone on a wooden frame", 60)
rule("AxeStump", stump, "A chopping stump with an axe in it", 30)
rule("BatteringRam", ram, "A wheeled battering ram", 400)
rule("Cart_Food HouseWagon_01", cart, "", 150)
rule("Castle2 Castle3", castle, "", 0)
rule("Elven1 Elven2 Elven3 Elven4", elven, "An elven tower with a leafy crown", 0)
rule("Flag1 Flag2 Flag3 Flag4 Flag5 Flag6", flag, "A flag on a pole", 10)
rule("Graveyard", graveyard, "A row of gravestones and graves", 0)
rule("Guillotine", guillotine, "A wooden guillotine", 0)
rule("House Housel", house, "A small timber house", 0)
rule("House1 House2 House3 House4 House5 House6 House7 House8 House9 House10", house, "", 0)
rule("Mangonel Trebuchet Ballista_01", catapult, "", 300)
rule("SpikeFence SpikeFence1 SpikeFence2 SpikeSmall3", spike_fence, "A fence of sharpened stakes", 20)
rule("WoodPile", wood_pile, "A pile of logs", 80)
rule("Firewood", firewood, "A stack of firewood", 30)
rule("Undead_Chest Chest_01", chest, "A wooden treasure chest with metal bands", 25)
rule("Crate0 Crate_02", crate, "A wooden crate", 20)
rule("Bucket_01 Bucket_02", bucket, "A metal bucket", 2)
rule("Elven_Bench", elven_bench, "A carved elven bench", 30)
rule("AmmoBox1", ammo_box, "An olive military ammunition box; it explodes", 15)
rule("Backpack", backpack, "A hiking backpack", 5)
rule("Bag_TravelBag1 Bag_TravelBag2", travel_bag, "A duffel travel bag", 6)
rule("BBQ1 BBQ2", bbq, "", 25)
rule("BeerKeg", keg, "A steel beer keg", 60)
rule("BuildingDressing", building_dressing, "A pallet of boxes and supplies", 40)
rule("Campseat1 Campseat2", campseat, "A folding camp stool", 3)
rule("Chair1 Chair2 Chair3", chair, "A wooden chair", 20)
rule("CinderBlock", cinder_block, "A concrete cinder block", 15)
rule("FishingBucket", fishing_bucket, "A bucket with a fishing rod", 4)
rule("FoldoutChair FoldoutChair1", foldout, "A folding chair", 4)
rule("LawnFlamingo", flamingo, "A pink plastic lawn flamingo", 1)
rule("GasBottle1 GasBottle2", gas_bottle, "A gas bottle; it explodes", 30)
rule("PizzaBox", pizza, "A pizza box", 1)
rule("Plant", plant, "A potted plant", 10)
rule("RubbishBin", bin_, "A round rubbish bin", 10)
rule("Sleepingbag1 Sleepingbag2 Sleepingbag3 Sleepingbag4 Sleepingbag5 Sleepingbag6", sleeping_bag, "A sleeping bag", 2)
rule("StepLadder", step_ladder, "An aluminium step ladder", 6)
rule("TablePlant1 TablePlant2 TablePlant3 TablePlant4 TablePlant5 TablePlant6", table_plant, "A small table plant", 2)
rule("TV TV_Cabinet Jumbotron", tv, "", 20)
rule("WaterC1 WaterC2", water_can, "A plastic water container", 20)
rule("Arch Arch_Blue Arch_Black", race_arch, "A racing arch over the track", 0)
rule("Barrier3 Barrier6 Barier1 Barier2 Barrier_Concrete0 Barrier_Metal", barrier, "", 30)
rule("Cone1", cone, "A traffic cone", 2)
rule("Ramp Ramp_GiantLanding", ramp, "", 0)
rule("TentSign2 ArrowSign WarningSign WarningSign_Damaged BioSign DangerSignn", sign, "", 10)
rule("PoliceTape1 PoliceTape2", police_tape, "Police tape between two posts", 5)
rule("TirePile1 TirePile2 TirePile3", tire_pile, "A pile of tyres", 40)
rule("TrafficLight", traffic_light, "A traffic light", 0)
rule("Track1 Track2 Track3 Track4 Track5 Track6 Track7 Track8 Track9 Track10 Track11 Track12", track, "", 0)
rule("Strip_01 Strip_02 Strip_03", strip, "A painted track strip", 0)
rule("Pitstop_Pole", pole, "A pit-stop signal pole", 15)
rule("Sign_Checker StartingLine1", checker, "", 0)
rule("StadiumLights", stadium_light, "A stadium floodlight mast", 0)
rule("StreetLamp", street_lamp, "A street lamp", 0)
rule("Camera", camera_, "A television camera on a tripod", 15)
rule("Fencee", metal_fence, "A metal fence section", 25)
rule("s_pipe2 s_pipe7 s_pipe13", pipe, "", 0)
rule("s_road1 s_road4", road_plate, "", 0)
rule("s_fence_b1 s_fence_b2", fence_panel, "", 40)
rule("s_b6 s_bm3 s_bp s_dot4 s_sb2 s_t3 s_t4 s_tr1 s_tank1 s_tanker3", None, "", 0)
rule(" ".join("bricksInsPartes%d" % i for i in range(1, 16)), ruin, "", 0)
for a in ANIMALS:
    RULES[a] = (None, "", 0)

DESCRIPTIONS = {
    "Goblin1": "A goblin warrior figure", "Goblin2": "A goblin figure with a club", "Goblin3": "A goblin scout figure",
    "Goblin4": "A goblin brute figure with a club", "Goblin5": "A goblin chief figure", "Goblin6": "A goblin hut of a goblin camp",
    "Goblin7": "A goblin totem pole", "Goblin8": "A goblin watch post",
    "Cart_Food": "A two-wheeled food cart with produce", "HouseWagon_01": "A covered house wagon",
    "Castle2": "A castle gate house with two towers", "Castle3": "A round castle tower with a roof",
    "House": "A small timber house", "Housel": "A small timber house with a chimney",
    "Mangonel": "A mangonel siege engine", "Trebuchet": "A trebuchet with a counterweight", "Ballista_01": "A ballista on a stand",
    "BBQ1": "A kettle barbecue grill", "BBQ2": "A gas barbecue grill with a bottle",
    "TV": "A flat television", "TV_Cabinet": "A television on a wooden cabinet", "Jumbotron": "A giant video screen on legs",
    "Barrier3": "A red and white plastic road barrier", "Barrier6": "A long red and white plastic road barrier",
    "Barier1": "A striped A-frame barrier", "Barier2": "A wide striped A-frame barrier",
    "Barrier_Concrete0": "A concrete road barrier", "Barrier_Metal": "A metal crash barrier",
    "Ramp": "A wooden jump ramp", "Ramp_GiantLanding": "A giant steel landing ramp",
    "TentSign2": "An A-board sign", "ArrowSign": "An arrow sign on a post", "WarningSign": "A yellow warning sign",
    "WarningSign_Damaged": "A bent yellow warning sign", "BioSign": "An orange biohazard sign", "DangerSignn": "A red danger sign",
    "Sign_Checker": "A chequered finish sign", "StartingLine1": "A starting line with a gantry",
    "s_b6": "A stack of six steel I-beams", "s_bm3": "A pallet of bricks", "s_bp": "A pile of sandbags",
    "s_dot4": "Four orange site bollards with a tape", "s_fence_b1": "A wire mesh site fence panel on feet",
    "s_fence_b2": "An orange plastic site fence panel on feet", "s_pipe2": "A small steel pipe", "s_pipe7": "A concrete drain pipe",
    "s_pipe13": "A large concrete culvert pipe", "s_road1": "A steel road plate", "s_road4": "A large steel road plate",
    "s_sb2": "A pair of wooden trestles", "s_t3": "A small site trailer", "s_t4": "A flatbed trailer",
    "s_tr1": "A stack of timber boards", "s_tank1": "A red fuel tank on a skid; it explodes",
    "s_tanker3": "A fuel tanker trailer; it explodes",
    "Bull": "A bull with horns", "Horse": "A horse", "Cow": "A black and white cow", "Sheep": "A woolly sheep", "Goat": "A goat with horns",
    "Pig": "A pink pig", "Rooster": "A rooster with a red comb", "Duck": "A duck with a green head", "Chicken": "A hen",
    "Chick": "A little yellow chick",
}
MASSES = {"Goblin1": 50, "Goblin2": 50, "Goblin3": 45, "Goblin4": 60, "Goblin5": 55, "Goblin6": 0, "Goblin7": 0, "Goblin8": 0,
          "s_b6": 900, "s_bm3": 600, "s_bp": 150, "s_dot4": 20, "s_sb2": 20, "s_t3": 300, "s_t4": 1500, "s_tr1": 200,
          "s_tank1": 400, "s_tanker3": 3000,
          "Bull": 700, "Horse": 500, "Cow": 600, "Sheep": 60, "Goat": 50, "Pig": 100, "Rooster": 3, "Duck": 2, "Chicken": 2, "Chick": 0.5}
TRACK_WORDS = ["A straight track piece", "A long straight track piece", "A very long straight track piece", "A gentle right bend",
               "A gentle left bend", "A right bend", "A left bend", "A track crossing", "A long straight track piece with kerbs",
               "A right-angle bend", "A slight bend", "A wide straight track piece"]
HOUSE_WORDS = ["A cottage", "A two-storey brick house", "A stone cottage", "A two-storey timber house", "A wide brick bungalow",
               "A two-storey stone house", "A timber farmhouse", "A tall brick town house", "A stone house", "A two-storey timber town house"]
RUIN_WORDS = ["A ruined brick wall", "A ruined brick corner", "A ruined brick arch", "A broken brick wall", "A ruined brick wall with a window hole"]


def rotate(v, rot):
    # The game's Euler order: z first, then x, then y (degrees).
    import math
    x, y, z = v
    rz, rx, ry = (math.radians(a) for a in (rot[2], rot[0], rot[1]))
    x, y = x * math.cos(rz) - y * math.sin(rz), x * math.sin(rz) + y * math.cos(rz)
    y, z = y * math.cos(rx) - z * math.sin(rx), y * math.sin(rx) + z * math.cos(rx)
    x, z = x * math.cos(ry) + z * math.sin(ry), -x * math.sin(ry) + z * math.cos(ry)
    return x, y, z


def lowest_point(shapes):
    low = 1e9
    for p in shapes:
        h = [c / 2 for c in p["size"]]
        for i in range(8):
            corner = (h[0] if i & 1 else -h[0], h[1] if i & 2 else -h[1], h[2] if i & 4 else -h[2])
            low = min(low, p["position"][1] + rotate(corner, p["rotation"])[1])
    return low


def stand_on_ground(shapes):
    # Recipes place parts by eye; the table promises objects that stand on y = 0.
    low = lowest_point(shapes)
    if abs(low) > 0.001:
        for p in shapes:
            p["position"][1] = r(p["position"][1] - low)
    return shapes


def group_of(item_id):
    for lo, hi, g in GROUPS:
        if lo <= item_id <= hi:
            return g
    raise ValueError("object id %d is in no group" % item_id)


def build(catalogue):
    objects = [i for i in catalogue["items"] if i["type"] == "Object"]
    seen, entries, variants = set(), [], {}
    for item in objects:
        name = item["name"]
        if name in seen:
            continue
        seen.add(name)
        if name not in RULES:
            raise KeyError("no recipe for object " + name)
        recipe, description, mass = RULES[name]
        colour = item["icon"]["color"]
        key = recipe.__name__ if recipe else name
        k = variants.get(key, 0)
        variants[key] = k + 1
        if name in ANIMALS:
            shapes = animal(name, colour)
        elif recipe is None:
            shapes = construction(name, colour)
        elif recipe is house and name.startswith("House") and name[5:].isdigit():
            shapes = house(colour, int(name[5:]) - 1, material=None)
            description = HOUSE_WORDS[int(name[5:]) - 1]
        elif recipe is house:
            shapes = house(colour, k + 3)
        elif recipe is track:
            shapes = track(colour, int(name[5:]) - 1)
            description = TRACK_WORDS[int(name[5:]) - 1]
        elif recipe is ruin:
            idx = int(name[len("bricksInsPartes"):]) - 1
            shapes = ruin(colour, idx)
            description = RUIN_WORDS[idx % 5]
        else:
            shapes = recipe(colour, k)
        shapes = stand_on_ground(shapes)
        description = DESCRIPTIONS.get(name, description)
        mass = MASSES.get(name, mass)
        if not description:
            raise ValueError("no description for " + name)
        entry = {"name": name, "description": description, "group": group_of(item["id"]), "shapes": shapes, "mass": mass}
        if name in EXPLOSIVE:
            damage, radius = EXPLOSIVE[name]
            entry["explosive"] = {"damage": damage, "radius": radius, "chain_reaction": True}
        entry["animal"] = name in ANIMALS
        entries.append(entry)
    lists = {}
    for e in entries:
        key = json.dumps(e["shapes"], sort_keys=True)
        if key in lists:
            raise ValueError("%s and %s have the same shapes" % (lists[key], e["name"]))
        lists[key] = e["name"]
    return {"about": "Generated by src/tools/content/make_objects.py from assets/items/catalogue.json; edit the recipes there.",
            "objects": entries}


def render(table):
    # One object per block and one shape per line, so that a change to a recipe reads as a small diff.
    def one(v):
        return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    lines = ['{', ' "about": %s,' % one(table["about"]), ' "objects": [']
    for i, e in enumerate(table["objects"]):
        fields = ['  "%s": %s' % (k, one(v)) for k, v in e.items() if k != "shapes"]
        shapes = ',\n'.join('   ' + one(s) for s in e["shapes"])
        fields.insert(3, '  "shapes": [\n%s\n  ]' % shapes)
        lines.append(' {\n' + ',\n'.join(fields) + '\n }' + (',' if i + 1 < len(table["objects"]) else ''))
    lines += [' ]', '}']
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("-o", "--output", default=str(ROOT / "assets" / "objects.json"))
    ap.add_argument("--catalogue", default=str(ROOT / "assets" / "items" / "catalogue.json"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    text = render(build(json.loads(pathlib.Path(args.catalogue).read_text(encoding="utf-8"))))
    out = pathlib.Path(args.output)
    if args.check:
        if not out.exists() or out.read_text(encoding="utf-8") != text:
            print("%s is out of date; run %s" % (out, pathlib.Path(__file__).name), file=sys.stderr)
            return 1
        return 0
    out.write_text(text, encoding="utf-8")
    print("wrote %s (%d objects)" % (out, len(json.loads(text)["objects"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
