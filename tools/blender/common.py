"""What the Blender scripts of tools/blender share: an empty scene, materials with a picture
drawn pixel by pixel, and the export through Blender's own glTF exporter."""

import bpy


def empty_scene():
    """Removes everything the start-up file holds, so a script's output depends on it alone."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 24
    return scene


def picture(name, size, pixel):
    """An image of size x size whose colour at (x, y), counted from the bottom left, is pixel(x, y)."""
    image = bpy.data.images.new(name, width=size, height=size, alpha=True)
    values = []
    for y in range(size):
        for x in range(size):
            values.extend(pixel(x, y))
    image.pixels = values
    image.pack()
    return image


def textured_material(name, image, base_color=(1.0, 1.0, 1.0, 1.0)):
    """A material whose base colour is the picture times base_color."""
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    shader = material.node_tree.nodes["Principled BSDF"]
    shader.inputs["Base Color"].default_value = base_color
    texture = material.node_tree.nodes.new("ShaderNodeTexImage")
    texture.image = image
    texture.interpolation = "Closest"
    material.node_tree.links.new(texture.outputs["Color"], shader.inputs["Base Color"])
    return material


def export(path, animations=False):
    """Writes the scene as one .glb, y up, as the glTF format wants."""
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_yup=True,
        export_texcoords=True,
        export_normals=True,
        export_colors=True,
        export_materials="EXPORT",
        export_skins=animations,
        export_animations=animations,
        export_force_sampling=True,
        export_frame_range=True,
    )
