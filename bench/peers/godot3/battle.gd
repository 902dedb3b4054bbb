# The battle's yardstick: two armies of N footmen face each other as in our battle benchmark and
# fight from the first frame. The frames are 1/60 s of game time each (run with --fixed-fps 60);
# physics steps at 50 a second, as ours does. Each frame's simulation is timed from the end of
# the previous frame's drawing to the start of this one's, so that the time covers the physics
# steps, their signals and every script, and no drawing.
#
#   godot3 --fixed-fps 60 --path <copy of this folder> --n=100 [--immortal] [--detect-enemy=10]
#
# --immortal gives every fighter a huge life, so that the roster stays, as our ImmortalBattle.
# Prints one line "PEER {json}" and quits with 0, or with 1 when the battle did not happen in
# the measured frames (no life lost; with deaths, also nobody fell).
extends Spatial

const Footman = preload("res://footman.gd")

const MEET_FRAMES := 240      # from the start until the armies are at grips
const MEASURED_FRAMES := 60
const SPACING := 1.2
const ARMY_GAP := 12.0
const LEGION_DETECT := 25.0
const ATTACK_RANGE := 4.0
const LIFE := 3
const IMMORTAL_LIFE := 1 << 30
const REACH_CHECK_PERIOD := 2.0
const SIGHT_MARGIN := 1.0

var per_side := 25
var enemy_detect := 10.0  # the enemy keeps its footman's own sphere
var damping := 1.0
var immortal := false
var legion := []
var enemies := []

var _frame := 0
var _drawn_at := 0
var _measured_usec := 0
var _measure_start := 0  # the drawing's end before the first measured frame
var _life_before := 0
var _fallen_before := 0
var _fallen := 0
var _since_reach_check := 0.0


func _ready() -> void:
	_read_arguments()
	_make_ground()
	_make_armies()
	VisualServer.connect("frame_pre_draw", self, "_on_frame_pre_draw")
	VisualServer.connect("frame_post_draw", self, "_on_frame_post_draw")


func _read_arguments() -> void:
	for argument in OS.get_cmdline_args():
		if argument.begins_with("--n="):
			per_side = int(argument.substr(4))
		elif argument == "--immortal":
			immortal = true
		elif argument.begins_with("--detect-enemy="):
			enemy_detect = float(argument.substr(15))
	# Full damping drops a shove's speed within one step, as our fighters' damping 1 does in
	# our physics; the built-in engine's damping is a share per second instead.
	var engine := str(ProjectSettings.get_setting("physics/3d/physics_engine"))
	if engine == "GodotPhysics":
		damping = float(ProjectSettings.get_setting("physics/common/physics_fps"))


func _make_ground() -> void:
	var ground := StaticBody.new()
	ground.collision_layer = 4
	ground.collision_mask = 0
	var shape := CollisionShape.new()
	var box := BoxShape.new()
	box.extents = Vector3(200.0, 0.5, 200.0)
	shape.shape = box
	ground.add_child(shape)
	ground.translation = Vector3(0.0, -0.5, 0.0)
	add_child(ground)


# Square blocks, ranks of five at least, the front ranks 12 units apart, facing each other.
func _make_armies() -> void:
	var columns := int(max(5, round(sqrt(per_side))))
	var half_width := (columns - 1) * SPACING * 0.5
	for i in range(per_side):
		var x := (i % columns) * SPACING - half_width
		var z := (i / columns) * SPACING
		legion.append(_make_footman(0, LEGION_DETECT, Vector3(x, 0.0, -ARMY_GAP * 0.5 - z), 0.0))
		enemies.append(_make_footman(1, enemy_detect, Vector3(x, 0.0, ARMY_GAP * 0.5 + z), PI))


func _make_footman(side: int, detect_radius: float, position: Vector3, yaw: float):
	var footman = Footman.new()
	footman.setup(side, detect_radius, damping)
	footman.life = IMMORTAL_LIFE if immortal else LIFE
	footman.attack_range = ATTACK_RANGE
	footman.transform = Transform(Basis(Vector3.UP, yaw), position)
	footman.connect("died", self, "_on_footman_died")
	add_child(footman)
	return footman


func _on_footman_died(_footman) -> void:
	_fallen += 1


# A legion fighter with no target and no enemy in sight has its sight widened to the nearest
# living enemy, as our battle does for fighters lured away.
func _process(delta: float) -> void:
	_since_reach_check += delta
	if _since_reach_check < REACH_CHECK_PERIOD:
		return
	_since_reach_check = 0.0
	for footman in legion:
		if not is_instance_valid(footman) or footman.dead or footman.target != null:
			continue
		var nearest := _nearest_enemy_distance(footman.global_transform.origin)
		if nearest != INF and nearest > footman.detection_range:
			footman.widen_sight(nearest + SIGHT_MARGIN)


func _nearest_enemy_distance(from: Vector3) -> float:
	var nearest := INF
	for enemy in enemies:
		if is_instance_valid(enemy) and not enemy.dead:
			nearest = min(nearest, from.distance_to(enemy.global_transform.origin))
	return nearest


func _on_frame_pre_draw() -> void:
	if _frame > MEET_FRAMES and _drawn_at > 0:
		_measured_usec += OS.get_ticks_usec() - _drawn_at


func _on_frame_post_draw() -> void:
	_frame += 1
	_drawn_at = OS.get_ticks_usec()
	if _frame == MEET_FRAMES:
		_measure_start = _drawn_at
		_life_before = _life_left()
		_fallen_before = _fallen
	elif _frame == MEET_FRAMES + MEASURED_FRAMES:
		_report()


func _life_left() -> int:
	var sum := 0
	for footman in legion + enemies:
		if is_instance_valid(footman) and not footman.dead:
			sum += footman.life
	return sum


func _report() -> void:
	var life_lost := _life_before - _life_left()
	var report := {
		"n": per_side,
		"engine": str(ProjectSettings.get_setting("physics/3d/physics_engine")),
		"immortal": immortal,
		"frames": MEASURED_FRAMES,
		"frame_ms": _measured_usec / 1000.0 / MEASURED_FRAMES,
		# The whole frame, drawing included, for a look at what the timing leaves out.
		"frame_with_drawing_ms": (_drawn_at - _measure_start) / 1000.0 / MEASURED_FRAMES,
		"life_lost": life_lost,
		"fell_before": _fallen_before,
		"fell_in_measured": _fallen - _fallen_before,
		"alive_at_end": 2 * per_side - _fallen,
	}
	print("PEER " + to_json(report))
	# A blow costs both sides a life: no life lost means no blow was struck.
	var happened := life_lost > 0 and (immortal or _fallen > 0)
	if not happened:
		printerr("battle peer: no blow was struck or nobody fell in the measured frames")
	get_tree().quit(0 if happened else 1)
