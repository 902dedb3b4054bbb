"""The pile of three crates that stands about the levels (prefabs/level_crates.prefab.json),
modelled in Blender and exported through its glTF exporter:

  blender --background --factory-startup --python tools/blender/crates.py -- tools/blender/crates.glb

`make models` runs it and then legion-import, which writes assets/imported/crates/. The crates
stand where the generator's boxes stood (meshes/level_crates.mesh.json, kept for comparison):
a 1 m crate, a 0.9 m one beside it and a 0.8 m one on top. Each face shows planks drawn into a
picture below, with a darker frame, so the boxes read as crates up close.
"""

import math
import sys

import bpy

sys.path.insert(0, __file__.rsplit("/", 1)[0])
import common  # noqa: E402

out = sys.argv[sys.argv.index("--") + 1]
scene = common.empty_scene()

SIZE = 64
FRAME = 6  # pixels of frame along each edge


def plank_pixel(x, y):
    """Planks across the face in four rows, grain in faint stripes, a frame around them."""
    edge = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
    if edge < FRAME:
        shade = 0.78 if edge in (0, FRAME - 1) else 0.9
        return (0.46 * shade, 0.31 * shade, 0.17 * shade, 1.0)
    row = (y - FRAME) * 4 // (SIZE - 2 * FRAME)
    seam = (y - FRAME) % ((SIZE - 2 * FRAME) // 4) == 0
    grain = 0.04 * math.sin(x * 0.9 + row * 2.1) + 0.03 * math.sin(x * 0.23 + row)
    tone = (0.72, 0.53, 0.32) if row % 2 == 0 else (0.66, 0.48, 0.29)
    if seam:
        return (0.35, 0.24, 0.13, 1.0)
    return (tone[0] + grain, tone[1] + grain * 0.8, tone[2] + grain * 0.5, 1.0)


planks = common.picture("crate_planks", SIZE, plank_pixel)
wood = common.textured_material("Crate Wood", planks)

# (centre in the game's axes, edge length, turn about the vertical in degrees). The game's x is
# Blender's -x and its z is Blender's -y, z up in Blender being the game's y.
crates = [((0.0, 0.5, 0.0), 1.0, 0.0), ((1.0, 0.45, 0.2), 0.9, 20.0), ((0.4, 1.4, 0.1), 0.8, -15.0)]
for i, ((x, y, z), size, turn) in enumerate(crates):
    bpy.ops.mesh.primitive_cube_add(size=size, location=(-x, -z, y), rotation=(0, 0, math.radians(turn)))
    cube = bpy.context.active_object
    cube.name = "Crate %d" % i
    cube.data.materials.append(wood)
    # Every face shows the whole picture, not its part of Blender's unfolded cube.
    uv = cube.data.uv_layers.active
    for poly in cube.data.polygons:
        for corner, loop in zip(((0, 0), (1, 0), (1, 1), (0, 1)), poly.loop_indices):
            uv.data[loop].uv = corner

# One object, one mesh, one material, placed at the origin: the level draws the pile with a
# single renderer on the template it already had.
bpy.ops.object.select_all(action="SELECT")
bpy.context.view_layer.objects.active = bpy.data.objects["Crate 0"]
bpy.ops.object.join()
pile = bpy.context.active_object
pile.name = "Crates"
pile.data.name = "Crates"
bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)

common.export(out, animations=False)
