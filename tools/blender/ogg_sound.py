"""Re-encodes a WAV as Ogg Vorbis through Blender's sound mixdown, so the game's OGG loading is
tested on a file a real encoder wrote:

  blender --background --factory-startup --python tools/blender/ogg_sound.py -- IN.wav OUT.ogg
"""

import sys

import bpy

sys.path.insert(0, __file__.rsplit("/", 1)[0])
import common  # noqa: E402

source, out = sys.argv[sys.argv.index("--") + 1:][:2]
scene = common.empty_scene()
scene.render.ffmpeg.audio_mixrate = 44100
scene.render.ffmpeg.audio_channels = "MONO"
scene.sequence_editor_create()
strip = scene.sequence_editor.sequences.new_sound("sound", source, channel=1, frame_start=0)
scene.frame_start, scene.frame_end = 0, strip.frame_final_end - 1
bpy.ops.sound.mixdown(filepath=out, check_existing=False, container="OGG", codec="VORBIS", bitrate=96)
