#!/usr/bin/env python3
"""Writes the level content: the level-building templates (legion rig, corridor pieces, props),
their meshes and materials, the ten level scenes and their records.

    python3 tools/level_generator.py [ASSET_FOLDER]
    python3 tools/level_generator.py --summary     (prints the catalogue table of docs/level-design.md)

The recipes are below: one table of looks (colours and fog), one of props, and one recipe per
level. Change a recipe and run it again rather than editing the written files; a scene written
here is still ordinary content, and a level made by hand from the same templates is just as good
(docs/levels.md).
"""
import json
import os
import sys

ASSETS = sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].startswith("--") else os.path.join(os.path.dirname(__file__), "..", "assets")


# ------------------------------------------------------------------------------------- writing

def is_flat(value):
    if isinstance(value, list):
        return all(not isinstance(e, (list, dict)) for e in value)
    return not isinstance(value, dict)


def fits_on_a_line(value):
    if is_flat(value):
        return True
    if isinstance(value, list):
        return all(isinstance(e, dict) and fits_on_a_line(e) for e in value) and len(compact(value)) <= 110
    for v in value.values():
        if not is_flat(v) and not (isinstance(v, dict) and fits_on_a_line(v)):
            return False
    return len(compact(value)) <= 110


def number(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, float):
        text = f"{v:.3f}".rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text
    return json.dumps(v)


def compact(value):
    if isinstance(value, dict):
        return "{ " + ", ".join(f"{json.dumps(k)}: {compact(v)}" for k, v in value.items()) + " }"
    if isinstance(value, list):
        return "[" + ", ".join(compact(e) for e in value) + "]"
    return number(value)


def pretty(value, indent=0):
    if fits_on_a_line(value):
        return compact(value)
    pad = "  " * (indent + 1)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + pretty(e, indent + 1) for e in value) + "\n" + "  " * indent + "]"
    items = [f"{pad}{json.dumps(k)}: {pretty(v, indent + 1)}" for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + "  " * indent + "}"


written = []


def write(path, value):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(pretty(value) + "\n")
    written.append(path)


def ref(id_):
    return {"ref": id_}


def rgba(c):
    return [c[0], c[1], c[2], 1]


# --------------------------------------------------------------------------------------- looks

# Each look: the open land beside the corridor, the corridor's floor, its walls, the tint of its
# stones and of its foliage, and the fog. The legion is red and gold, the enemy army navy, archers
# green and hostages grey-brown on a pale ring, so no floor is red, navy or a strong green.
LOOKS = {
    "meadow":   dict(land=(0.56, 0.72, 0.40), floor=(0.80, 0.72, 0.52), wall=(0.66, 0.63, 0.58),
                     stone=(0.70, 0.68, 0.64), leaf=(0.36, 0.58, 0.26), fog=(0.74, 0.85, 0.95), fogStart=30, fogEnd=95),
    "forest":   dict(land=(0.30, 0.44, 0.25), floor=(0.55, 0.45, 0.32), wall=(0.45, 0.31, 0.18),
                     stone=(0.55, 0.55, 0.52), leaf=(0.18, 0.36, 0.20), fog=(0.58, 0.70, 0.62), fogStart=22, fogEnd=75),
    "desert":   dict(land=(0.90, 0.78, 0.54), floor=(0.80, 0.64, 0.42), wall=(0.78, 0.55, 0.36),
                     stone=(0.76, 0.62, 0.46), leaf=(0.46, 0.56, 0.30), fog=(0.96, 0.87, 0.70), fogStart=35, fogEnd=110),
    "coast":    dict(land=(0.86, 0.82, 0.66), floor=(0.70, 0.67, 0.58), wall=(0.90, 0.88, 0.82),
                     stone=(0.84, 0.82, 0.76), leaf=(0.38, 0.56, 0.36), fog=(0.70, 0.84, 0.92), fogStart=30, fogEnd=100),
    "autumn":   dict(land=(0.68, 0.52, 0.26), floor=(0.58, 0.46, 0.34), wall=(0.52, 0.47, 0.42),
                     stone=(0.60, 0.56, 0.50), leaf=(0.86, 0.46, 0.14), fog=(0.90, 0.77, 0.58), fogStart=28, fogEnd=90),
    "marsh":    dict(land=(0.38, 0.42, 0.30), floor=(0.50, 0.45, 0.34), wall=(0.34, 0.30, 0.22),
                     stone=(0.46, 0.46, 0.40), leaf=(0.42, 0.46, 0.24), fog=(0.58, 0.63, 0.54), fogStart=24, fogEnd=80),
    "dusk":     dict(land=(0.40, 0.34, 0.42), floor=(0.60, 0.48, 0.42), wall=(0.46, 0.38, 0.40),
                     stone=(0.52, 0.46, 0.50), leaf=(0.30, 0.34, 0.30), fog=(0.88, 0.56, 0.44), fogStart=24, fogEnd=80),
    "snow":     dict(land=(0.93, 0.95, 0.98), floor=(0.74, 0.76, 0.82), wall=(0.58, 0.63, 0.71),
                     stone=(0.62, 0.66, 0.72), leaf=(0.22, 0.38, 0.30), fog=(0.86, 0.90, 0.96), fogStart=32, fogEnd=100),
    "mountain": dict(land=(0.52, 0.52, 0.50), floor=(0.66, 0.61, 0.52), wall=(0.44, 0.43, 0.43),
                     stone=(0.58, 0.57, 0.56), leaf=(0.24, 0.40, 0.28), fog=(0.72, 0.76, 0.82), fogStart=26, fogEnd=85),
    "ember":    dict(land=(0.24, 0.20, 0.19), floor=(0.48, 0.39, 0.32), wall=(0.30, 0.24, 0.23),
                     stone=(0.36, 0.32, 0.31), leaf=(0.30, 0.26, 0.20), fog=(0.50, 0.26, 0.18), fogStart=22, fogEnd=78),
}


def look_materials():
    for name, look in LOOKS.items():
        for part in ("land", "floor", "wall", "stone", "leaf"):
            write(f"materials/level_{name}_{part}.material.json",
                  {"name": f"Level {name.title()} {part.title()}", "colors": {"_Color": rgba(look[part])}})


def material_path(look, part):
    return f"materials/level_{look}_{part}.material.json"


# -------------------------------------------------------------------------------------- meshes

def part(shape, size, offset=(0, 0, 0), color=(1, 1, 1), rotation=None, segments=None):
    p = {"shape": shape}
    if any(offset):
        p["offset"] = list(offset)
    if rotation:
        p["rotation"] = list(rotation)
    p["size"] = list(size)
    p["color"] = rgba(color)
    if segments:
        p["segments"] = segments
    return p


WHITE = (1, 1, 1)
WOOD = (0.50, 0.34, 0.20)
DARK_WOOD = (0.34, 0.23, 0.14)
CLOTH = (0.92, 0.88, 0.78)
IRON = (0.30, 0.30, 0.32)
FLAME = (1.00, 0.58, 0.12)
FLAME_CORE = (1.00, 0.86, 0.36)
RING = (0.72, 0.96, 1.00)

# Props whose colour comes from the look ("stone", "leaf") are drawn white in the mesh and tinted
# by the look's material; the others carry their colours and use their own material.
PROPS = {
    "rock": dict(tint="stone", parts=[
        part("Sphere", (2.2, 1.3, 1.8), (0, 0.45, 0), WHITE, (8, 20, 0), 7),
        part("Sphere", (1.2, 0.9, 1.1), (0.9, 0.3, 0.5), (0.88, 0.88, 0.88), (0, 50, 12), 6),
        part("Box", (0.8, 0.6, 0.7), (-0.8, 0.2, -0.4), (0.8, 0.8, 0.8), (10, 30, 20))]),
    "boulder": dict(tint="stone", parts=[
        part("Sphere", (4.0, 3.0, 3.6), (0, 1.1, 0), WHITE, (0, 15, 6), 8),
        part("Sphere", (2.4, 2.0, 2.2), (1.6, 0.7, -1.0), (0.86, 0.86, 0.86), (12, 40, 0), 7),
        part("Box", (1.4, 1.2, 1.2), (-1.7, 0.4, 0.8), (0.78, 0.78, 0.78), (15, 25, 10))]),
    "column": dict(tint="stone", parts=[
        part("Box", (1.3, 0.35, 1.3), (0, 0.175, 0), (0.85, 0.85, 0.85)),
        part("Cylinder", (0.8, 4.2, 0.8), (0, 2.45, 0), WHITE, segments=10),
        part("Box", (1.3, 0.35, 1.3), (0, 4.72, 0), (0.9, 0.9, 0.9))]),
    "column_broken": dict(tint="stone", parts=[
        part("Box", (1.3, 0.35, 1.3), (0, 0.175, 0), (0.85, 0.85, 0.85)),
        part("Cylinder", (0.8, 1.8, 0.8), (0, 1.25, 0), WHITE, segments=10),
        part("Cylinder", (0.8, 1.6, 0.8), (1.2, 0.4, 0.3), (0.9, 0.9, 0.9), (0, 30, 88), 10)]),
    "tree_pine": dict(tint="leaf", parts=[
        part("Cylinder", (0.35, 1.6, 0.35), (0, 0.8, 0), DARK_WOOD, segments=6),
        part("Cone", (2.6, 2.4, 2.6), (0, 2.2, 0), (0.85, 0.85, 0.85), segments=8),
        part("Cone", (2.0, 2.0, 2.0), (0, 3.3, 0), WHITE, segments=8),
        part("Cone", (1.3, 1.6, 1.3), (0, 4.3, 0), (1.0, 1.0, 1.0), segments=8)]),
    "tree_snow": dict(tint=None, parts=[
        part("Cylinder", (0.35, 1.6, 0.35), (0, 0.8, 0), DARK_WOOD, segments=6),
        part("Cone", (2.6, 2.4, 2.6), (0, 2.2, 0), (0.18, 0.32, 0.25), segments=8),
        part("Cone", (1.9, 0.7, 1.9), (0, 2.95, 0), (0.95, 0.97, 1.0), segments=8),
        part("Cone", (2.0, 2.0, 2.0), (0, 3.3, 0), (0.22, 0.38, 0.30), segments=8),
        part("Cone", (1.2, 0.8, 1.2), (0, 4.25, 0), (0.95, 0.97, 1.0), segments=8)]),
    "tree_round": dict(tint="leaf", parts=[
        part("Cylinder", (0.4, 2.0, 0.4), (0, 1.0, 0), WOOD, segments=6),
        part("Sphere", (2.6, 2.2, 2.6), (0, 2.9, 0), WHITE, segments=8),
        part("Sphere", (1.5, 1.3, 1.5), (0.8, 2.4, 0.5), (0.85, 0.85, 0.85), segments=7)]),
    "tree_dead": dict(tint=None, parts=[
        part("Cylinder", (0.35, 3.2, 0.35), (0, 1.6, 0), DARK_WOOD, segments=6),
        part("Cylinder", (0.18, 1.6, 0.18), (0.5, 2.6, 0), DARK_WOOD, (0, 0, -40), 5),
        part("Cylinder", (0.15, 1.3, 0.15), (-0.45, 2.2, 0.2), DARK_WOOD, (20, 0, 45), 5)]),
    "bush": dict(tint="leaf", parts=[
        part("Sphere", (1.4, 1.0, 1.3), (0, 0.4, 0), WHITE, segments=7),
        part("Sphere", (1.0, 0.8, 1.0), (0.7, 0.3, 0.3), (0.85, 0.85, 0.85), segments=6),
        part("Sphere", (0.9, 0.7, 0.9), (-0.6, 0.3, -0.2), (1.0, 1.0, 1.0), segments=6)]),
    "reeds": dict(tint="leaf", parts=[
        part("Cylinder", (0.08, 1.6, 0.08), (0, 0.8, 0), WHITE, segments=4),
        part("Cylinder", (0.08, 1.3, 0.08), (0.3, 0.65, 0.2), (0.9, 0.9, 0.9), (0, 0, 10), 4),
        part("Cylinder", (0.08, 1.8, 0.08), (-0.25, 0.9, -0.1), (1.0, 1.0, 1.0), (8, 0, -6), 4),
        part("Cylinder", (0.16, 0.4, 0.16), (0, 1.7, 0), DARK_WOOD, segments=5)]),
    "dune": dict(tint="stone", parts=[
        part("Sphere", (7, 1.6, 4), (0, 0.1, 0), WHITE, segments=10)]),
    "tent": dict(tint=None, parts=[
        part("Cone", (3.4, 2.8, 3.4), (0, 1.4, 0), CLOTH, segments=6),
        part("Cylinder", (0.1, 0.8, 0.1), (0, 3.0, 0), DARK_WOOD, segments=4),
        part("Box", (0.9, 1.2, 0.05), (0, 0.6, -1.42), (0.30, 0.22, 0.16))]),
    "banner": dict(tint=None, parts=[
        part("Cylinder", (0.12, 4.0, 0.12), (0, 2.0, 0), DARK_WOOD, segments=5),
        part("Box", (1.1, 1.6, 0.06), (0.6, 3.0, 0), (0.12, 0.16, 0.40)),
        part("Box", (1.1, 0.14, 0.08), (0.6, 3.85, 0), (0.80, 0.66, 0.28))]),
    "fence": dict(tint=None, parts=[
        part("Box", (0.16, 1.1, 0.16), (0, 0.55, -1.5), WOOD),
        part("Box", (0.16, 1.1, 0.16), (0, 0.55, 0), WOOD),
        part("Box", (0.16, 1.1, 0.16), (0, 0.55, 1.5), WOOD),
        part("Box", (0.08, 0.12, 3.3), (0, 0.85, 0), (0.58, 0.42, 0.26)),
        part("Box", (0.08, 0.12, 3.3), (0, 0.45, 0), (0.58, 0.42, 0.26))]),
    "palisade": dict(tint=None, parts=[
        part("Cylinder", (0.4, 2.4, 0.4), (0, 1.2, z), (0.45 + 0.05 * (i % 2), 0.31, 0.18), segments=6)
        for i, z in enumerate((-1.6, -0.8, 0.0, 0.8, 1.6))] + [
        part("Cone", (0.4, 0.4, 0.4), (0, 2.6, z), DARK_WOOD, segments=6) for z in (-1.6, -0.8, 0.0, 0.8, 1.6)]),
    "brazier": dict(tint=None, parts=[
        part("Cylinder", (0.14, 1.2, 0.14), (0, 0.6, 0), IRON, segments=5),
        part("Cylinder", (0.9, 0.35, 0.9), (0, 1.3, 0), IRON, segments=8),
        part("Cone", (0.7, 0.9, 0.7), (0, 1.9, 0), FLAME, segments=7),
        part("Cone", (0.35, 0.6, 0.35), (0, 2.0, 0), FLAME_CORE, segments=6)]),
    "crates": dict(tint=None, parts=[
        part("Box", (1.0, 1.0, 1.0), (0, 0.5, 0), (0.70, 0.52, 0.32)),
        part("Box", (0.9, 0.9, 0.9), (1.0, 0.45, 0.2), (0.62, 0.45, 0.28), (0, 20, 0)),
        part("Box", (0.8, 0.8, 0.8), (0.4, 1.4, 0.1), (0.74, 0.56, 0.36), (0, -15, 0))]),
    # The pale ring a hostage stands on, so that a waiting soldier reads apart from the legion.
    "hostage_ring": dict(tint=None, parts=[
        part("Cylinder", (1.7, 0.04, 1.7), (0, 0.02, 0), RING, segments=16),
        part("Cylinder", (1.3, 0.05, 1.3), (0, 0.03, 0), (0.46, 0.82, 0.92), segments=16),
        part("Cylinder", (0.06, 2.6, 0.06), (0.7, 1.3, 0.4), DARK_WOOD, segments=4),
        part("Box", (0.6, 0.4, 0.03), (1.0, 2.35, 0.4), RING)]),
    # The flank stand archers shoot from.
    "archer_stand": dict(tint=None, parts=[
        part("Box", (2.2, 0.3, 2.2), (0, 0.15, 0), (0.46, 0.33, 0.22)),
        part("Box", (0.12, 1.0, 2.2), (-1.05, 0.8, 0), (0.40, 0.28, 0.18)),
        part("Box", (2.2, 0.12, 0.12), (0, 1.2, -1.05), (0.40, 0.28, 0.18))]),
}

def spike_pit(width, depth):
    """A dark pit bristling with pale stakes, ringed with red-tipped posts: a kill zone."""
    parts = [part("Box", (width, 0.06, depth), (0, 0.03, 0), (0.16, 0.10, 0.08))]
    columns = max(2, int(width / 0.9))
    rows = max(2, int(depth / 0.9))
    for r in range(rows):
        for c in range(columns):
            x = (c - (columns - 1) / 2) * (width - 0.6) / max(1, columns - 1)
            z = (r - (rows - 1) / 2) * (depth - 0.6) / max(1, rows - 1) + (0.2 if c % 2 else -0.2)
            parts.append(part("Cone", (0.32, 0.9 + 0.25 * ((r + c) % 3), 0.32), (x, 0.5, z), (0.82, 0.80, 0.74), segments=5))
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("Cylinder", (0.18, 1.3, 0.18), (sx * width / 2, 0.65, sz * depth / 2), (0.40, 0.26, 0.16), segments=5))
            parts.append(part("Cone", (0.24, 0.35, 0.24), (sx * width / 2, 1.45, sz * depth / 2), (0.85, 0.16, 0.10), segments=5))
    return parts


PROPS["spike_pit"] = dict(tint=None, parts=spike_pit(4.0, 2.6))
PROPS["spike_pit_wide"] = dict(tint=None, parts=spike_pit(7.0, 2.6))
# A log lying across the corridor, charred and glowing; the root turns about x as it rolls.
PROPS["burning_log"] = dict(tint=None, parts=[
    part("Cylinder", (1.2, 3.6, 1.2), (0, 0, 0), (0.30, 0.18, 0.10), (0, 0, 90), 10),
    part("Cylinder", (1.25, 0.3, 1.25), (-1.2, 0, 0), (1.0, 0.45, 0.08), (0, 0, 90), 10),
    part("Cylinder", (1.25, 0.3, 1.25), (0.2, 0, 0), (1.0, 0.62, 0.12), (0, 0, 90), 10),
    part("Cylinder", (1.25, 0.3, 1.25), (1.3, 0, 0), (1.0, 0.45, 0.08), (0, 0, 90), 10),
    part("Cylinder", (0.9, 0.06, 0.9), (-1.82, 0, 0), (0.95, 0.78, 0.40), (0, 0, 90), 10),
    part("Cylinder", (0.9, 0.06, 0.9), (1.82, 0, 0), (0.95, 0.78, 0.40), (0, 0, 90), 10)])
PROPS["finish_line"] = dict(tint=None, parts=[
    part("Box", (1.0, 0.03, 1.2), ((i - 9.5), 0.015, 0), (0.95, 0.93, 0.86) if i % 2 else (0.86, 0.66, 0.22))
    for i in range(20)])
PROPS["flag"] = dict(tint=None, parts=[
    part("Cylinder", (0.16, 5.0, 0.16), (0, 2.5, 0), (0.80, 0.66, 0.28), segments=6),
    part("Sphere", (0.3, 0.3, 0.3), (0, 5.1, 0), (0.95, 0.80, 0.30), segments=6),
    # The cloth follows "bone" 1: a plain renderer colours it by material slot 1, the slot the
    # battle turns blue on victory.
    dict(part("Box", (1.8, 1.2, 0.06), (0.95, 4.3, 0), WHITE), bone=1)])

PROP_MATERIALS = {
    "tree_dead": (0.9, 0.9, 0.88), "tree_snow": (1, 1, 1), "tent": (1, 1, 1), "banner": (1, 1, 1), "fence": (1, 1, 1),
    "palisade": (1, 1, 1), "brazier": (1, 1, 1), "crates": (1, 1, 1), "hostage_ring": (1, 1, 1),
    "archer_stand": (1, 1, 1), "spike_pit": (1, 1, 1), "spike_pit_wide": (1, 1, 1), "burning_log": (1, 1, 1),
    "finish_line": (1, 1, 1), "flag": (1, 1, 1),
}


# Looks of the hazards' and the battle's parts: their templates are written by hazards() and
# battle(), so no plain prop template of them is written.
PARTS_ONLY = {"spike_pit", "spike_pit_wide", "burning_log", "finish_line", "flag"}

# Props whose template draws a model made in Blender and brought in by legion-import (`make
# models`, docs/content-generators.md) instead of the parts above, which are still written for
# comparison: mesh and material by asset path.
IMPORTED = {"crates": ("imported/crates/Crates.mesh.json", "imported/crates/Crate_Wood.material.json")}


def props():
    write("meshes/level_block.mesh.json", {"name": "Level Block", "shape": "Box", "offset": [0, 0.5, 0], "size": [1, 1, 1]})
    write("meshes/level_plane.mesh.json", {"name": "Level Plane", "shape": "Plane", "size": [1, 1, 1]})
    for name, prop in PROPS.items():
        write(f"meshes/level_{name}.mesh.json", {"name": "Level " + name.replace("_", " ").title(), "parts": prop["parts"]})
        if prop["tint"] is None:
            write(f"materials/level_{name}.material.json",
                  {"name": "Level " + name.replace("_", " ").title(), "colors": {"_Color": rgba(PROP_MATERIALS[name])}})
            material = f"materials/level_{name}.material.json"
        else:
            material = material_path("meadow", prop["tint"])
        if name in PARTS_ONLY:
            continue
        mesh, material = IMPORTED.get(name, (f"meshes/level_{name}.mesh.json", material))
        write(f"prefabs/level_{name}.prefab.json", {"root": {
            "id": "prop", "name": name.replace("_", " ").title(),
            "components": [{"type": "MeshRenderer", "id": "renderer",
                            "fields": {"mesh": mesh, "materials": [material]}}]}})


# ---------------------------------------------------------------------------------- templates

ROW_SPACING = 1.5
CAMERA_OFFSET = [0, 19, -14]
CAMERA_LOOK_AHEAD = 8
CAMERA_FOV = 62
ROW_LAGS = (0.05, 0.09, 0.13, 0.17, 0.21, 0.25)


def legion_rig():
    # The camera looks at a point ahead of the carrier, so the legion sits low on the screen and
    # the corridor ahead fills the rest.
    children = [{"id": "mover", "name": "Legion Mover", "children": [
        {"id": "lookAhead", "name": "Camera Target", "transform": {"position": [0, 0, CAMERA_LOOK_AHEAD]}}]}]
    for i, lag in enumerate(ROW_LAGS):
        offset = [0, 0, -ROW_SPACING * i]
        children.append({"id": f"row{i}", "name": f"Legion Row {i}", "transform": {"position": offset},
                         "components": [{"type": "LaggingFollower",
                                         "fields": {"target": ref("mover"), "offset": offset, "lag": lag}}]})
    children.append({
        "id": "legion", "name": "Legion", "tag": "Legion", "layer": "Trigger",
        "components": [
            {"type": "Collider_Assistant", "id": "legionRelay"},
            {"type": "LegionControl", "id": "control", "fields": {
                "groupID": "Legion", "moveBaseSpeed": 8, "borderMinX": -5, "borderMaxX": 5,
                "mover": ref("mover"), "legionCollAssist": ref("legionRelay"),
                "bones": [ref(f"row{i}") for i in range(len(ROW_LAGS))],
                "pref_UnitFootman": "prefabs/unit_footman.prefab.json"}}]})
    write("prefabs/level_legion.prefab.json", {"root": {"id": "rig", "name": "Legion Rig", "children": children}})


def corridor_pieces():
    # Unit-sized pieces: an instance's scale gives the width, height and length.
    write("prefabs/level_ground.prefab.json", {"root": {
        "id": "ground", "name": "Ground", "layer": "Ground",
        "components": [
            {"type": "MeshRenderer", "id": "renderer",
             "fields": {"mesh": "meshes/level_plane.mesh.json", "materials": [material_path("meadow", "floor")]}},
            {"type": "CollisionBox", "id": "collider", "fields": {"size": [1, 1, 1], "center": [0, -0.5, 0]}}]}})
    write("prefabs/level_wall.prefab.json", {"root": {
        "id": "wall", "name": "Wall",
        "components": [
            {"type": "MeshRenderer", "id": "renderer",
             "fields": {"mesh": "meshes/level_block.mesh.json", "materials": [material_path("meadow", "wall")]}}]}})


HAZARD_GROUP = "Trap"  # kill zones spare no soldier: no unit belongs to this group


def hazards():
    for name, width in (("spike_pit", 4.0), ("spike_pit_wide", 7.0)):
        write(f"prefabs/level_{name}_zone.prefab.json", {"root": {
            "id": "pit", "name": "Spike Pit", "layer": "Trigger",
            "components": [
                {"type": "MeshRenderer", "id": "renderer",
                 "fields": {"mesh": f"meshes/level_{name}.mesh.json", "materials": [f"materials/level_{name}.material.json"]}},
                {"type": "CollisionBox", "id": "zone", "fields": {"trigger": True, "size": [width, 2, 2.6], "center": [0, 1, 0]}},
                {"type": "UnitKillZone", "id": "killZone", "fields": {"groupID": HAZARD_GROUP, "killCountMax": 4}}]}})
    # The log wakes when the legion's front crosses its detection zone, far enough ahead that
    # the log is in view (it never wakes out of sight), and rolls at the legion.
    write("prefabs/level_burning_log.prefab.json", {"root": {
        "id": "log", "name": "Burning Log", "layer": "Trigger", "transform": {"position": [0, 0.6, 0]},
        "components": [
            {"type": "MeshRenderer", "id": "renderer",
             "fields": {"mesh": "meshes/level_burning_log.mesh.json", "materials": ["materials/level_burning_log.material.json"]}},
            {"type": "CollisionBox", "id": "body", "fields": {"trigger": True, "size": [3.6, 1.2, 1.2]}},
            {"type": "BurningObstacle", "id": "obstacle", "fields": {"moveSpeed": -7, "rotateSpeed": -240, "detectZone": ref("detectRelay")}}],
        "children": [
            {"id": "fire", "name": "Fire", "layer": "TransparentFX", "components": [{"type": "ParticleEffect", "id": "flames", "fields": {
                "looping": True, "duration": 1, "rate": 40, "startLifetime": 0.6, "lifetimeJitter": 0.3, "startSpeed": 1.5,
                "speedJitter": 0.5, "startSize": 0.8, "startColor": [1, 0.8, 0.3, 1], "startColorAlt": [1, 0.35, 0.08, 1],
                "spreadAngle": 180, "emitRadius": 1.4, "gravity": [0, 5, 0], "colorOverLifeEnd": [1, 1, 1, 0],
                "sizeOverLifeEnd": 0.2, "material": "materials/spark.material.json"}}]},
            {"id": "detect", "name": "Detect Zone", "layer": "Trigger", "transform": {"position": [0, 0.4, -24]},
             "components": [
                 {"type": "CollisionBox", "id": "detectBox", "fields": {"trigger": True, "size": [30, 3, 4]}},
                 {"type": "Collider_Assistant", "id": "detectRelay"}]}]}})


def battle():
    write("materials/level_flag_red.material.json", {"name": "Level Flag Red", "colors": {"_Color": [0.8, 0.12, 0.1, 1]}})
    write("materials/level_flag_blue.material.json", {"name": "Level Flag Blue", "colors": {"_Color": [0.2, 0.42, 0.95, 1]}})
    write("prefabs/level_battle.prefab.json", {"root": {
        "id": "battle", "name": "Final Battle",
        "components": [{"type": "FinalBattleController", "id": "controller", "fields": {
            "fxConfetti": ref("confettiEffect"), "mRendFlag": ref("flagRenderer"),
            "matFlagRed": "materials/level_flag_red.material.json", "matFlagBlue": "materials/level_flag_blue.material.json",
            "finishZone": ref("finishRelay"), "unitsEnemy": []}}],
        "children": [
            {"id": "finish", "name": "Finish Zone", "layer": "Trigger", "transform": {"position": [0, 1, 0]},
             "components": [
                 {"type": "CollisionBox", "id": "finishBox", "fields": {"trigger": True, "size": [30, 3, 3]}},
                 {"type": "Collider_Assistant", "id": "finishRelay"}]},
            {"id": "line", "name": "Finish Line", "components": [{"type": "MeshRenderer", "id": "lineRenderer", "fields": {
                "mesh": "meshes/level_finish_line.mesh.json", "materials": ["materials/level_finish_line.material.json"]}}]},
            {"id": "flag", "name": "Flag", "transform": {"position": [4.5, 0, 0.5], "rotation": [0, 180, 0]},
             "components": [{"type": "MeshRenderer", "id": "flagRenderer", "fields": {
                 "mesh": "meshes/level_flag.mesh.json",
                 "materials": ["materials/level_flag.material.json", "materials/level_flag_red.material.json"]}}]},
            {"id": "confetti", "name": "Confetti", "layer": "TransparentFX", "transform": {"position": [0, 1, 8]},
             "components": [{"type": "ParticleEffect", "id": "confettiEffect", "fields": {
                 "playOnEnable": False, "looping": False, "duration": 1, "rate": 0, "burstCount": 160, "startLifetime": 2.2,
                 "lifetimeJitter": 0.3, "startSpeed": 11, "speedJitter": 0.4, "startSize": 0.3, "startColor": [1, 0.85, 0.25, 1],
                 "startColorAlt": [0.95, 0.95, 1, 1], "spreadAngle": 35, "emitRadius": 1.5, "gravity": [0, -7, 0],
                 "colorOverLifeEnd": [1, 1, 1, 0], "material": "materials/spark.material.json"}}]}]}})


# -------------------------------------------------------------------------------------- levels

class Level:
    """One level's recipe: the corridor, its look, its archers, hostages and props."""

    def __init__(self, number, title, look, length, border, props, battle):
        self.number = number
        self.title = title
        self.look = look
        self.length = length
        self.border = border
        self.prop_kinds = props
        self.battle = battle
        self.groups = []
        self.hostages = []
        self.pits = []
        self.logs = []
        self.objects = []
        self.ids = set()

    @property
    def name(self):
        return f"level_{self.number:02d}"

    # The legion's block is about 4.5 wide (6 with twenty footmen) and its trigger spheres reach
    # 2 further, so a hostage this far out is taken only by steering towards the wall; the block
    # reaches it with its edge at the border.
    @property
    def hostage_x(self):
        return self.border + 1.5

    @property
    def wall_x(self):
        return self.hostage_x + 2.5

    def archers(self, z, count, interval, side="ahead"):
        self.groups.append((z, count, interval, side))
        return self

    def pit(self, z, x, kills, wide=False):
        self.pits.append((z, x, kills, wide))
        return self

    def log(self, z, x, speed=-7):
        self.logs.append((z, x, speed))
        return self

    # Hostages by one wall and a danger in the other half of the road at the same stretch: the
    # legion that steers to the hostages passes the danger; one that marches down the middle
    # meets it. A log is placed where it meets the legion (it wakes 24 ahead and both close in).
    # The danger keeps to the far half: a block marching down the middle clips it with its
    # outer column, a block with its edge at the hostages' border clears it.
    @property
    def danger_x(self):
        return max(2.8, self.border - 3.2)

    def pit_by(self, z, side, count, kills, wide=False):
        self.hostage(z, side, count)
        return self.pit(z + 0.9 * (count - 1), -side * (self.danger_x + (1.5 if wide else 0)), kills, wide)

    # The log meets the legion a few units before the hostages, so it has rolled past by the
    # time the legion turns for the next ones.
    def log_by(self, z, side, count, speed=-7):
        self.hostage(z, side, count)
        return self.log(z - 4 + 24 * (-speed) / (8 - speed), -side * self.danger_x, speed)

    # Hostages a little off the middle: a block that strays from its line now and then reaches
    # them, one that marches straight down the middle never does.
    def stray(self, z, side, count=1):
        return self.hostage(z, 0.85 * side, count)

    def hostage(self, z, side, count=1):
        self.hostages.append((z, side, count))
        return self

    def unique(self, base):
        i = 0
        while f"{base}{i}" in self.ids:
            i += 1
        self.ids.add(f"{base}{i}")
        return f"{base}{i}"


def instance(template, id_, name, position, rotation=None, scale=None, overrides=None):
    o = {"id": id_, "template": template, "name": name}
    t = {"position": [round(v, 3) for v in position]}
    if rotation:
        t["rotation"] = list(rotation)
    if scale:
        t["scale"] = [round(v, 3) for v in scale]
    o["transform"] = t
    if overrides:
        o["overrides"] = overrides
    return o


def material_override(materials):
    return [{"target": "renderer", "fields": {"materials": materials}}]


def build_corridor(level):
    look = level.look
    far = level.length + 60
    mid = far / 2 - 20
    objs = level.objects
    objs.append(instance("prefabs/level_ground.prefab.json", "land", "Land", (0, -0.05, mid),
                         scale=(160, 1, far + 80), overrides=material_override([material_path(look, "land")])))
    objs.append(instance("prefabs/level_ground.prefab.json", "floor", "Corridor Floor", (0, 0, mid),
                         scale=(2 * level.wall_x, 1, far + 40), overrides=material_override([material_path(look, "floor")])))
    for side, sign in (("Left", -1), ("Right", 1)):
        objs.append(instance("prefabs/level_wall.prefab.json", f"wall{side}", f"Wall {side}",
                             (sign * (level.wall_x + 0.4), 0, level.length / 2 + 5),
                             scale=(0.8, 1.1, level.length + 50), overrides=material_override([material_path(look, "wall")])))


def build_camera(level):
    level.objects.append({
        "id": "cameraGame", "name": "Camera Game", "transform": {"position": CAMERA_OFFSET},
        "components": [{"type": "VirtualCamera", "fields": {
            "priority": 20, "follow": ref("rig/mover"), "followOffset": CAMERA_OFFSET, "followDamping": 0.3,
            "lookAt": ref("rig/lookAhead"), "fieldOfView": CAMERA_FOV}}]})
    level.objects.append(instance("prefabs/level_legion.prefab.json", "rig", "Legion Rig", (0, 0, 0), overrides=[
        {"target": "control", "fields": {"borderMinX": -level.border, "borderMaxX": level.border}}]))


def build_archers(level):
    for gi, (z, count, interval, side) in enumerate(level.groups):
        gid = f"archers{gi}"
        children = []
        if side == "ahead":
            # A line (two ranks past five) across the corridor, facing the legion.
            per_rank = count if count <= 5 else (count + 1) // 2
            positions = []
            for i in range(count):
                rank, col = divmod(i, per_rank)
                n = min(per_rank, count - rank * per_rank)
                positions.append(((col - (n - 1) / 2) * 2.0, rank * 2.2))
        else:
            # Outside a wall, on stands, in a file along the corridor; "both" splits them.
            sides = [-1, 1] if side == "both" else [-1 if side == "left" else 1]
            positions = []
            for i in range(count):
                s = sides[i % len(sides)]
                k = i // len(sides)
                positions.append((s * (level.wall_x + 2.0 + 1.2 * (k % 2)), (k - (count / len(sides) - 1) / 2) * 2.4))
        template = "prefabs/archer.prefab.json" if side == "ahead" else "prefabs/archer_flank.prefab.json"
        for i, (x, dz) in enumerate(positions):
            children.append(instance(template, f"{gid}Archer{i}", f"Archer {i}", (x, 0, dz), rotation=(0, 180, 0)))
        level.objects.append({
            "id": gid, "name": f"Archer Group {gi}", "layer": "LegionZone", "transform": {"position": [0, 0, z]},
            "components": [
                {"type": "GroupShootLogic", "id": f"{gid}Logic",
                 "fields": {"shootInterval": interval, "archers": [ref(f"{gid}Archer{i}/unit") for i in range(count)]}},
                {"type": "CollisionBox", "id": f"{gid}Zone",
                 "fields": {"trigger": True, "size": [2 * level.wall_x, 4, 30], "center": [0, 2, -10]}},
                {"type": "Collider_Assistant", "id": f"{gid}Relay", "fields": {"mono": ref(f"{gid}Logic")}}],
            "children": children})
        if side != "ahead":
            for i, (x, dz) in enumerate(positions):
                level.objects.append(instance("prefabs/level_archer_stand.prefab.json", level.unique("stand"), "Archer Stand",
                                              (x, -0.28, z + dz)))


def build_hostages(level):
    for hi, (z, side, count) in enumerate(level.hostages):
        x0 = side * level.hostage_x if side else 0
        for k in range(count):
            # A file along the corridor by the wall, or a line across the middle.
            x = x0 if side else (k - (count - 1) / 2) * 1.4
            zz = z + (1.8 * k if side else 0)
            hid = level.unique("hostage")
            level.objects.append(instance("prefabs/unit_footman_hostage.prefab.json", hid, f"Hostage {hid[7:]}",
                                          (x, 0, zz), rotation=(0, 180, 0)))
            level.objects.append(instance("prefabs/level_hostage_ring.prefab.json", level.unique("ring"), "Hostage Ring",
                                          (x, 0, zz)))


class Scatter:
    """A small deterministic generator so that every run writes the same props."""

    def __init__(self, seed):
        self.state = seed * 2654435761 % 4294967296 or 1

    def next(self):
        self.state = (1103515245 * self.state + 12345) % 2147483648
        return self.state / 2147483648

    def range(self, a, b):
        return a + (b - a) * self.next()


def build_props(level):
    rng = Scatter(level.number)
    kinds = level.prop_kinds
    z = -16.0
    while z < level.length + 50:
        for sign in (-1, 1):
            kind = kinds[int(rng.next() * len(kinds)) % len(kinds)]
            x = sign * (level.wall_x + rng.range(4.5, 14))
            # Keep the flank stands clear.
            if any(abs(z - gz) < 9 and gside != "ahead" for gz, _, _, gside in level.groups):
                x = sign * (level.wall_x + rng.range(9, 16))
            scale = rng.range(0.8, 1.3)
            overrides = None
            tint = PROPS[kind]["tint"]
            if tint:
                overrides = material_override([material_path(level.look, tint)])
            level.objects.append(instance(f"prefabs/level_{kind}.prefab.json", level.unique("prop"),
                                          kind.replace("_", " ").title(), (x, 0, z + rng.range(-2, 2)),
                                          rotation=(0, round(rng.range(0, 360)), 0), scale=(scale, scale, scale),
                                          overrides=overrides))
        z += rng.range(5, 9)


def build_hazards(level):
    for z, x, kills, wide in level.pits:
        name = "spike_pit_wide" if wide else "spike_pit"
        level.objects.append(instance(f"prefabs/level_{name}_zone.prefab.json", level.unique("pit"), "Spike Pit", (x, 0, z),
                                      overrides=[{"target": "killZone", "fields": {"killCountMax": kills}}]))
    for z, x, speed in level.logs:
        level.objects.append(instance("prefabs/level_burning_log.prefab.json", level.unique("log"), "Burning Log", (x, 0.6, z),
                                      overrides=[{"target": "obstacle", "fields": {"moveSpeed": speed}},
                                                 {"target": "detectBox", "fields": {"size": [2 * level.wall_x + 4, 3, 4]}}]))


ARMY_COLUMNS = 6
ARMY_SPACING = 1.6


def build_battle(level):
    z0 = level.length
    enemies = []
    for i in range(level.battle):
        r, c = divmod(i, ARMY_COLUMNS)
        n = min(ARMY_COLUMNS, level.battle - r * ARMY_COLUMNS)
        eid = f"enemy{i}"
        enemies.append(eid)
        level.objects.append(instance("prefabs/unit_footman_enemy.prefab.json", eid, f"Enemy {i}",
                                      ((c - (n - 1) / 2) * ARMY_SPACING, 0, z0 + 9 + r * ARMY_SPACING), rotation=(0, 180, 0)))
    level.objects.append(instance("prefabs/level_battle.prefab.json", "battle", "Final Battle", (0, 0, z0), overrides=[
        {"target": "controller", "fields": {"unitsEnemy": [ref(f"{e}/unit") for e in enemies]}},
        {"target": "finishBox", "fields": {"size": [2 * level.wall_x + 4, 3, 3]}}]))


def write_level(level):
    build_camera(level)
    build_corridor(level)
    build_archers(level)
    build_hazards(level)
    build_battle(level)
    build_hostages(level)
    build_props(level)
    write(f"scenes/{level.name}.scene.json", {"objects": level.objects})
    look = LOOKS[level.look]
    write(f"levels/{level.name}.asset.json", {"type": "LevelData", "fields": {
        "sceneName": level.name, "fog": True, "fogStart": look["fogStart"], "fogEnd": look["fogEnd"],
        "colorFog": rgba(look["fog"])}})


def levels():
    # Each recipe walks the corridor from the start. Difficulty rises in waves (docs/level-design.md,
    # "The curve"): archers, pits and logs for a careless legion, hostages for one that steers,
    # and armies that grow toward the end.
    L = []
    L.append(Level(1, "First March", "meadow", 175, 6.0, ["tree_round", "bush", "fence", "rock"], battle=10)
             .hostage(33, -1).hostage(62, 1, 2).archers(100, 1, 4, "right").hostage(129, -1, 2))
    L.append(Level(2, "Pine Road", "forest", 195, 6.0, ["tree_pine", "tree_pine", "bush", "rock"], battle=11)
             .hostage(28, 1).archers(61, 3, 3.8, "left").pit_by(93, -1, 2, 3).stray(112, -1, 3)
             .archers(138, 2, 3.6, "ahead").hostage(162, 1, 2).stray(175, -1, 2))
    L.append(Level(3, "Sand Gate", "desert", 225, 6.5, ["dune", "rock", "column_broken", "tent"], battle=7)
             .hostage(25, -1, 1).archers(58, 4, 3.9, "both").log_by(88, 1, 1).stray(112, 1, 3)
             .archers(133, 3, 3.7, "right").pit_by(162, -1, 1, 4).stray(185, -1, 2).stray(195, 1, 2)
             .archers(200, 2, 4.1, "ahead").stray(207, -1, 1))
    L.append(Level(4, "Harbour Steps", "coast", 205, 6.0, ["column", "column_broken", "rock", "crates"], battle=7)
             .pit_by(32, 1, 1, 3).archers(53, 2, 3.7, "left").log_by(78, -1, 2).stray(100, -1, 3)
             .archers(117, 3, 3.5, "right").pit_by(141, 1, 2, 4).stray(160, 1, 3).archers(170, 2, 3.9, "right")
             .stray(175, 1, 2).hostage(187, -1, 2).stray(193, -1, 1))
    L.append(Level(5, "Amber Wood", "autumn", 235, 6.5, ["tree_round", "tree_round", "bush", "fence", "rock"], battle=10)
             .hostage(22, -1, 2).archers(51, 2, 3.7, "both").log_by(77, 1, 2).stray(95, 1, 3).pit_by(110, -1, 2, 4)
             .archers(136, 2, 3.5, "left").stray(150, -1, 3).hostage(162, 1, 2).archers(187, 2, 3.9, "ahead")
             .stray(205, 1, 3).pit_by(206, -1, 2, 4).stray(217, -1, 2))
    L.append(Level(6, "Fen Crossing", "marsh", 255, 6.0, ["reeds", "reeds", "tree_dead", "bush"], battle=7)
             .pit_by(34, 1, 1, 3).archers(56, 2, 3.8, "right").log_by(82, -1, 1).stray(105, 1, 3)
             .archers(120, 3, 3.6, "both").pit_by(146, 1, 1, 3).hostage(172, -1, 1).stray(185, 1, 3)
             .archers(199, 2, 4, "ahead").pit_by(221, 1, 2, 4).stray(225, 1, 3).stray(237, -1, 2))
    L.append(Level(7, "Camp at Dusk", "dusk", 240, 7.0, ["tent", "tent", "brazier", "banner", "crates"], battle=9)
             .hostage(19, -1, 1).archers(42, 4, 3.8, "both").pit_by(62, 1, 1, 5, wide=True).log_by(81, -1, 1)
             .stray(95, -1, 3).archers(107, 3, 3.6, "ahead").hostage(130, 1, 2).stray(145, 1, 3)
             .archers(159, 3, 4, "right").pit_by(178, -1, 1, 5).archers(204, 4, 3.6, "both").stray(210, 1, 3)
             .hostage(217, 1, 1).stray(222, -1, 3))
    L.append(Level(8, "White Pass", "snow", 260, 6.0, ["tree_snow", "tree_snow", "rock", "boulder"], battle=13)
             .hostage(20, 1, 1).archers(42, 3, 3.8, "left").log_by(62, -1, 2).pit_by(88, 1, 1, 4).stray(100, 1, 3)
             .archers(110, 3, 3.6, "both").hostage(133, -1, 1).archers(156, 3, 4, "ahead").pit_by(176, 1, 2, 4)
             .stray(190, 1, 3).archers(205, 3, 3.6, "right").hostage(221, -1, 1).stray(226, 1, 5).stray(238, -1, 5))
    L.append(Level(9, "Eagle Ridge", "mountain", 270, 6.5, ["boulder", "rock", "tree_pine", "rock"], battle=15)
             .hostage(20, -1, 1).archers(42, 3, 3.8, "both").pit_by(62, 1, 2, 4).hostage(85, -1, 1)
             .archers(107, 3, 3.6, "right").stray(110, -1, 3).pit_by(130, -1, 1, 4).archers(156, 4, 4, "ahead")
             .log_by(176, 1, 2).stray(190, 1, 3).pit_by(225, 1, 1, 4).stray(242, 1, 6).archers(251, 4, 3.8, "both")
             .stray(254, -1, 6))
    L.append(Level(10, "Ember Fields", "ember", 262, 7.0, ["brazier", "column_broken", "rock", "palisade", "banner"], battle=16)
             .hostage(19, 1, 1).archers(40, 6, 3.8, "both").pit_by(59, -1, 2, 4, wide=True).log_by(81, 1, 2)
             .stray(105, 1, 3).pit_by(124, -1, 2, 4).hostage(146, 1, 1).archers(167, 5, 4, "left").log_by(189, -1, 2)
             .stray(200, -1, 3).archers(211, 5, 3.6, "both").pit_by(229, 1, 1, 5).stray(230, 1, 7).stray(243, -1, 7)
             .hostage(248, -1, 1))
    return L


def summary():
    """The catalogue as a Markdown table, for docs/level-design.md."""
    print("| # | asset | name | look | length | border | archer groups (archers × interval s, where) | hostages | pits (kills) | logs | army |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for level in levels():
        groups = ", ".join(f"{n}×{i:g} {side}" for _, n, i, side in level.groups)
        hostages = sum(c for _, _, c in level.hostages)
        pits = ", ".join(str(k) for _, _, k, _ in level.pits) or "none"
        print(f"| {level.number} | {level.name} | {level.title} | {level.look} | {level.length} | ±{level.border:g} | {groups} | "
              f"{hostages} | {pits} | {len(level.logs)} | {level.battle} |")


def main():
    if "--summary" in sys.argv:
        summary()
        return
    look_materials()
    props()
    legion_rig()
    corridor_pieces()
    hazards()
    battle()
    for level in levels():
        write_level(level)
    print(f"wrote {len(written)} files under {os.path.normpath(ASSETS)}")


if __name__ == "__main__":
    main()
