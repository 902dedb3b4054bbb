"""A small rigged and animated model for the importer's tests, built and exported by Blender:

  blender --background --factory-startup --python tools/blender/rigged_column.py -- OUT.glb

A square column 0.4 m wide and 2 m tall in four storeys: 18 flat faces, 36 triangles, and 48
vertices in the export (each side's corners are shared by its storeys, the caps have their own),
with a vertex colour per side and a checked picture. Its armature has two bones, "Lower" from 0 to 1 m and its child "Upper" from 1
to 2 m; the corners at 1 m are shared half and half between them. The action "Bend" turns Upper
from rest to 90 degrees about its x axis over frames 0 to 24 (0 to 1 s at 24 frames a second),
with straight-line keys, and leaves Lower at rest.
"""

import math
import sys

import bpy
from mathutils import Quaternion

sys.path.insert(0, __file__.rsplit("/", 1)[0])
import common  # noqa: E402

out = sys.argv[sys.argv.index("--") + 1]
scene = common.empty_scene()

# The column: five rings of four corners, 0.5 m apart, and a cap at each end.
half = 0.2
rings = [0.0, 0.5, 1.0, 1.5, 2.0]
corners = [(-half, -half), (half, -half), (half, half), (-half, half)]
verts = [(x, y, z) for z in rings for (x, y) in corners]
faces = []
for r in range(len(rings) - 1):
    for c in range(4):
        a, b = r * 4 + c, r * 4 + (c + 1) % 4
        faces.append((a, b, b + 4, a + 4))
faces.append((3, 2, 1, 0))
top = (len(rings) - 1) * 4
faces.append((top, top + 1, top + 2, top + 3))
mesh = bpy.data.meshes.new("Column")
mesh.from_pydata(verts, [], faces)
mesh.update()

# Texture coordinates: around the column in u, up it in v; the caps take one corner of the picture.
uv = mesh.uv_layers.new(name="UVMap")
colors = mesh.color_attributes.new(name="Col", type="BYTE_COLOR", domain="CORNER")
side_colors = [(1.0, 0.9, 0.8, 1.0), (0.8, 1.0, 0.9, 1.0), (0.9, 0.8, 1.0, 1.0), (1.0, 1.0, 0.7, 1.0)]
for poly in mesh.polygons:
    for k, loop in enumerate(poly.loop_indices):
        v = mesh.vertices[mesh.loops[loop].vertex_index].co
        if poly.index < 16:
            side = poly.index % 4
            uv.data[loop].uv = ((side + (1 if k in (1, 2) else 0)) / 4.0, v.z / 2.0)
            colors.data[loop].color = side_colors[side]
        else:
            uv.data[loop].uv = (0.05, 0.05)
            colors.data[loop].color = (1.0, 1.0, 1.0, 1.0)

checks = common.picture("column_checks", 8, lambda x, y: (0.9, 0.2, 0.1, 1.0) if (x + y) % 2 else (0.95, 0.85, 0.3, 1.0))
mesh.materials.append(common.textured_material("Column Paint", checks))
column = bpy.data.objects.new("Column", mesh)
scene.collection.objects.link(column)

# The armature, in edit mode for its bones.
armature_data = bpy.data.armatures.new("Rig")
rig = bpy.data.objects.new("Rig", armature_data)
scene.collection.objects.link(rig)
bpy.context.view_layer.objects.active = rig
bpy.ops.object.mode_set(mode="EDIT")
lower = armature_data.edit_bones.new("Lower")
lower.head, lower.tail = (0, 0, 0), (0, 0, 1)
upper = armature_data.edit_bones.new("Upper")
upper.head, upper.tail = (0, 0, 1), (0, 0, 2)
upper.parent = lower
upper.use_connect = True
bpy.ops.object.mode_set(mode="OBJECT")

# Weights by height: below 1 m Lower, above it Upper, at 1 m half each.
lower_group = column.vertex_groups.new(name="Lower")
upper_group = column.vertex_groups.new(name="Upper")
for v in mesh.vertices:
    if v.co.z < 0.99:
        lower_group.add([v.index], 1.0, "REPLACE")
    elif v.co.z > 1.01:
        upper_group.add([v.index], 1.0, "REPLACE")
    else:
        lower_group.add([v.index], 0.5, "REPLACE")
        upper_group.add([v.index], 0.5, "REPLACE")
column.parent = rig
modifier = column.modifiers.new("Rig", "ARMATURE")
modifier.object = rig

# The action: Upper turns 90 degrees about its own x axis in one second.
scene.frame_start, scene.frame_end = 0, 24
rig.animation_data_create()
action = bpy.data.actions.new("Bend")
rig.animation_data.action = action
bpy.context.view_layer.objects.active = rig
bpy.ops.object.mode_set(mode="POSE")
for bone in rig.pose.bones:
    bone.rotation_mode = "QUATERNION"
pose_upper = rig.pose.bones["Upper"]
pose_lower = rig.pose.bones["Lower"]
for frame, angle in ((0, 0.0), (24, 90.0)):
    pose_upper.rotation_quaternion = Quaternion((1, 0, 0), math.radians(angle))
    pose_upper.keyframe_insert("rotation_quaternion", frame=frame)
    pose_lower.rotation_quaternion = Quaternion()
    pose_lower.keyframe_insert("rotation_quaternion", frame=frame)
bpy.ops.object.mode_set(mode="OBJECT")
for curve in action.fcurves:
    for point in curve.keyframe_points:
        point.interpolation = "LINEAR"

common.export(out, animations=True)
