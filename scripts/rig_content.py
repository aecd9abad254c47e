#!/usr/bin/env python3
"""Writes the character rig's content: the rig template and its variants, the rig's clips and the
player's and enemies' animator controllers.

    python3 scripts/rig_content.py [--content DIR]

The clips are computed rather than typed in: the walking legs are solved so that the standing foot stays
where it landed while the character moves at the walk's own speed (WALK_SPEED), and the held poses (the
raised shield, the gun held out) are built from the directions the arms should point. Re-run the script
after changing a number here; the files it writes are plain authored content.
"""

import argparse
import json
import math
import os

import content_writer

# ------------------------------------------------------------------ rotations, as the engine does them
# Left-handed frame, y up, z forward; Euler degrees applied z, then x, then y. A positive angle about x
# swings a hanging limb backwards and tips an upright one forwards.


def angle_axis(degrees, axis):
    n = math.sqrt(sum(a * a for a in axis))
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (axis[0] / n * s, axis[1] / n * s, axis[2] / n * s, math.cos(h))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def euler(x, y, z):
    return qmul(qmul(angle_axis(y, (0, 1, 0)), angle_axis(x, (1, 0, 0))), angle_axis(z, (0, 0, 1)))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def rotate(q, v):
    t = tuple(2 * c for c in cross(q[:3], v))
    c2 = cross(q[:3], t)
    return tuple(v[i] + t[i] * q[3] + c2[i] for i in range(3))


def inverse(q):
    return (-q[0], -q[1], -q[2], q[3])


def normalized(v):
    length = math.sqrt(sum(a * a for a in v))
    return tuple(a / length for a in v)


def from_basis(x_axis, y_axis, z_axis):
    m00, m10, m20 = x_axis
    m01, m11, m21 = y_axis
    m02, m12, m22 = z_axis
    trace = m00 + m11 + m22
    if trace > 0:
        s = math.sqrt(trace + 1) * 2
        q = ((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s)
    elif m00 > m11 and m00 > m22:
        s = math.sqrt(1 + m00 - m11 - m22) * 2
        q = (0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s)
    elif m11 > m22:
        s = math.sqrt(1 + m11 - m00 - m22) * 2
        q = ((m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s)
    else:
        s = math.sqrt(1 + m22 - m00 - m11) * 2
        q = ((m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s)
    return normalized(q)


def to_euler(q):
    """Euler degrees [x, y, z] in -180..180 of a rotation (the engine's order)."""
    x, y, z, w = q
    m02, m22, m12 = 2 * (x * z + w * y), 1 - 2 * (x * x + y * y), 2 * (y * z - w * x)
    m10, m11 = 2 * (x * y + w * z), 1 - 2 * (x * x + z * z)
    m00, m20 = 1 - 2 * (y * y + z * z), 2 * (x * z - w * y)
    sin_pitch = max(-1.0, min(1.0, -m12))
    pitch = math.asin(sin_pitch)
    if abs(sin_pitch) < 0.99999:
        yaw, roll = math.atan2(m02, m22), math.atan2(m10, m11)
    else:
        yaw, roll = math.atan2(-m20, m00), 0.0
    return [round(math.degrees(a), 2) for a in (pitch, yaw, roll)]


def look_rotation(forward, up):
    f = normalized(forward)
    r = normalized(cross(up, f))
    return from_basis(r, cross(f, r), f)


# ------------------------------------------------------------------ writing JSON the way content reads


def write(root, relative, value, text=None):
    content_writer.write(root, relative, value, width=150, text=text)


# ------------------------------------------------------------------ the rig

MATERIALS = "assets/rig/"
CLIPS = "assets/animation/rig/"


def material(name):
    return {"asset": MATERIALS + name + ".asset.json"}


def capsule(center, radius, height):
    return {"type": "CapsuleCollider", "enabled": False, "center": center, "radius": radius, "height": height,
            "direction": 1}


# Bones: name, parent path, local position, ragdoll collider (off until a ragdoll takes over), mass in
# kilograms, joint limits in degrees (low twist, high twist, swing 1, swing 2), or None for the hips.
BONES = [
    ("Hips", None, [0, 0.95, 0],
     {"type": "BoxCollider", "enabled": False, "center": [0, 0.02, 0], "size": [0.32, 0.24, 0.22]}, 3.0, None),
    ("Chest", "Hips", [0, 0.1, 0],
     {"type": "BoxCollider", "enabled": False, "center": [0, 0.25, 0], "size": [0.38, 0.5, 0.24]}, 2.5,
     (-20, 20, 20, 20)),
    ("Head", "Hips/Chest", [0, 0.52, 0],
     {"type": "SphereCollider", "enabled": False, "center": [0, 0.15, 0], "radius": 0.14}, 0.8, (-30, 30, 30, 30)),
]
for _side, _x in (("Left", -1), ("Right", 1)):
    BONES += [
        (_side + "UpperArm", "Hips/Chest", [0.25 * _x, 0.44, 0], capsule([0, -0.14, 0], 0.055, 0.32), 1.0,
         (-120, 40, 60, 30)),
        (_side + "LowerArm", "Hips/Chest/%sUpperArm" % _side, [0, -0.28, 0], capsule([0, -0.15, 0], 0.05, 0.34),
         1.0, (-130, 5, 20, 20)),
    ]
for _side, _x in (("Left", -1), ("Right", 1)):
    BONES += [
        (_side + "UpperLeg", "Hips", [0.1 * _x, -0.06, 0], capsule([0, -0.21, 0], 0.075, 0.46), 3.0,
         (-90, 30, 30, 20)),
        (_side + "LowerLeg", "Hips/%sUpperLeg" % _side, [0, -0.43, 0], capsule([0, -0.22, 0], 0.065, 0.46), 3.0,
         (-5, 130, 10, 10)),
    ]
assert len(BONES) == 11
PATHS = {name: name if parent is None else parent + "/" + name for name, parent, *_ in BONES}

# Pieces drawn on each bone (both sides alike): mesh, offset, scale, material slot (0 suit, 1 skin,
# 2 trousers, 3 boots).
PIECES = {
    "Hips": [("Capsule", [0, 0.02, 0], [0.34, 0.13, 0.22], 2)],
    "Chest": [("Capsule", [0, 0.25, 0], [0.4, 0.27, 0.25], 0)],
    "Head": [("Capsule", [0, 0.02, 0], [0.1, 0.06, 0.1], 1), ("Sphere", [0, 0.16, 0], [0.27, 0.3, 0.27], 1)],
    "UpperArm": [("Capsule", [0, -0.14, 0], [0.11, 0.16, 0.11], 0)],
    "LowerArm": [("Capsule", [0, -0.13, 0], [0.095, 0.14, 0.095], 0), ("Sphere", [0, -0.3, 0], [0.1, 0.11, 0.1], 1)],
    "UpperLeg": [("Capsule", [0, -0.21, 0], [0.15, 0.24, 0.15], 2)],
    "LowerLeg": [("Capsule", [0, -0.2, 0], [0.12, 0.22, 0.12], 2), ("Box", [0, -0.425, 0.05], [0.11, 0.07, 0.24], 3)],
}

# Lengths the poses below work with: shoulder to elbow, knee below the hip joint, sole below the knee.
HIPS_REST = 0.95
HIP_JOINT = -0.06
THIGH, SHIN = 0.43, 0.46


def renderer_parts():
    parts = []
    for name, *_ in BONES:
        for mesh, position, scale, slot in PIECES[name.replace("Left", "").replace("Right", "")]:
            part = {"bone": {"ref": PATHS[name]}, "mesh": mesh}
            if position != [0, 0, 0]:
                part["position"] = position
            part["scale"] = scale
            if slot:
                part["slot"] = slot
            parts.append(part)
    return parts


def mesh_object(name, mesh, material_name, position=None, rotation=None, scale=None):
    transform = {}
    for key, value in (("position", position), ("rotation", rotation), ("scale", scale)):
        if value is not None:
            transform[key] = value
    return {"name": name, "transform": transform,
            "components": [{"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [material(material_name)]}]}


def accessories(shield_position, shield_rotation):
    """Objects carried by bones, off in the rig; variants switch them on."""
    return {
        "Head": [{"name": "Helmet", "active": False, "transform": {"position": [0, 0.2, 0.0]}, "children": [
            mesh_object("Dome", "Sphere", "Helmet", scale=[0.32, 0.24, 0.33]),
            mesh_object("Brim", "Cylinder", "Helmet", position=[0, -0.02, 0.02], scale=[0.19, 0.012, 0.2])]}],
        # Where the player's aim ray starts and where a deflected bullet flies to on an enemy.
        "Chest": [{"name": "Aim Point", "transform": {"position": [0, 0.3, 0.3]}}],
        # The gun points along the forearm, the way bullets leave the muzzle.
        "RightLowerArm": [{"name": "Gun", "active": False, "transform": {"position": [0, -0.3, 0], "rotation": [90, 0, 0]},
                           "children": [
            mesh_object("Body", "Box", "Gun", position=[0, 0.02, 0.12], scale=[0.07, 0.09, 0.34]),
            mesh_object("Grip", "Box", "Gun", position=[0, -0.06, 0.0], rotation=[-15, 0, 0], scale=[0.05, 0.12, 0.06]),
            {"name": "Muzzle", "transform": {"position": [0, 0.03, 0.32]}}]}],
        # Bullets strike the object tagged "Shield" and punch its first child from the scale 0.8; it sits
        # on layer 2 so that the aim ray passes through it.
        "LeftLowerArm": [{"name": "Shield", "tag": "Shield", "layer": 2, "active": False,
                          "transform": {"position": shield_position, "rotation": shield_rotation},
                          "components": [{"type": "BoxCollider", "center": [0, 0, 0], "size": [0.7, 0.7, 0.08]}],
                          "children": [{"name": "Visual", "transform": {"scale": [0.8, 0.8, 0.8]}, "children": [
            mesh_object("Face", "Cylinder", "Shield", rotation=[90, 0, 0], scale=[0.85, 0.04, 0.85]),
            mesh_object("Boss", "Sphere", "Shield Rim", position=[0, 0, 0.04], scale=[0.22, 0.22, 0.1])]}]}],
    }


# How a killed figure falls. The kill pushes every part back alike; the legs, heavy and held back by their
# drag, stay near where they stood while the light upper body carries on, so the figure folds at the hips
# and goes down within about a third of a second instead of gliding away upright. Linear drag per second.
FALL_DRAG = {"LowerLeg": 14.0, "UpperLeg": 8.0, "Hips": 1.0, "Chest": 1.5, "Head": 0.5, "UpperArm": 1.0,
             "LowerArm": 1.0}


# The ragdoll's landing: when the hips strike the ground. In a fall they do so once at landing speed; the
# rest of their touches are slides or slow (the threshold is a closing speed along the contact normal; the
# legs' drag slows the fall, so it sits below a free drop from the hips' height).
# Silent while the character is animated, as the hips' collider is off until the ragdoll takes over.
THUD = {"type": "Sound", "clip": {"asset": "assets/audio/Ragdoll Thud.asset.json"}, "spatial": True,
        "minDistance": 10, "maxDistance": 60, "playOnCollision": True, "minImpactSpeed": 1.5,
        "collisionInterval": 1.0}


def bone_node(name, extras):
    _, parent, position, collider, mass, limits = next(b for b in BONES if b[0] == name)
    body = {"type": "Rigidbody", "mass": mass, "isKinematic": True}
    drag = FALL_DRAG.get(name.replace("Left", "").replace("Right", ""))
    if drag:
        body["drag"] = drag
    components = [collider, body]
    if name == "Hips":
        components.append(THUD)
    if limits:
        low, high, swing1, swing2 = limits
        components.append({"type": "CharacterJoint", "connectedBody": {"ref": parent}, "axis": [1, 0, 0],
                           "swingAxis": [0, 0, 1], "lowTwistLimit": low, "highTwistLimit": high,
                           "swing1Limit": swing1, "swing2Limit": swing2})
    node = {"name": name, "transform": {"position": position}, "components": components}
    children = [bone_node(b[0], extras) for b in BONES if b[1] == PATHS[name]] + extras.get(name, [])
    if children:
        node["children"] = children
    return node


# ------------------------------------------------------------------ walking legs

WALK_SPEED = 1.3   # units per second the walk is made for; play it at follower speed / WALK_SPEED
WALK_CYCLE = 0.8   # seconds per cycle (two steps)
STANCE = 0.56      # part of the cycle a foot stands on the ground
LIFT = 0.09        # how high a swinging foot rises
REACH = 0.885      # longest hip-to-sole distance used (a hair short of a straight leg)
TOP_HIP = 0.88     # highest hip joint over a standing foot
BOB = 0.025        # half the rise and fall of the hips


def foot(t, lands_at):
    """(z, y, standing) of one sole relative to the character's root at time t; it lands at `lands_at`."""
    stride = WALK_SPEED * WALK_CYCLE * STANCE
    s = ((t - lands_at) / WALK_CYCLE) % 1.0
    if s < STANCE:
        return (stride / 2 - stride * s / STANCE, 0.0, True)
    u = (s - STANCE) / (1 - STANCE)
    ease = (1 - math.cos(math.pi * u)) / 2
    return (-stride / 2 + stride * ease, LIFT * math.sin(math.pi * u), False)


def reach_limit(t):
    """The highest the hip joint may be at t with every standing foot still on the ground."""
    h = TOP_HIP
    for lands_at in (0.0, WALK_CYCLE / 2):
        z, _, standing = foot(t, lands_at)
        if standing:
            h = min(h, math.sqrt(REACH * REACH - z * z))
    return h


# The hips are lowest in the middle of each double support and highest over each standing foot.
DOUBLE_SUPPORT_MIDDLE = WALK_CYCLE * (STANCE - 0.5) / 2


def bob(t):
    return -BOB * math.cos(4 * math.pi * (t - DOUBLE_SUPPORT_MIDDLE) / WALK_CYCLE)


BOB_BASE = min(reach_limit(WALK_CYCLE * i / 2000) - bob(WALK_CYCLE * i / 2000) for i in range(2001))


def hip_height(t):
    return BOB_BASE + bob(t)


def leg_angles(hip_y, sole):
    """Thigh and knee angles (degrees about x) that put the sole at `sole` below a hip joint at hip_y."""
    z, y, _ = sole
    dy, dz = y - hip_y, z
    d = min(math.hypot(dy, dz), THIGH + SHIN - 1e-4)
    towards = math.atan2(-dz, -dy)
    at_hip = math.acos((THIGH ** 2 + d * d - SHIN ** 2) / (2 * THIGH * d))
    at_sole = math.acos((SHIN ** 2 + d * d - THIGH ** 2) / (2 * SHIN * d))
    return math.degrees(towards - at_hip), math.degrees(at_hip + at_sole)


def sole_of(hip_y, thigh, knee):
    a, b = math.radians(thigh), math.radians(thigh + knee)
    return (-THIGH * math.sin(a) - SHIN * math.sin(b), hip_y - THIGH * math.cos(a) - SHIN * math.cos(b))


# ------------------------------------------------------------------ held arm poses (in the chest's frame)


def arm_pointing(upper_direction, forearm_direction):
    """The upper arm's rotation pointing along upper_direction, and the elbow angle (about x) that turns the
    forearm as close to forearm_direction as the elbow's hinge allows."""
    u = normalized(upper_direction)
    f = normalized(forearm_direction)
    along = sum(f[k] * u[k] for k in range(3))
    bend_side = normalized(tuple(f[i] - along * u[i] for i in range(3)))
    down = tuple(-c for c in u)
    q = from_basis(cross(down, bend_side), down, bend_side)
    local = rotate(inverse(q), f)
    return q, math.degrees(math.atan2(-local[2], -local[1]))


# The shield arm: the forearm across the chest, the shield on it facing forwards.
_guard_upper, _guard_elbow = arm_pointing((0.12, -0.55, 0.62), (1.0, 0.22, 0.12))
GUARD = (to_euler(_guard_upper), [round(_guard_elbow, 2), 0, 0])
# The gun arm: held out forwards at shoulder height, a little inwards.
AIM = ([-80.0, -8.0, 0.0], [-12, 0, 0])


def shield_mount():
    """Position and rotation of the shield on the left lower arm so that it faces forwards in the guard."""
    lower = qmul(_guard_upper, euler(_guard_elbow, 0, 0))
    forward = rotate(inverse(lower), (0, 0, 1))
    up = rotate(inverse(lower), (0, 1, 0))
    position = [round(c, 3) for c in (forward[0] * 0.08, -0.14 + forward[1] * 0.08, forward[2] * 0.08)]
    return position, to_euler(look_rotation(forward, up))


# ------------------------------------------------------------------ clips

BONE = {"hips": "Hips", "chest": "Hips/Chest", "head": "Hips/Chest/Head",
        "lua": PATHS["LeftUpperArm"], "lla": PATHS["LeftLowerArm"],
        "rua": PATHS["RightUpperArm"], "rla": PATHS["RightLowerArm"],
        "lul": PATHS["LeftUpperLeg"], "lll": PATHS["LeftLowerLeg"],
        "rul": PATHS["RightUpperLeg"], "rll": PATHS["RightLowerLeg"]}


class Clip:
    """One clip; every clip keys every bone, so that a state fully sets the pose it blends to."""

    def __init__(self, name, length, loop):
        self.name, self.length, self.loop, self.curves = name, length, loop, {}

    def curve(self, bone, keys, interpolation="Linear", prop="LocalRotation"):
        self.curves[(bone, prop)] = {"path": BONE[bone], "property": prop, "interpolation": interpolation,
                                     "keys": [{"time": round(t, 4), "value": [round(c, 3) for c in v]}
                                              for t, v in keys]}

    def still(self, bone, value):
        self.curve(bone, [(0, value)])

    def text(self):
        curves = []
        for c in self.curves.values():
            rows, row = [], ""
            for key in (json.dumps(k) for k in c["keys"]):
                if row and len(row) + len(key) > 100:
                    rows.append(row)
                    row = ""
                row += (", " if row else "") + key
            rows.append(row)
            curves.append('    {"path": "%s", "property": "%s", "interpolation": "%s",\n     "keys": [%s]}' % (
                c["path"], c["property"], c["interpolation"], ",\n              ".join(rows)))
        return ('{\n  "type": "AnimationClip",\n  "length": %s,\n  "loop": %s,\n  "curves": [\n%s\n  ]\n}' %
                (round(self.length, 4), json.dumps(self.loop), ",\n".join(curves)))

    def save(self, root):
        missing = set(BONE) - {bone for bone, _ in self.curves}
        assert not missing, (self.name, missing)
        write(root, CLIPS + self.name + ".asset.json", None, self.text())
        return {"asset": CLIPS + self.name + ".asset.json"}


def cycle_times():
    steps = round(WALK_CYCLE * 30)
    return [WALK_CYCLE * i / steps for i in range(steps + 1)]


def phase(t, shift=0.0):
    return 2 * math.pi * t / WALK_CYCLE + shift


def walking_legs(clip, times):
    hips, legs = [], {"lul": [], "lll": [], "rul": [], "rll": []}
    for t in times:
        hip_y = hip_height(t)
        hips.append((t, [0, hip_y - HIP_JOINT, 0]))
        for side, lands_at in (("l", 0.0), ("r", WALK_CYCLE / 2)):
            thigh, knee = leg_angles(hip_y, foot(t, lands_at))
            legs[side + "ul"].append((t, [thigh, 0, 0]))
            legs[side + "ll"].append((t, [knee, 0, 0]))
    clip.curve("hips", hips, prop="LocalPosition")
    for bone, keys in legs.items():
        clip.curve(bone, keys)
    clip.curve("chest", [(t, [4, -5 * math.cos(phase(t)), 0]) for t in times])
    clip.curve("head", [(t, [-3, 4 * math.cos(phase(t)), 0]) for t in times])


def swinging_arm(clip, side, times, amplitude, shift):
    outwards = -5 if side == "l" else 5
    clip.curve(side + "ua", [(t, [amplitude * math.cos(phase(t, shift)), 0, outwards]) for t in times])
    clip.curve(side + "la", [(t, [-18 - 4 * (1 - math.cos(phase(t, shift))), 0, 0]) for t in times])


def held_arm(clip, side, pose, times=None, sway=0.0):
    upper, lower = pose
    if times is None:
        clip.still(side + "ua", upper)
    else:
        clip.curve(side + "ua", [(t, [upper[0] + sway * math.sin(2 * phase(t)), upper[1], upper[2]]) for t in times])
    clip.still(side + "la", lower)


def standing_legs(clip, length, breath=1.5, sink=0.008):
    """Standing with a breath: the hips sink a little and the knees give so that the soles stay put."""
    hips, thighs, knees = [], [], []
    for t in (0, length / 2, length):
        drop = sink if t == length / 2 else 0.0
        thigh, knee = leg_angles(HIPS_REST + HIP_JOINT - drop, (0.0, 0.0, True))
        hips.append((t, [0, HIPS_REST - drop, 0]))
        thighs.append((t, [thigh, 0, 0]))
        knees.append((t, [knee, 0, 0]))
    clip.curve("hips", hips, "Smooth", "LocalPosition")
    for side in "lr":
        clip.curve(side + "ul", thighs, "Smooth")
        clip.curve(side + "ll", knees, "Smooth")
    clip.curve("chest", [(0, [0, 0, 0]), (length / 2, [breath, 0, 0]), (length, [0, 0, 0])], "Smooth")
    clip.curve("head", [(0, [0, 0, 0]), (length / 2, [-breath, 2, 0]), (length, [0, 0, 0])], "Smooth")


def relaxed_arm(clip, side, length):
    out = -6 if side == "l" else 6
    clip.curve(side + "ua", [(0, [0, 0, out]), (length / 2, [2, 0, out * 1.2]), (length, [0, 0, out])], "Smooth")
    clip.curve(side + "la", [(0, [-10, 0, 0]), (length / 2, [-13, 0, 0]), (length, [-10, 0, 0])], "Smooth")


def write_clips(root):
    times = cycle_times()
    clips = {}

    c = Clip("Idle", 2.5, True)
    standing_legs(c, 2.5)
    relaxed_arm(c, "l", 2.5)
    relaxed_arm(c, "r", 2.5)
    clips["Idle"] = c.save(root)

    c = Clip("Walk", WALK_CYCLE, True)
    walking_legs(c, times)
    swinging_arm(c, "l", times, 16, 0.0)
    swinging_arm(c, "r", times, 16, math.pi)
    clips["Walk"] = c.save(root)

    c = Clip("Hold Shield", 2.0, True)
    standing_legs(c, 2.0, breath=1.0)
    held_arm(c, "l", GUARD)
    c.curve("rua", [(0, [-8, 0, 8]), (1.0, [-6, 0, 9]), (2.0, [-8, 0, 8])], "Smooth")
    c.curve("rla", [(0, [-25, 0, 0]), (1.0, [-28, 0, 0]), (2.0, [-25, 0, 0])], "Smooth")
    clips["Hold Shield"] = c.save(root)

    c = Clip("Shield Walk", WALK_CYCLE, True)
    walking_legs(c, times)
    held_arm(c, "l", GUARD, times, sway=2.0)
    swinging_arm(c, "r", times, 14, math.pi)
    clips["Shield Walk"] = c.save(root)

    # Knocked back behind the shield, then steady again.
    c = Clip("Take Hit", 0.6, False)
    standing_legs(c, 0.6, breath=0.0, sink=0.03)
    c.curve("chest", [(0, [0, 0, 0]), (0.08, [-14, 6, 0]), (0.25, [-8, 3, 0]), (0.6, [0, 0, 0])], "Smooth")
    c.curve("head", [(0, [0, 0, 0]), (0.1, [-12, 0, 0]), (0.3, [-4, 0, 0]), (0.6, [0, 0, 0])], "Smooth")
    upper, lower = GUARD
    c.curve("lua", [(0, upper), (0.08, [upper[0] + 18, upper[1], upper[2]]), (0.6, upper)], "Smooth")
    c.still("lla", lower)
    c.curve("rua", [(0, [-8, 0, 8]), (0.1, [10, 0, 25]), (0.6, [-8, 0, 8])], "Smooth")
    c.curve("rla", [(0, [-25, 0, 0]), (0.1, [-40, 0, 0]), (0.6, [-25, 0, 0])], "Smooth")
    clips["Take Hit"] = c.save(root)

    c = Clip("Gun Walk", WALK_CYCLE, True)
    walking_legs(c, times)
    held_arm(c, "r", AIM, times, sway=1.5)
    swinging_arm(c, "l", times, 12, 0.0)
    clips["Gun Walk"] = c.save(root)

    # The gun walk with the kick of one shot at its start (the legs go on walking).
    c = Clip("Gun Shot", WALK_CYCLE, False)
    walking_legs(c, times)
    swinging_arm(c, "l", times, 12, 0.0)
    upper, lower = AIM
    c.curve("rua", [(0, upper), (0.05, [upper[0] - 8, upper[1], upper[2]]), (0.35, upper)], "Smooth")
    c.curve("rla", [(0, lower), (0.05, [lower[0] - 22, 0, 0]), (0.35, lower)], "Smooth")
    c.curve("chest", [(0, [4, -5, 0]), (0.06, [-2, -8, 0]), (0.35, [4, -5, 0]), (WALK_CYCLE, [4, -5, 0])], "Smooth")
    clips["Gun Shot"] = c.save(root)

    # The tell before a shot: the gun comes up past the aim and settles on it, the chest leaning in, in the
    # 0.3 s before the pack's next shot falls due (the legs go on walking). It ends on the aim, so a shot
    # leaves the muzzle as it would without it.
    c = Clip("Gun Raise", WALK_CYCLE, False)
    walking_legs(c, times)
    swinging_arm(c, "l", times, 12, 0.0)
    c.curve("rua", [(0, upper), (0.12, [upper[0] - 18, upper[1], upper[2]]), (0.3, upper)], "Smooth")
    c.curve("rla", [(0, lower), (0.12, [lower[0] + 8, 0, 0]), (0.3, lower)], "Smooth")
    c.curve("chest", [(0, [4, -5, 0]), (0.12, [10, -9, 0]), (0.3, [4, -5, 0]), (WALK_CYCLE, [4, -5, 0])], "Smooth")
    clips["Gun Raise"] = c.save(root)
    return clips


def write_controllers(root, clips):
    move_true = [{"parameter": "move", "test": "True"}]
    move_false = [{"parameter": "move", "test": "False"}]
    write(root, CLIPS + "Player Animator.asset.json", {
        "type": "AnimatorController",
        "parameters": [{"name": "move", "kind": "Bool", "default": False}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": clips["Hold Shield"]}, {"name": "Walk", "clip": clips["Shield Walk"]},
                   {"name": "Take Hit", "clip": clips["Take Hit"]}],
        "transitions": [
            {"from": "Idle", "to": "Walk", "duration": 0.2, "conditions": move_true},
            {"from": "Walk", "to": "Idle", "duration": 0.25, "conditions": move_false},
            {"from": "Take Hit", "to": "Walk", "exitTime": 1.0, "duration": 0.15, "conditions": move_true},
            {"from": "Take Hit", "to": "Idle", "exitTime": 1.0, "duration": 0.15}]})
    write(root, CLIPS + "Enemy Animator.asset.json", {
        "type": "AnimatorController",
        "parameters": [{"name": "move", "kind": "Bool", "default": False}, {"name": "shoot", "kind": "Trigger"},
                       {"name": "aim", "kind": "Trigger"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": clips["Idle"]}, {"name": "Walk", "clip": clips["Gun Walk"]},
                   {"name": "Shoot", "clip": clips["Gun Shot"]}, {"name": "Aim", "clip": clips["Gun Raise"]}],
        "transitions": [
            {"anyState": True, "to": "Shoot", "duration": 0.05, "conditions": [{"parameter": "shoot", "test": "Set"}],
             "canTransitionToSelf": True},
            {"anyState": True, "to": "Aim", "duration": 0.05, "conditions": [{"parameter": "aim", "test": "Set"}]},
            {"from": "Aim", "to": "Walk", "exitTime": 1.0, "duration": 0.1, "conditions": move_true},
            {"from": "Aim", "to": "Idle", "exitTime": 1.0, "duration": 0.2},
            {"from": "Idle", "to": "Walk", "duration": 0.2, "conditions": move_true},
            {"from": "Walk", "to": "Idle", "duration": 0.25, "conditions": move_false},
            {"from": "Shoot", "to": "Walk", "exitTime": 1.0, "duration": 0.1, "conditions": move_true},
            {"from": "Shoot", "to": "Idle", "exitTime": 1.0, "duration": 0.2}]})


# ------------------------------------------------------------------ templates


def write_templates(root):
    position, rotation = shield_mount()
    rig_components = [{"type": "SkinnedMeshRenderer",
                       "sharedMaterials": [material("Player Suit"), material("Skin"), material("Trousers"),
                                           material("Boots")],
                       "rootBone": {"ref": "Hips"}, "parts": renderer_parts()}]
    # The animator lives on the rig's root, so that the clips' bone paths are the same for every variant.
    rig_components.append({"type": "Animator", "controller": None})
    write(root, "templates/Character Rig.template.json", {
        "name": "Character", "components": rig_components,
        "children": [bone_node("Hips", accessories(position, rotation))]})

    def animator(controller):
        return [{"type": "Animator", "controller": {"asset": CLIPS + controller + ".asset.json"}}]

    def variant(name, base, overrides):
        write(root, "templates/%s.template.json" % name,
              {"template": "templates/%s.template.json" % base, "name": name, "overrides": overrides})

    variant("Player Character", "Character Rig", [
        {"path": ".", "components": animator("Player Animator")},
        {"path": PATHS["LeftLowerArm"] + "/Shield", "active": True}])
    enemy_look = [{"type": "SkinnedMeshRenderer", "sharedMaterials": [
        material("Enemy Suit"), material("Skin"), material("Trousers"), material("Boots")]}]
    variant("Enemy Character", "Character Rig", [
        {"path": ".", "components": enemy_look + animator("Enemy Animator")},
        {"path": PATHS["RightLowerArm"] + "/Gun", "active": True}])
    variant("Enemy Helmet Character", "Enemy Character", [{"path": PATHS["Head"] + "/Helmet", "active": True}])


# ------------------------------------------------------------------ checks


def worst_foot_slide():
    """Largest slide (or lift) of a standing sole between two moments 1/900 of a cycle apart, as the animator
    plays the walk: angles interpolated linearly between keys, the root moving at WALK_SPEED."""
    times = cycle_times()
    worst = 0.0
    for lands_at in (0.0, WALK_CYCLE / 2):
        previous = None
        for i in range(901):
            t = WALK_CYCLE * i / 900
            k = min(int(t / WALK_CYCLE * (len(times) - 1)), len(times) - 2)
            t0, t1 = times[k], times[k + 1]
            f = (t - t0) / (t1 - t0)
            a0 = leg_angles(hip_height(t0), foot(t0, lands_at))
            a1 = leg_angles(hip_height(t1), foot(t1, lands_at))
            hip_y = hip_height(t0) * (1 - f) + hip_height(t1) * f
            z, y = sole_of(hip_y, a0[0] * (1 - f) + a1[0] * f, a0[1] * (1 - f) + a1[1] * f)
            standing = foot(t0, lands_at)[2] and foot(t1, lands_at)[2]
            if standing and previous is not None:
                worst = max(worst, abs(z + WALK_SPEED * t - previous), abs(y))
            previous = z + WALK_SPEED * t if standing else None
    return worst


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    args = parser.parse_args()
    root = os.path.normpath(args.content)
    write_templates(root)
    write_controllers(root, write_clips(root))
    print("standing feet slide at most %.4f units between samples" % worst_foot_slide())


if __name__ == "__main__":
    main()
