#!/usr/bin/env python3
"""Builds assets/items/catalogue.json from the game's design notes.

The item catalogue is described in prose and tables in the design notes (a markdown document,
section "Item catalogue"). This script reads that section, checks that every id run is
complete, adds an icon recipe (pictogram shape, colour and a short label) to every entry and
writes the table the game loads. Running it again on the same notes gives the same bytes.

    python3 src/tools/content/make_item_catalogue.py NOTES.md [-o assets/items/catalogue.json]
    python3 src/tools/content/make_item_catalogue.py NOTES.md --check   # exit 1 if out of date

The icon rules below are ours: they pick one of the pictograms of assets/items/pictograms.json
by the item's name, a colour for it, and the label that tells variants of one shape apart.
"""

import argparse
import colorsys
import hashlib
import json
import pathlib
import re
import sys

TYPES = ["Weapon", "Block", "Mechanism", "Other", "Vehicle", "Food", "Object"]
EXPECTED_COUNTS = {"Other": 1, "Weapon": 9, "Food": 1, "Vehicle": 28, "Mechanism": 2, "Block": 109, "Object": 238}


class NotesError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Reading the notes


def catalogue_section(text):
    lines = text.splitlines()
    start = next((i for i, l in enumerate(lines) if l.startswith("# ") and "Item catalogue" in l), None)
    if start is None:
        raise NotesError("no section titled 'Item catalogue'")
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("# ")), len(lines))
    section = lines[start:end]
    algo = next((i for i, l in enumerate(section) if l.startswith("**Algorithms**")), None)
    if algo is None:
        raise NotesError("the catalogue section has no Algorithms paragraph")
    stop = next((i for i in range(algo + 1, len(section)) if section[i].startswith("**")), len(section))
    return section[algo + 1:stop]


def numbered_steps(lines):
    """Splits the numbered list ("1. ...", "2. ...") into {number: [lines]}."""
    steps, current = {}, None
    for line in lines:
        m = re.match(r"^(\d+)\. (.*)$", line)
        if m:
            current = int(m.group(1))
            steps[current] = [m.group(2)]
        elif current is not None:
            steps[current].append(line)
    return steps


def parse_objects(lines):
    """Runs like '- 2300 to 2365: "A", "B"' and inline ids like '"Track9" with id 2618'."""
    token = re.compile(r'(\d+) to (\d+):|"([^"]+)" with id (\d+)|"([^"]+)"')
    entries = []
    for line in lines:
        if not line.strip().startswith("- "):
            continue
        next_id, last_id = None, None
        for m in token.finditer(line):
            if m.group(1):
                if next_id is not None and next_id != last_id + 1:
                    raise NotesError(f"run ending at {last_id} stopped at {next_id - 1}")
                next_id, last_id = int(m.group(1)), int(m.group(2))
            elif m.group(3):
                entries.append({"id": int(m.group(4)), "name": m.group(3)})
            else:
                if next_id is None or next_id > last_id:
                    raise NotesError(f'"{m.group(5)}" lies outside its id run')
                entries.append({"id": next_id, "name": m.group(5)})
                next_id += 1
        if next_id is not None and next_id != last_id + 1:
            raise NotesError(f"run ending at {last_id} stopped at {next_id - 1}")
    return entries


def parse_catalogue(text):
    steps = numbered_steps(catalogue_section(text))
    items = []

    m = re.search(r'Id (\d+): "([^"]+)", type `Other`', steps[1][0])
    if not m:
        raise NotesError("step 1 does not name the Other entry")
    items.append({"id": int(m.group(1)), "name": m.group(2), "type": "Other"})

    row = re.compile(r'^\| (\d+) \| "([^"]+)" \| (\d+) \| (yes|no) \| (\d+) \| (\d+) \|$')
    for line in steps[2]:
        r = row.match(line)
        if r:
            items.append({"id": int(r.group(1)), "name": r.group(2), "type": "Weapon", "weapon": int(r.group(3)),
                          "shot": 1 if r.group(4) == "yes" else 0, "clip": int(r.group(5)), "ammo": int(r.group(6))})

    m = re.search(r'Id (\d+): "([^"]+)", type `Food`, `health_add` (\d+)', steps[3][0])
    if not m:
        raise NotesError("step 3 does not name the Food entry")
    items.append({"id": int(m.group(1)), "name": m.group(2), "type": "Food", "health": int(m.group(3))})

    body = " ".join(steps[4]).split(":", 1)[1]
    body = body.split(". ", 1)[0]  # the remark after the list repeats two names
    for i, n in re.findall(r'(\d+) "([^"]+)"', body):
        items.append({"id": int(i), "name": n, "type": "Vehicle"})

    row = re.compile(r'^\| (\d+) \| "([^"]+)" \| `(\w+)` \((\d+)\) \| (\d+) \| (\d+) \|$')
    for line in steps[5]:
        r = row.match(line)
        if r:
            items.append({"id": int(r.group(1)), "name": r.group(2), "type": "Mechanism", "block_type": r.group(3),
                          "hand": int(r.group(5)), "texture": int(r.group(6))})

    for i, n, t in re.findall(r'(\d+) "([^"]+)" (\d+)', " ".join(steps[6])):
        items.append({"id": int(i), "name": n, "type": "Block", "texture": int(t)})

    for e in parse_objects(steps[7]):
        items.append({"id": e["id"], "name": e["name"], "type": "Object"})
    return items


def check(items):
    counts = {t: 0 for t in TYPES}
    for it in items:
        counts[it["type"]] += 1
    for t, n in EXPECTED_COUNTS.items():
        if counts[t] != n:
            raise NotesError(f"{counts[t]} entries of type {t}, expected {n}")
    textures = sorted(it["texture"] for it in items if it["type"] == "Block")
    if textures != list(range(109)):
        raise NotesError("block materials are not 0..108, each once")


# ---------------------------------------------------------------------------------------------
# Icon recipes

# (name pattern, pictogram, colour or None for the pictogram's default). First match wins.
SHAPE_RULES = [
    (r"^VehicleCar", "car", None),
    (r"^Couch", "couch", "#8e4b32"),
    (r"^(Barrel|BeerKeg)", "barrel", "#8b5a2b"),
    (r"^BathTub", "bathtub", "#e9eef2"),
    (r"^MattressBed", "bed", "#6d8fc7"),
    (r"^Mattress", "mattress", "#e0d6c0"),
    (r"^Sleepingbag", "sleepingbag", "#3f7fbf"),
    (r"^(DeckChair|Chair|Campseat|FoldoutChair)", "chair", "#a0522d"),
    (r"Bench", "bench", "#9c7a4b"),
    (r"^Boat", "boat", "#b5651d"),
    (r"^Desk", "desk", "#8b6b4a"),
    (r"^Fridge", "fridge", "#e8e8e8"),
    (r"^VendingMachine", "vending", "#c0392b"),
    (r"^ShippingContainer", "container", "#d35400"),
    (r"^Container", "container", "#2e7d32"),
    (r"^(Dumpster|RubbishBin)", "bin", "#3c6e47"),
    (r"^Oven", "oven", "#d0d0d0"),
    (r"^BBQ", "grill", "#333333"),
    (r"^Toilet", "toilet", "#f4f4f4"),
    (r"Anvil", "anvil", "#4a4f57"),
    (r"^(Archway|Arch)", "arch", "#9e9e9e"),
    (r"^Bridge", "bridge", "#8b6b4a"),
    (r"Cage", "cage", "#5d5d5d"),
    (r"^Crops", "crops", "#d4b13a"),
    (r"^Spike", "spikes", "#7b5a3a"),
    (r"^Fence_Stone", "fence", "#8f8f8f"),
    (r"^(Fence|s_fence)", "fence", "#a0703c"),
    (r"^Firepit", "fire", "#ff7a1a"),
    (r"^Gallows", "gallows", "#6b4a2b"),
    (r"^Guillotine", "guillotine", "#6b4a2b"),
    (r"^Goblin", "goblin", "#5f9e3a"),
    (r"^(Human|TrainingDummy)", "person", "#d9a066"),
    (r"^StandingStone", "standingstone", "#8a8a80"),
    (r"^(GrindStone|Wheel)", "wheel", "#8b6b4a"),
    (r"^WaterTrough", "trough", "#7b5a3a"),
    (r"^Well", "well", "#8f8f8f"),
    (r"^AxeStump", "stump", "#8b5a2b"),
    (r"^(WoodPile|Firewood)", "logs", "#9b6b3b"),
    (r"^BatteringRam", "ram", "#7b5a3a"),
    (r"^(Cart_Food|HouseWagon)", "cart", "#a0703c"),
    (r"^Castle", "castle", "#a0a0a0"),
    (r"^Elven\d", "tower", "#c7d9b0"),
    (r"^Flag", "flag", None),
    (r"^Graveyard", "grave", "#9e9e9e"),
    (r"^(House|Housel)", "house", None),
    (r"^(Mangonel|Trebuchet|Ballista)", "catapult", "#8b5a2b"),
    (r"Chest", "chest", "#a0703c"),
    (r"^PizzaBox", "pizza", "#d9a45b"),
    (r"^(Crate|AmmoBox|BuildingDressing)", "crate", "#b08a4f"),
    (r"Bucket", "bucket", "#8f9aa3"),
    (r"^(Backpack|Bag_)", "bag", "#6b7d3a"),
    (r"^CinderBlock", "cinderblock", "#9a9a9a"),
    (r"^bricksInsPartes", "bricks", "#b5533c"),
    (r"^LawnFlamingo", "bird", "#ff77aa"),
    (r"^(GasBottle|WaterC)", "bottle", None),
    (r"Plant", "plant", "#3f9e3a"),
    (r"^StepLadder", "stepladder", "#c0c0c0"),
    (r"^(TV_Cabinet|TV|Jumbotron)", "tv", "#2b2b2b"),
    (r"^(Bull|Horse|Cow|Sheep|Goat|Pig)$", "animal", None),
    (r"^(Rooster|Duck|Chicken|Chick)$", "bird", None),
    (r"^PoliceTape", "tape", "#ffd400"),
    (r"^(Barrier|Barier)", "barrier", None),
    (r"^Cone", "cone", "#ff6a00"),
    (r"^Ramp", "ramp", "#b0b0b0"),
    (r"^(TentSign|ArrowSign)", "signboard", "#1e88e5"),
    (r"^WarningSign_Damaged", "warningbroken", "#ffc400"),
    (r"^(WarningSign|BioSign|DangerSign)", "warning", "#ffc400"),
    (r"^TirePile", "tires", "#2b2b2b"),
    (r"^TrafficLight", "trafficlight", "#333333"),
    (r"^(Track|Strip_|s_road)", "road", "#555555"),
    (r"^(Sign_Checker|StartingLine)", "checkerflag", "#ffffff"),
    (r"^(Pitstop_Pole|StadiumLights|StreetLamp)", "lamp", "#607080"),
    (r"^Camera", "camera", "#333333"),
    (r"^s_pipe", "pipe", "#8a9aa6"),
    (r"^s_tank", "tank", "#c0c8cc"),
    (r"^s_", "girder", "#c8783c"),
]

# Colours for names whose look is known from the name itself.
NAME_COLOURS = {
    "Bull": "#5a3a22", "Horse": "#8b5a2b", "Cow": "#f2f2f2", "Sheep": "#ece6d6", "Goat": "#a8a29a", "Pig": "#f4a6b8",
    "Rooster": "#c0392b", "Duck": "#f2f2f2", "Chicken": "#f5f0e1", "Chick": "#ffd84a",
    "Arch_Blue": "#1e63c8", "Arch_Black": "#262626", "Barrier_Concrete0": "#b4b4ac", "Barrier_Metal": "#9aa4ad",
    "GasBottle1": "#c0392b", "GasBottle2": "#2e7dd1", "WaterC1": "#4fc3f7", "WaterC2": "#81d4fa",
    "Fridge2": "#cfd8dc", "Fridge3": "#ef5350", "Castle3": "#8a8070", "Undead_Chest": "#5b4a6b", "Undead_Anvil": "#3a3344",
    "BioSign": "#ffdd00", "WarningSign_Damaged": "#c9a227", "DangerSignn": "#e53935", "TV_Cabinet": "#6b4a2b",
    "Jumbotron": "#1f2a44", "Crate_02": "#8d6e4a", "Chest_01": "#b07a3c",
}

WEAPON_ICONS = {
    "PickAxe": ("pickaxe", "#8b8b8b", ""), "Sword": ("sword", "#c8d0d8", ""), "SCAR1": ("rifle", "#b89b6a", "SCAR"),
    "AK47": ("rifle", "#8b5a2b", "AK47"), "REVOLVER": ("revolver", "#9aa0a6", ""), "SNIPER": ("sniper", "#4d5b3a", ""),
    "RPG": ("rpg", "#5b6b3a", "RPG"), "GRENADE": ("grenade", "#4f6b2f", ""), "GravityGun": ("gravitygun", "#ff8c1a", ""),
}

VEHICLE_SERIES = {3: "car", 4: "sportscar", 5: "truck", 6: "jeep", 7: "van"}


def name_hash(name):
    return int.from_bytes(hashlib.md5(name.encode()).digest()[:4], "little")


def jitter(colour, name, amount=0.08):
    """The same colour nudged in hue and value by the name, so variants of one shape differ."""
    r, g, b = (int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
    h, s, v = colorsys.rgb_to_hsv(r, g, b)
    k = name_hash(name)
    h = (h + ((k & 0xff) / 255 - 0.5) * amount) % 1.0
    v = min(1.0, max(0.12, v + (((k >> 8) & 0xff) / 255 - 0.5) * amount * 2))
    if s > 0.05:
        s = min(1.0, max(0.0, s + (((k >> 16) & 0xff) / 255 - 0.5) * amount * 2))
    r, g, b = colorsys.hsv_to_rgb(h, s, v)
    return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))


def hashed_colour(name):
    k = name_hash(name)
    r, g, b = colorsys.hsv_to_rgb((k & 0xffff) / 65536, 0.55 + ((k >> 16) & 0xff) / 255 * 0.35, 0.75)
    return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))


# Labels for names whose pictogram and digits alone would not tell them apart.
NAME_LABELS = {"Ramp_GiantLanding": "XL", "Housel": "L", "BioSign": "BIO"}


def label_for(name, shape=None):
    if name in NAME_LABELS:
        return NAME_LABELS[name]
    if name.startswith("s_") and shape == "girder":
        return re.sub(r"[^A-Za-z0-9]", "", name[2:]).upper()[:5]
    m = re.search(r"(\d+)$", name)
    return str(int(m.group(1))) if m else ""


def icon_for(item):
    name, kind = item["name"], item["type"]
    if kind == "Block":
        return None  # drawn from the block's material
    if kind == "Other":
        return {"shape": "menu", "color": "#f0f0f0", "label": ""}
    if kind == "Food":
        return {"shape": "apple", "color": "#d62828", "label": ""}
    if kind == "Mechanism":
        return {"shape": "door" if item["block_type"] == "Door" else "sign", "color": "#a0703c", "label": ""}
    if kind == "Weapon":
        shape, colour, label = WEAPON_ICONS.get(name, ("crate", "#888888", name[:4].upper()))
        return {"shape": shape, "color": colour, "label": label}
    if kind == "Vehicle":
        shape = VEHICLE_SERIES.get(item["id"] // 100, "car")
        return {"shape": shape, "color": hashed_colour(name), "label": label_for(name[len("VehicleCar"):])}
    for pattern, shape, colour in SHAPE_RULES:
        if re.search(pattern, name):
            break
    else:
        shape, colour = "crate", "#888888"
    if name in NAME_COLOURS:
        colour = NAME_COLOURS[name]
    elif colour is None:
        colour = hashed_colour(name)
    else:
        colour = jitter(colour, name)
    return {"shape": shape, "color": colour, "label": label_for(name, shape)}


# ---------------------------------------------------------------------------------------------
# Output


def entry_json(item):
    keys = ["id", "name", "type", "weapon", "shot", "clip", "ammo", "health", "block_type", "hand", "texture", "icon"]
    ordered = {k: item[k] for k in keys if k in item and item[k] is not None}
    return json.dumps(ordered, separators=(", ", ": "))


def render(items):
    lines = ",\n".join("    " + entry_json(it) for it in items)
    return (
        "{\n"
        '  "about": "The item catalogue in hotbar and creative-menu order. Written by '
        'src/tools/content/make_item_catalogue.py; icons name pictograms of pictograms.json.",\n'
        '  "items": [\n' + lines + "\n  ]\n}\n"
    )


def main():
    root = pathlib.Path(__file__).resolve().parents[3]
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("notes", type=pathlib.Path, help="the design notes (markdown) holding the catalogue section")
    ap.add_argument("-o", "--out", type=pathlib.Path, default=root / "assets/items/catalogue.json")
    ap.add_argument("--check", action="store_true", help="compare with the existing file instead of writing")
    args = ap.parse_args()
    try:
        items = parse_catalogue(args.notes.read_text(encoding="utf-8"))
        check(items)
    except (OSError, NotesError, KeyError, IndexError) as e:
        print(f"make_item_catalogue: {e}", file=sys.stderr)
        return 2
    icons = {}  # a name used twice is one resource, so it keeps the icon of its first entry
    for it in items:
        it["icon"] = icons.setdefault(it["name"], icon_for(it))
    text = render(items)
    if args.check:
        same = args.out.exists() and args.out.read_text(encoding="utf-8") == text
        print("up to date" if same else f"{args.out} differs")
        return 0 if same else 1
    args.out.write_text(text, encoding="utf-8")
    print(f"wrote {len(items)} entries to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
