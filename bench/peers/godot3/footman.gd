# One autonomous footman of the battle, as our game's footman fights once the battle starts: it
# finds an enemy through its detect sphere, turns to it, runs to it, and strikes every attack
# cycle; each blow costs the target and the striker a life.
extends RigidBody

signal died(footman)

const MOVE_SPEED := 3.5      # units a second
const LOOK_AT_SPEED := 6.0   # share of the remaining turn taken per second
const REDETECTION_PERIOD := 1.5
const ATTACK_CYCLE := 0.8    # the attack clip's length; it loops while in range
const ATTACK_IMPACT := 0.45  # the moment of the blow within the cycle
const MAX_ATTACKERS := 3
const REMOVAL_DELAY := 3.0
const SHRUNK_RADIUS := 0.001
const RESET_FRAMES := 3

var team := 0
var life := 3
var attack_range := 4.0
var detection_range := 10.0
var dead := false
var targeted_count := 0
var target = null

var _detect: Area
var _sphere: SphereShape
var _check_timer := 0.0
var _attacking := false
var _attack_time := 0.0
var _reset_frames := 0  # frames left with the sphere shrunk; 0 when none is pending


# Built in code so that every footman owns its sphere: the re-detection resizes it.
func setup(side: int, detect_radius: float, damping: float) -> void:
	team = side
	detection_range = detect_radius
	collision_layer = 1 << side
	collision_mask = 1 | 2 | 4
	linear_damp = damping
	angular_damp = damping
	axis_lock_linear_y = true
	axis_lock_angular_x = true
	axis_lock_angular_z = true
	can_sleep = true

	var body_shape := CollisionShape.new()
	var capsule := CapsuleShape.new()
	capsule.radius = 0.35
	capsule.height = 1.1  # the cylinder between the caps: 1.8 tall in all
	body_shape.shape = capsule
	body_shape.transform = Transform(Basis(Vector3.RIGHT, PI / 2.0), Vector3(0.0, 0.9, 0.0))
	add_child(body_shape)

	_detect = Area.new()
	_detect.monitorable = false
	_detect.collision_layer = 0
	_detect.collision_mask = 1 << (1 - side)  # allies are never in the sphere
	var detect_shape := CollisionShape.new()
	_sphere = SphereShape.new()
	_sphere.radius = detect_radius
	detect_shape.shape = _sphere
	_detect.add_child(detect_shape)
	add_child(_detect)
	_detect.connect("body_entered", self, "_on_detect_body_entered")



func _process(delta: float) -> void:
	if dead:
		return
	if _reset_frames > 0:
		_reset_frames -= 1
		if _reset_frames == 0:
			_sphere.radius = detection_range
	if target == null:
		_check_timer += delta
		if _check_timer > REDETECTION_PERIOD:
			_reset_detection()
			_check_timer = 0.0
		return
	var to_target: Vector3 = target.global_transform.origin - global_transform.origin
	var distance := to_target.length()
	if distance > detection_range:
		_release_target()
		_reset_detection()
		_attacking = false
		return
	_turn_towards(to_target, delta)
	if distance <= attack_range:
		_attack(delta)
		return
	_attacking = false
	var placement := global_transform
	placement.origin += placement.basis.z * (delta * MOVE_SPEED)
	global_transform = placement


func _turn_towards(direction: Vector3, delta: float) -> void:
	direction.y = 0.0
	if direction.length_squared() < 1e-12:
		return
	var placement := global_transform
	var look := Quat(Basis(Vector3.UP, atan2(direction.x, direction.z)))
	var turned := Quat(placement.basis).slerp(look, clamp(LOOK_AT_SPEED * delta, 0.0, 1.0))
	placement.basis = Basis(turned)
	global_transform = placement


# The attack cycle loops while the target stays in range; entering it starts a new cycle.
func _attack(delta: float) -> void:
	if not _attacking:
		_attacking = true
		_attack_time = 0.0
	var before := _attack_time
	_attack_time += delta
	if before < ATTACK_IMPACT and _attack_time >= ATTACK_IMPACT:
		_strike()
	if _attack_time >= ATTACK_CYCLE:
		_attack_time -= ATTACK_CYCLE


func _strike() -> void:
	var struck = target
	struck.take_damage(1)
	take_damage(1)


# The sphere shrinks for a few frames and grows back, so that everything inside it enters again.
func _reset_detection() -> void:
	_sphere.radius = SHRUNK_RADIUS
	_reset_frames = RESET_FRAMES
	_detect.set_deferred("monitoring", true)


func _on_detect_body_entered(body) -> void:
	if target != null or dead:
		return
	if not body.has_method("take_damage") or body.dead or body.team == team:
		return
	if body.targeted_count >= MAX_ATTACKERS:
		return
	target = body
	body.targeted_count += 1
	body.connect("died", self, "_on_target_died")
	# Entries are ignored while a target is held, so the sphere stops listening.
	_detect.set_deferred("monitoring", false)


func _release_target() -> void:
	if target == null:
		return
	if is_instance_valid(target):
		target.disconnect("died", self, "_on_target_died")
		target.targeted_count -= 1
	target = null


func _on_target_died(_footman) -> void:
	target = null
	_attacking = false
	_reset_detection()


func widen_sight(range_to_nearest: float) -> void:
	detection_range = range_to_nearest
	if _reset_frames == 0:
		_sphere.radius = range_to_nearest


func take_damage(amount: int) -> void:
	if dead:
		return
	life -= amount
	if life <= 0:
		_die()


func _die() -> void:
	dead = true
	targeted_count = 0
	if target != null and is_instance_valid(target):
		target.disconnect("died", self, "_on_target_died")
		target.targeted_count -= 1
	target = null
	emit_signal("died", self)
	# Out of the fight at once; the body lies 3 seconds before it goes, as ours does.
	set_deferred("collision_layer", 0)
	set_deferred("collision_mask", 4)
	_detect.set_deferred("monitoring", false)
	get_tree().create_timer(REMOVAL_DELAY).connect("timeout", self, "queue_free")
