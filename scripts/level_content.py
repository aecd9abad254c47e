#!/usr/bin/env python3
"""Writes the ten levels: for each, the level template (its ground, props and, under "Characters", the
player on its path with its stops, the enemy packs, the fail zones and the level's moving props), the
level asset and the navigation data asset built from the template; plus the levels' materials. The
enemy (templates/combat/Enemy.template.json) and its bullet are the combat content's own.

    python3 scripts/level_content.py [--content DIR]

A level is described below as a path (its corners, with the stops at some of them), packs (where they
wait, how far they see, how many members stand where, how fast they walk and how often they fire) and
props. Everything the player and the packs need is built from that by the same functions, so the ten
levels differ in layout and difficulty, not in wiring. Re-run the script after changing a level; the
files it writes are plain authored content.
"""

import argparse
import math
import os

from content_writer import COMBAT, call, ref, write

# Layers as the combat content uses them.
RAY_PASS_LAYER = 2   # the aim ray passes through: shields, fail zones, mirrors
PROP_LAYER = 11      # moving props (boxes): left out of the navigation build so enemies walk into them

EVENTS = "assets/events/"
MATERIALS = "assets/materials/levels/"

PLAYER_SPEED = 4.2       # units per second along the path: a brisk run from fight to fight
PLAYER_WALK_CLIP = 1.3   # the speed the rig's walk is made for
ENEMY_WALK_CLIP = 1.3
ENEMY = "templates/combat/Enemy.template.json"
KILL_BEAT = 1.0          # seconds between a pack's last fall and the walk on


def asset(path):
    return {"asset": path}


def event(name):
    return asset(EVENTS + name + ".asset.json")


def material(name):
    return asset(MATERIALS + name + ".asset.json")


def node(name, position=None, rotation=None, scale=None, components=None, children=None, tag=None, layer=None,
         active=True):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if not active:
        n["active"] = False
    transform = {}
    if position is not None:
        transform["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        transform["rotation"] = [round(v, 3) for v in rotation]
    if scale is not None:
        transform["scale"] = [round(v, 3) for v in scale]
    if transform:
        n["transform"] = transform
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def mesh(kind, mat, shadows=True):
    r = {"type": "MeshRenderer", "mesh": kind, "sharedMaterials": [material(mat)]}
    if not shadows:
        r["castShadows"] = False
    return r


def solid(name, position, size, mat, rotation=None, kind="Box", collider=True):
    """A static block: a box collider (geometry for the navigation build) and its mesh."""
    comps = []
    if collider:
        comps.append({"type": "BoxCollider"})
    comps.append(mesh(kind, mat))
    return node(name, position, rotation, size, comps)


def decor(name, position, size, mat, kind="Box", rotation=None, shadows=True):
    """Something to look at only: no collider, so the navigation build ignores it."""
    return node(name, position, rotation, size, [mesh(kind, mat, shadows)])


# ------------------------------------------------------------------ materials

# The characters' dark rim (as on the rig's own materials): an outline that reads on light and dark floors.
CHARACTER_RIM = {"rimColor": [0.05, 0.05, 0.1, 1], "rimStrength": 0.85}

LEVEL_MATERIALS = {
    "Grass": {"color": [0.47, 0.76, 0.38, 1]},
    "Grass Dark": {"color": [0.36, 0.62, 0.3, 1]},
    "Sand": {"color": [0.93, 0.8, 0.56, 1]},
    "Concrete": {"color": [0.46, 0.47, 0.5, 1]},
    "Stone": {"color": [0.66, 0.62, 0.58, 1]},
    "Stone Dark": {"color": [0.48, 0.45, 0.43, 1]},
    "Marble": {"color": [0.9, 0.9, 0.93, 1], "smoothness": 0.6},
    "Marble Dark": {"color": [0.36, 0.38, 0.5, 1], "smoothness": 0.6},
    "Wood": {"color": [0.66, 0.45, 0.27, 1]},
    "Wood Dark": {"color": [0.45, 0.3, 0.18, 1]},
    "Crate": {"color": [0.82, 0.58, 0.3, 1]},
    "Barrel": {"color": [0.8, 0.25, 0.2, 1]},
    "Water": {"color": [0.2, 0.55, 0.9, 0.85], "shading": "Transparent", "smoothness": 0.9},
    "Trunk": {"color": [0.5, 0.34, 0.22, 1]},
    "Leaves": {"color": [0.3, 0.66, 0.32, 1]},
    "Leaves Light": {"color": [0.48, 0.8, 0.36, 1]},
    "Rock": {"color": [0.6, 0.6, 0.64, 1]},
    "Snow": {"color": [0.95, 0.97, 1.0, 1]},
    "Ice": {"color": [0.7, 0.88, 0.98, 1], "smoothness": 0.8},
    "Brick": {"color": [0.78, 0.42, 0.33, 1]},
    "Finish White": {"color": [0.97, 0.97, 0.97, 1]},
    "Finish Black": {"color": [0.12, 0.12, 0.14, 1]},
    "Banner": {"color": [0.95, 0.28, 0.3, 1]},
    "Gold": {"color": [1.0, 0.78, 0.2, 1], "smoothness": 0.7},
    "Glass": {"color": [0.55, 0.85, 1.0, 0.35], "shading": "Transparent", "smoothness": 0.95},
    "Glass Shard": {"color": [0.7, 0.92, 1.0, 0.6], "shading": "Transparent", "smoothness": 0.95},
    "Frame": {"color": [0.3, 0.32, 0.4, 1]},
    "Pad": {"color": [0.3, 0.6, 1.0, 1]},
    "Zone": {"color": [1.0, 0.3, 0.25, 0.25], "shading": "Transparent"},
    "Dirt": {"color": [0.82, 0.66, 0.45, 1]},
    "Lane": {"color": [1.0, 0.82, 0.2, 1]},
    "Carpet": {"color": [0.78, 0.16, 0.22, 1]},
    "Flower Red": {"color": [0.95, 0.25, 0.3, 1]},
    "Flower Yellow": {"color": [1.0, 0.85, 0.25, 1]},
    "Flower White": {"color": [0.98, 0.98, 0.98, 1]},
    "Flower Pink": {"color": [1.0, 0.55, 0.8, 1]},
    "Snow Path": {"color": [0.82, 0.88, 0.95, 1]},
    "Rusher Suit": dict({"color": [0.52, 0.22, 0.78, 1], "smoothness": 0.4}, **CHARACTER_RIM),
    "Steel": {"color": [0.72, 0.76, 0.82, 1], "smoothness": 0.85},
}


def write_materials(root):
    for name, fields in LEVEL_MATERIALS.items():
        write(root, MATERIALS + name + ".asset.json", dict({"type": "Material"}, **fields))


# ------------------------------------------------------------------ props


def tree(name, x, z, size=1.0, leaves="Leaves"):
    return node(name, [x, 0, z], [0, (x * 37 + z * 11) % 360, 0], [size, size, size], [{"type": "BoxCollider",
                                                                                       "center": [0, 0.8, 0],
                                                                                       "size": [0.5, 1.6, 0.5]}],
                [decor("Trunk", [0, 0.8, 0], [0.35, 0.8, 0.35], "Trunk", "Cylinder"),
                 decor("Crown", [0, 2.2, 0], [1.7, 1.6, 1.7], leaves, "Sphere"),
                 decor("Top", [0.2, 2.9, 0.1], [1.1, 1.0, 1.1], "Leaves Light", "Sphere")])


def rock(name, x, z, size=1.0):
    return node(name, [x, 0.2 * size, z], [10, (x * 53 + z * 7) % 360, 5], [1.4 * size, 0.9 * size, 1.1 * size],
                [{"type": "BoxCollider", "size": [0.8, 0.8, 0.8]}, mesh("Sphere", "Rock")])


def static_crates(name, x, z, rows=2, mat="Crate"):
    kids = []
    for i in range(rows):
        kids.append(solid("Crate %d" % (i + 1), [0.05 * i, 0.5 + i, 0], [1, 1, 1], mat, [0, 12 * i, 0]))
    return node(name, [x, 0, z], children=kids)


def barrel(name, x, z):
    return node(name, [x, 0.6, z], None, [0.7, 0.6, 0.7], [{"type": "BoxCollider"}, mesh("Cylinder", "Barrel")])


def pillar(name, x, z, height=3.0, mat="Stone"):
    return node(name, [x, 0, z], children=[
        solid("Base", [0, 0.2, 0], [1.3, 0.4, 1.3], "Stone Dark"),
        solid("Shaft", [0, 0.4 + height / 2, 0], [0.8, height / 2, 0.8], mat, kind="Cylinder"),
        decor("Cap", [0, 0.55 + height, 0], [1.2, 0.3, 1.2], "Stone Dark")])


def wall(name, x, z, length, height=1.4, mat="Brick", heading=0):
    return solid(name, [x, height / 2, z], [length, height, 0.6], mat, [0, heading, 0])


def fence(name, x, z0, z1, mat="Wood"):
    posts = []
    n = int((z1 - z0) / 3) + 1
    for i in range(n):
        posts.append(decor("Post %d" % (i + 1), [0, 0.5, z0 + i * 3], [0.15, 1.0, 0.15], mat))
    posts.append(decor("Rail", [0, 0.75, (z0 + z1) / 2], [0.08, 0.1, z1 - z0], mat))
    posts.append(decor("Rail Low", [0, 0.4, (z0 + z1) / 2], [0.08, 0.1, z1 - z0], mat))
    return node(name, [x, 0, 0], children=posts)


def finish_line(x, y, z, width, heading=0):
    """The checkered strip across the path and an arch over it; a trigger volume on the ray-pass layer
    marks the line for the level's map."""
    tiles = []
    n = int(width / 0.5)
    for i in range(n):
        for row in range(2):
            mat = "Finish White" if (i + row) % 2 == 0 else "Finish Black"
            tiles.append(decor("Tile %d %d" % (i, row), [-width / 2 + 0.25 + 0.5 * i, 0.02, -0.25 + 0.5 * row],
                               [0.5, 0.04, 0.5], mat, shadows=False))
    arch = [
        decor("Left Post", [-width / 2 - 0.3, 1.6, 0], [0.3, 3.2, 0.3], "Finish White"),
        decor("Right Post", [width / 2 + 0.3, 1.6, 0], [0.3, 3.2, 0.3], "Finish White"),
        decor("Banner", [0, 3.0, 0], [width + 0.9, 0.7, 0.15], "Banner"),
        decor("Stripe", [0, 3.0, -0.09], [width + 0.4, 0.18, 0.04], "Gold", shadows=False),
    ]
    zone = node("Line", [0, 1, 0], layer=RAY_PASS_LAYER,
                components=[{"type": "BoxCollider", "isTrigger": True, "size": [width, 2, 0.5]}])
    return node("Finish Line", [x, y, z], [0, heading, 0], children=tiles + arch + [zone])


def path_strip(points, width, mat, lift=0.015):
    """A band of another ground along the walked path, so the way ahead reads at a glance."""
    parts = []
    for i, (a, b) in enumerate(zip(points, points[1:])):
        length = math.dist(a, b)
        if length < 0.01:
            continue
        mid = [(a[k] + b[k]) / 2 for k in range(3)]
        heading = heading_of(a, b)
        pitch = -math.degrees(math.atan2(b[1] - a[1], math.hypot(b[0] - a[0], b[2] - a[2])))
        parts.append(decor("Strip %d" % (i + 1), [mid[0], mid[1] + lift, mid[2]], [width, 0.02, length + width * 0.5],
                           mat, rotation=[pitch, heading, 0], shadows=False))
    return node("Path Strip", children=parts)


def checker(name, x0, x1, z0, z1, size, mat_a, mat_b, y=0.0):
    """Floor tiles in two colours over an area: the look of a paved square or a marble hall."""
    tiles = []
    nx = int(round((x1 - x0) / size))
    nz = int(round((z1 - z0) / size))
    for i in range(nx):
        for j in range(nz):
            if (i + j) % 2:
                tiles.append(decor("Tile %d %d" % (i, j), [x0 + (i + 0.5) * size, y + 0.008, z0 + (j + 0.5) * size],
                                   [size, 0.01, size], mat_b, shadows=False))
    return node(name, children=[decor("Base", [(x0 + x1) / 2, y + 0.004, (z0 + z1) / 2], [x1 - x0, 0.005, z1 - z0],
                                      mat_a, shadows=False)] + tiles)


def flowers(name, spots):
    colours = ["Flower Red", "Flower Yellow", "Flower White", "Flower Pink"]
    # Not on the walked band down the middle.
    spots = [(x, z) for x, z in spots if abs(x) > 1.6]
    return node(name, children=[decor("Flower %d" % (k + 1), [x, 0.15, z], [0.3, 0.3, 0.3], colours[k % 4], "Sphere",
                                      shadows=False) for k, (x, z) in enumerate(spots)])


def scatter(x0, x1, z0, z1, count, seed):
    """Places spread over an area without a random generator: the same places every time the script runs."""
    out = []
    for k in range(count):
        u = ((k * 0.618034 + seed * 0.31) % 1.0)
        v = ((k * 0.381966 * 1.7 + seed * 0.17) % 1.0)
        out.append((round(x0 + u * (x1 - x0), 2), round(z0 + v * (z1 - z0), 2)))
    return out


def bush(name, x, z, size=1.0):
    return node(name, [x, 0, z], children=[
        decor("Leaf 1", [0, 0.35 * size, 0], [0.9 * size, 0.7 * size, 0.9 * size], "Leaves", "Sphere"),
        decor("Leaf 2", [0.35 * size, 0.3 * size, 0.2 * size], [0.6 * size, 0.5 * size, 0.6 * size], "Leaves Light",
              "Sphere")])


def hills(mat="Grass Dark"):
    """Far hills on both sides for a horizon."""
    out = []
    for k, (x, z, r) in enumerate(((-48, 10, 18), (52, 30, 22), (-60, 55, 26), (58, -10, 16), (-40, -25, 14))):
        out.append(decor("Hill %d" % (k + 1), [x, -r * 0.55, z], [r * 2, r * 1.2, r * 2], mat, "Sphere", shadows=False))
    return node("Hills", children=out)


def start_pad(x, y, z):
    return decor("Start Pad", [x, y + 0.02, z], [1.6, 0.03, 1.6], "Pad", "Cylinder", shadows=False)


def water(z0, z1, width=60, y=-0.6):
    return decor("Water", [0, y, (z0 + z1) / 2], [width, 0.1, z1 - z0], "Water", shadows=False)


def mirror(name, x, y, z, heading=0, width=2.0, height=2.2):
    """A glass pane in a frame: a bullet shatters it (child 0 intact, child 1 the shards, off until then).
    On the ray-pass layer so that the aim ray sees through it. Panes stand under "Characters", out of the
    navigation build: a thin pane carved into the walkable area held enemies up behind it, and the
    enemies' own first shots shatter the panes in their way."""
    shards = []
    for i, (sx, sz, rot) in enumerate(((-0.5, 0.3, 20), (0.2, 0.5, -35), (0.6, 0.1, 60), (-0.1, -0.3, 5))):
        shards.append(decor("Shard %d" % (i + 1), [sx * width / 2, 0.05, sz], [0.5, 0.03, 0.35], "Glass Shard",
                            rotation=[0, rot, 0], shadows=False))
    pane = node(name, [x, y, z], [0, heading, 0], tag="Mirror", layer=RAY_PASS_LAYER,
                components=[{"type": "BoxCollider", "center": [0, height / 2, 0], "size": [width, height, 0.2]}],
                children=[
                    decor("Glass", [0, height / 2, 0], [width, height, 0.06], "Glass", shadows=False),
                    node("Broken", active=False, children=shards + [
                        decor("Stub", [0, 0.15, 0], [width, 0.3, 0.06], "Glass", shadows=False)]),
                    decor("Left Frame", [-width / 2 - 0.06, height / 2, 0], [0.12, height, 0.16], "Frame"),
                    decor("Right Frame", [width / 2 + 0.06, height / 2, 0], [0.12, height, 0.16], "Frame"),
                    decor("Top Frame", [0, height + 0.06, 0], [width + 0.24, 0.12, 0.16], "Frame"),
                ])
    return pane


def deflector(name, x, y, z, heading=0, width=1.6, height=2.0):
    """A steel plate that bullets bank off as they do off the shield (it carries the shield's tag): a shot
    that strikes it flies on to the enemy that was in the aim when it was fired, or, with none, straight
    out from the plate's face. Child 0 is the plate the strike punches (it rests at the punch's end
    scale, 0.8); on the ray-pass layer, so that the aim sees through it."""
    rest = 0.8
    plate = node("Plate", scale=[rest, rest, rest], children=[
        decor("Steel", [0, height / 2 / rest, 0], [width / rest, height / rest, 0.08 / rest], "Steel")])
    return node(name, [x, y, z], [0, heading, 0], tag="Shield", layer=RAY_PASS_LAYER,
                components=[{"type": "BoxCollider", "center": [0, height / 2, 0], "size": [width, height, 0.2]}],
                children=[plate,
                          decor("Left Post", [-width / 2 - 0.06, height / 2, 0], [0.12, height, 0.16], "Frame"),
                          decor("Right Post", [width / 2 + 0.06, height / 2, 0], [0.12, height, 0.16], "Frame"),
                          decor("Foot", [0, 0.05, 0], [width + 0.4, 0.1, 0.5], "Frame")])


# A crate's knock: whatever strikes it or it lands on (a bullet, a falling ragdoll, the ground after an
# enemy kicked it up). The closing speed keeps a crate resting or pushed along the ground quiet.
KNOCK = {"type": "Sound", "clip": asset("assets/audio/Box Knock.asset.json"), "spatial": True, "minDistance": 10,
         "maxDistance": 60, "playOnCollision": True, "minImpactSpeed": 1.5, "collisionInterval": 0.25}


def box(name, x, y, z, size=0.9, heading=0):
    """A crate that enemies knock about (tagged "Box", a simulated body on the props layer)."""
    return node(name, [x, y + size / 2, z], [0, heading, 0], [size, size, size], tag="Box", layer=PROP_LAYER,
                components=[{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2.0}, mesh("Box", "Crate"),
                            KNOCK])


# ------------------------------------------------------------------ the player


def knot_interval(a, b):
    return max(math.sqrt(math.dist(a, b)), 1e-6)


def path_segments(points, curved):
    """The path's segments as the path layer builds them: each a function of u in [0, 1] (a centripetal
    Catmull-Rom cubic through the points when curved, else a straight line), with the open ends continued
    by reflection."""
    n = len(points)

    def point(i):
        if i < 0:
            return [2 * points[0][k] - points[1][k] for k in range(3)]
        if i >= n:
            return [2 * points[n - 1][k] - points[n - 2][k] for k in range(3)]
        return points[i]

    out = []
    for s_ in range(n - 1):
        p0, p1, p2, p3 = point(s_ - 1), point(s_), point(s_ + 1), point(s_ + 2)
        if not curved or math.dist(p1, p2) < 1e-6:
            c = [p2[k] - p1[k] for k in range(3)]
            out.append((lambda c, d: lambda u: [d[k] + c[k] * u for k in range(3)])(c, p1))
            continue
        t01, t12, t23 = knot_interval(p0, p1), knot_interval(p1, p2), knot_interval(p2, p3)
        m1 = [((p1[k] - p0[k]) / t01 - (p2[k] - p0[k]) / (t01 + t12) + (p2[k] - p1[k]) / t12) * t12 for k in range(3)]
        m2 = [((p2[k] - p1[k]) / t12 - (p3[k] - p1[k]) / (t12 + t23) + (p3[k] - p2[k]) / t23) * t12 for k in range(3)]
        ca = [2 * p1[k] - 2 * p2[k] + m1[k] + m2[k] for k in range(3)]
        cb = [-3 * p1[k] + 3 * p2[k] - 2 * m1[k] - m2[k] for k in range(3)]
        out.append((lambda a_, b_, c, d: lambda u: [((a_[k] * u + b_[k]) * u + c[k]) * u + d[k] for k in range(3)])(
            ca, cb, m1, p1))
    return out


def path_distances(points, curved=False):
    """Distance along the path at each point, measured as the path layer measures it (64 chords a
    segment), so that a trigger at a point's distance fires at that point."""
    d = [0.0]
    for seg in path_segments(points, curved):
        total = d[-1]
        previous = seg(0.0)
        for k in range(1, 65):
            here = seg(k / 64)
            total += math.dist(previous, here)
            previous = here
        d.append(total)
    return d


def heading_of(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])) % 360


def arrival_heading(points, at):
    """The heading the player has when it stops at point `at`: stops sit where the path runs straight
    through, so the way in is the way on."""
    return heading_of(points[at - 1], points[at]) if at > 0 else heading_of(points[0], points[1])


def ahead(point, heading, distance, side=0.0):
    """The place `distance` ahead of `point` along `heading` (and `side` to its right)."""
    h = math.radians(heading)
    return [point[0] + distance * math.sin(h) + side * math.cos(h), point[1],
            point[2] + distance * math.cos(h) - side * math.sin(h)]


def arc(centre, radius, from_deg, to_deg, steps, y=0.0):
    """Points on a circle around `centre` (x, z), from one angle to another (degrees, 0 along +z, 90 along
    +x): the corners of a path that bends."""
    out = []
    for i in range(steps + 1):
        t = math.radians(from_deg + (to_deg - from_deg) * i / steps)
        out.append([round(centre[0] + radius * math.sin(t), 3), y, round(centre[1] + radius * math.cos(t), 3)])
    return out


def player(level):
    """The player under "Characters": it walks the path, stops at each stop to aim, and crosses the
    finish line at the path's end. A second constraint keeps the aim pivot behind the player while it
    walks, so that a stop starts aiming along the way it came."""
    chars = "Characters/"
    me = ref(chars + "Player")
    character = chars + "Player/Character"
    points = level["path"]
    dist = path_distances(points, level.get("curved", False))
    constraint = ref(chars + "Player", "RotationConstraint")
    pivot_constraint = ref(chars + "TurnTarget", "RotationConstraint")

    def walk_on():
        calls = []
        if COMBAT:
            calls.append(call(me, "PlayerController.Move"))
        else:
            calls += [call(me, "PathFollower.StartFollowing"),
                      call(ref(character, "Animator"), "SetBoolTrue", "move")]
        calls += [call(constraint, "SetEnabled", False), call(pivot_constraint, "SetEnabled", True)]
        return calls

    def stop_here(stop):
        calls = []
        if COMBAT:
            calls.append(call(me, "PlayerController.Stop"))
        else:
            calls += [call(me, "PathFollower.StopFollowing"), call(ref(character, "Animator"), "SetBoolFalse", "move")]
        calls += [call(constraint, "SetEnabled", True), call(pivot_constraint, "SetEnabled", False)]
        if COMBAT and stop.get("camera"):
            calls.append(call(me, "PlayerController.ChangeCamForScene",
                              ref(chars + stop["camera"], "VirtualCamera")))
        return calls

    triggers = []
    for stop in level["stops"]:
        triggers.append({"distance": round(dist[stop["at"]], 3), "onPass": stop_here(stop)})
        if COMBAT and stop.get("camera"):
            # Walking on gives the view back to the game camera.
            triggers.append({"distance": round(dist[stop["at"]] + 0.05, 3), "onPass": [
                call(me, "PlayerController.BackGameCamForScene", ref(chars + stop["camera"], "VirtualCamera"))]})
    on_end = [call(ref(character, "Animator"), "SetBoolFalse", "move")]
    if COMBAT:
        on_end.insert(0, call(me, "PlayerController.OnFinishLine"))

    start = points[0]
    first_heading = heading_of(points[0], points[1])
    components = [
        {"type": "BoxCollider", "enabled": False, "center": [0, 0.9, -0.05], "size": [0.6, 1.8, 0.4]},
        {"type": "PathFollower", "path": ref(chars + "Path", "PathSpline"), "speed": PLAYER_SPEED, "follow": False,
         "endMode": "Stop", "orientation": "Heading", "turnRate": 240, "triggers": triggers, "onEnd": on_end},
        {"type": "RotationConstraint", "enabled": False, "source": ref(chars + "TurnTarget"), "mode": "CopyHeading"},
    ]
    if COMBAT:
        components.insert(0, {
            "type": "PlayerController", "follower": ref(chars + "Player", "PathFollower"),
            "playerAnimator": ref(character, "Animator"), "raySpawnPoint": ref(chars + "Player/Ray Origin"),
            "TurnTarget": ref(chars + "TurnTarget"), "parentObj": ref(chars + "Player/Centre"),
            "distanceToTarget": 10, "finishLineTouchGameEvent": event("Finish Line Touch")})
    rig = {"template": "templates/Player Character.template.json", "name": "Character",
           "overrides": [
               {"path": ".", "components": [{"type": "Animator", "speed": round(PLAYER_SPEED / PLAYER_WALK_CLIP, 3)}]},
               # A broad shield face: bullets that reach the guard are turned, not only those on its rim.
               {"path": "Hips/Chest/LeftUpperArm/LeftLowerArm/Shield",
                "components": [{"type": "BoxCollider", "size": [1.0, 1.0, 0.3]}]}]}
    body = node("Player", start, [0, first_heading, 0], tag="Player", components=components, children=[
        rig,
        node("Centre", [0, 1.2, 0]),
        # Below the heights the bullets fly at, so that a bullet on its way never hides the enemy behind it.
        node("Ray Origin", [0, 1.05, 0.6]),
    ])
    back = (start[0] - 10 * math.sin(math.radians(first_heading)), start[1],
            start[2] - 10 * math.cos(math.radians(first_heading)))
    pivot = node("TurnTarget", back, [0, first_heading, 0], components=[
        {"type": "RotationConstraint", "source": ref(chars + "Player"), "mode": "CopyHeading"}])
    listeners = [
        node("Play Listener", components=[{"type": "GameEventListener", "_event": event("Play"),
                                           "Response": walk_on()}]),
    ]
    if COMBAT:
        listeners.append(node("Pack Down Listener", components=[{
            "type": "EnemyKilledGameEventListener", "_event": event("Enemy Killed"), "_delay": KILL_BEAT,
            "Response": walk_on()}]))
    path = node("Path", components=[{"type": "PathSpline", "points": [[round(v, 3) for v in p] for p in points],
                                     "closed": False,
                                     "interpolation": "CatmullRom" if level.get("curved") else "Linear"}])
    return [path, pivot, body] + listeners


# ------------------------------------------------------------------ enemies


# The kinds of enemy, made from the one enemy template: how fast it walks, whether it wears the helmet
# (the part a killing shot knocks off) and the colour of its suit. How often a pack fires is the pack's.
KINDS = {
    "grunt": {"speed": 0.9, "helmet": False, "suit": None},
    "soldier": {"speed": 1.15, "helmet": True, "suit": None},
    "rusher": {"speed": 1.75, "helmet": False, "suit": "Rusher Suit"},
}
HELMET = "Character/Hips/Chest/Head/Helmet"
# What a bareheaded enemy leaves of its head's part when it falls: nothing.
NO_HELMET = "templates/levels/No Helmet.template.json"
RIG_MATERIALS = "assets/rig/"


def member(x, z, kind="soldier", y=0.0):
    return {"x": x, "z": z, "y": y, "kind": kind}


def enemy(index, m, pace):
    kind = KINDS[m["kind"]]
    speed = round(kind["speed"] * pace, 3)
    overrides = [
        {"path": ".", "components": [{"type": "NavMeshAgent", "speed": speed}] + (
            [] if kind["helmet"] else [{"type": "EnemyController", "destructibleTwin": asset(NO_HELMET)}])},
        {"path": "Character", "components": [{"type": "Animator", "speed": round(speed / ENEMY_WALK_CLIP, 3)}] + (
            [{"type": "SkinnedMeshRenderer", "sharedMaterials": [
                material(kind["suit"])] + [asset(RIG_MATERIALS + n + ".asset.json")
                                           for n in ("Skin", "Trousers", "Boots")]}] if kind["suit"] else [])}]
    if not kind["helmet"]:
        overrides.append({"path": HELMET, "active": False})
    return {"template": ENEMY, "name": "%s %d" % (m["kind"].capitalize(), index + 1),
            "transform": {"position": [m["x"], m["y"], m["z"]], "rotation": [0, 180, 0]},
            "overrides": overrides}


def pack(level, index, spec):
    """A pack: where it waits, how far it sees, its members (places relative to the pack, and kinds), their
    pace and how often the pack fires."""
    members = [enemy(i, m, spec["pace"]) for i, m in enumerate(spec["members"])]
    return node("Pack %d" % (index + 1), spec["at"], components=[{
        "type": "EnemyPackController", "radius": spec["radius"], "killedEvent": event("Enemy Killed"),
        "minAttackTime": spec["attack"][0], "maxAttackTime": spec["attack"][1]}], children=members)


def fail_zone(name, position, width, heading=0):
    """The line an enemy must not cross: a trigger on the ray-pass layer, drawn as a faint red band."""
    return node(name, position, [0, heading, 0], layer=RAY_PASS_LAYER, components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [width, 2, 0.8]},
        {"type": "DeadController", "gameEvent": event("Level Failed")}],
        children=[decor("Band", [0, 0.03, 0], [width, 0.02, 0.5], "Zone", shadows=False)])


def stop_camera(here, heading, view):
    """A close camera for a stop that faces away from the game camera's fixed view: behind the player, along
    its heading. `view` is (back, up, pitch, field of view)."""
    back, up, pitch, fov = view
    at = ahead(here, heading, -back)
    return [at[0], here[1] + up, at[2]], [pitch, heading, 0], fov


def characters(level):
    kids = player(level)
    points = level["path"]
    for i, stop in enumerate(level["stops"]):
        here = points[stop["at"]]
        h = stop.get("face", arrival_heading(points, stop["at"]))
        gap = stop.get("zone", 2.2)
        if COMBAT:
            # One line across the way the pack comes; a stop attacked from the sides gets a fence of three.
            offsets = stop.get("zones", [0])
            for k, offset in enumerate(offsets):
                name = "Fail Zone %d" % (i + 1) if len(offsets) == 1 else "Fail Zone %d%s" % (i + 1, "abc"[k])
                kids.append(fail_zone(name, ahead(here, h + offset, gap), stop.get("zone_width", 12 if len(offsets) == 1
                                                                                   else 4.4), h + offset))
            kids.append(pack(level, i, stop["pack"]))
        if stop.get("camera"):
            if "camera_view" in stop:
                cam = stop["camera_view"]
                place, rotation, fov = [here[0] + cam[0], here[1] + cam[1], here[2] + cam[2]], [cam[3], cam[4], 0], cam[5]
            else:
                place, rotation, fov = stop_camera(here, h, stop.get("camera_behind", (8.6, 7.2, 32, 55)))
            kids.append(node(stop["camera"], place, rotation, components=[
                {"type": "VirtualCamera", "priority": 8, "fieldOfView": fov}]))
    kids += level.get("moving", [])
    return node("Characters", active=False, children=kids)


# ------------------------------------------------------------------ the levels

def S(at, pack_at, members, pace, attack, radius=15.0, **extra):
    """A stop at path point `at` and its pack: where the pack waits, its members (see `member`), a pace that
    scales the members' walking speed, the range of seconds between its shots and how far it sees."""
    members = [m if isinstance(m, dict) else member(*m) for m in members]
    return dict({"at": at, "pack": {"at": pack_at, "members": members, "pace": pace, "attack": attack,
                                    "radius": radius}}, **extra)


def ground(z0, z1, x0=-7, x1=7, mat="Grass", y=0.0, name="Ground"):
    return solid(name, [(x0 + x1) / 2, y - 0.5, (z0 + z1) / 2], [x1 - x0, 1, z1 - z0], mat)


def ramp(name, x, z0, z1, y0, y1, width, mat):
    """A slab tilted so that its top runs from height y0 at z0 to y1 at z1, walkable along z."""
    rise = math.atan2(y1 - y0, z1 - z0)
    thickness = 0.5
    # The slab's centre lies half its thickness below the middle of its top, along its tilted up axis.
    centre_y = (y0 + y1) / 2 - thickness / 2 * math.cos(rise)
    centre_z = (z0 + z1) / 2 + thickness / 2 * math.sin(rise)
    return solid(name, [x, centre_y, centre_z], [width, thickness, math.hypot(z1 - z0, y1 - y0) + 0.4], mat,
                 [-math.degrees(rise), 0, 0])


def trees_along(prefix, xs, z0, z1, step, leaves="Leaves"):
    out = []
    k = 0
    for x in xs:
        z = z0
        while z <= z1:
            k += 1
            out.append(tree("%s %d" % (prefix, k), x + (k % 3 - 1) * 0.6, z + (k % 2) * 1.3, 0.9 + (k % 4) * 0.12,
                            leaves))
            z += step
    return out


def level_meadow():
    """1, first fight: a straight walk over a meadow; one slow grunt, then three."""
    return {
        "name": "Level 1", "title": "Meadow", "idea": "first fight: one grunt, then three",
        "path": [[0, 0, -12], [0, 0, -8], [0, 0, 1], [0, 0, 7]],
        "stops": [S(1, [-0.5, 0, 2], [(0, 0, "grunt")], 0.9, (1.8, 2.6), radius=11),
                  S(2, [0, 0, 11], [(-2, 0, "grunt"), (0, 1.5, "grunt"), (2, 0, "grunt")], 0.9, (1.8, 2.6),
                    radius=11)],
        "props": [ground(-22, 32, -8, 8, "Grass"), ground(-22, 32, -30, -8, "Grass Dark", name="Left Field"),
                  ground(-22, 32, 8, 30, "Grass Dark", name="Right Field"), start_pad(0, 0, -12),
                  finish_line(0, 0, 7, 4), fence("Left Fence", -6.5, -18, 30), fence("Right Fence", 6.5, -18, 30)]
                 + [path_strip([[0, 0, -16], [0, 0, 9]], 2.2, "Dirt"), hills(),
                    flowers("Flowers", scatter(-20, -9, -18, 30, 40, 1) + scatter(9, 20, -18, 30, 40, 2))]
                 + [bush("Bush %d" % (k + 1), side * 7.6, z, 0.8 + (k % 3) * 0.2)
                    for k, (side, z) in enumerate((s_, z_) for s_ in (-1, 1) for z_ in (-15, -6, 4, 13, 22))]
                 + trees_along("Tree", [-10, 10], -16, 30, 7),
    }


def level_crate_yard():
    """2, boxes in the way: the path swings left through a yard; the packs shove loose crates aside to
    reach you."""
    path = [[0, 0, -11], [0, 0, -8], [0, 0, -5], [-3, 0, 0], [-6, 0, 4], [-6, 0, 6], [-6, 0, 8], [-6, 0, 12]]
    loose = [box("Box %d" % (i + 1), x, 0, z, 0.9, h) for i, (x, z, h) in
             enumerate(((0.8, -3.2, 10), (2.6, -2.6, 35), (4.2, -3.4, -20),
                        (-8.6, 10.2, 60), (-6.4, 11.2, 5), (-3.8, 10.4, 30)))]
    return {
        "name": "Level 2", "title": "Crate Yard", "idea": "boxes in the way, a path that bends",
        "curved": True, "path": path,
        "stops": [S(1, [2.4, 0, 1], [(-1.5, 0, "grunt"), (1.5, 0.8, "grunt")], 1.0, (1.3, 2.0), radius=10),
                  S(5, [-6, 0, 15], [(-2.2, 0, "grunt"), (0, 1.2, "soldier"), (2.2, 0, "grunt")], 1.0, (1.2, 1.9),
                    radius=10)],
        "moving": loose,
        "props": [ground(-22, 40, -13, 9, "Concrete"), ground(-22, 40, -30, -13, "Sand", name="Left Sand"),
                  ground(-22, 40, 9, 30, "Sand", name="Right Sand"), start_pad(0, 0, -11), finish_line(-6, 0, 12, 4),
                  static_crates("Stack 1", -5, -9, 2), static_crates("Stack 2", 6.5, -6, 3),
                  static_crates("Stack 3", -11, 6), static_crates("Stack 4", 0, 15, 2),
                  barrel("Barrel 1", -4.5, -13), barrel("Barrel 2", 6.8, 8), barrel("Barrel 3", 7.3, 8.9),
                  wall("Back Wall", -3, 26, 18, 2.0, "Brick")]
                 + [path_strip(path, 2.0, "Lane", 0.012), hills("Sand")],
    }


def level_flanks():
    """3, from the sides: in a stone square enemies close in from the left and the right; then soldiers
    fire over low walls, out of the aim's reach until they come round."""
    return {
        "name": "Level 3", "title": "Flanks", "idea": "enemies from the sides, then behind low walls",
        "path": [[0, 0, -11], [0, 0, -7], [0, 0, 9], [0, 0, 15]],
        "stops": [S(1, [0, 0, -4], [(-6, 3.5, "grunt"), (6, 3.5, "grunt"), (0, 6, "soldier")], 1.0, (1.0, 1.7),
                    radius=11, zones=[-50, 0, 50], camera="Wide Cam", camera_view=(0, 15, -10, 48, 0, 64)),
                  S(2, [0, 0, 19], [(-4.2, 0, "soldier"), (4.2, 0, "soldier"), (0, 2, "soldier")], 1.0, (1.0, 1.6),
                    radius=11)],
        "props": [ground(-22, 40, -12, 12, "Stone"), ground(-22, 40, -30, -12, "Grass Dark", name="Left Lawn"),
                  ground(-22, 40, 12, 30, "Grass Dark", name="Right Lawn"), start_pad(0, 0, -11),
                  finish_line(0, 0, 15, 4),
                  # Lower than the aim's eye line is high: the aim cannot see over them, the shots can.
                  wall("Cover Left", -4.25, 15.5, 2.5, 1.2, "Brick"), wall("Cover Right", 4.25, 15.5, 2.5, 1.2, "Brick"),
                  wall("Cover Middle", 0, 17, 2.0, 1.2, "Brick"),
                  pillar("Pillar 1", -9, -10), pillar("Pillar 2", 9, -10), pillar("Pillar 3", -9, 8),
                  pillar("Pillar 4", 9, 8), pillar("Pillar 5", -9, 26), pillar("Pillar 6", 9, 26)]
                 + [checker("Paving", -12, 12, -22, 40, 3, "Stone", "Stone Dark"), hills()]
                 + trees_along("Tree", [-15, 15], -16, 36, 8),
    }


def level_glass_hall():
    """4, a curving hall of glass: the carpet bends through panes that stray shots shatter; fast rushers
    (purple) join the soldiers."""
    path = [[0, 0, -12], [0, 0, -8], [0, 0, -5], [3, 0, 0], [5, 0, 4], [5, 0, 7], [5, 0, 9], [5, 0, 13]]
    return {
        "name": "Level 4", "title": "Glass Hall", "idea": "a curved path through glass; rushers",
        "curved": True, "path": path,
        "stops": [S(1, [0, 0, 2], [(-2.5, 0, "soldier"), (2.5, 0, "soldier"), (0, 5, "rusher")], 0.9, (0.8, 1.3),
                    radius=14),
                  # The rushers start at the back: they are the first to arrive all the same.
                  S(5, [5, 0, 17], [(-1.5, 0, "soldier"), (1.5, 0, "soldier"), (-3, 4, "rusher"), (3, 4, "rusher")],
                    0.85, (0.7, 1.2), radius=14)],
        # Across the enemies' lines of fire: their first shots shatter the glass.
        "moving": [mirror("Mirror 1", -2.4, 0, -3, 0, 1.6), mirror("Mirror 2", 2.6, 0, -3.5, 0, 1.6),
                   mirror("Mirror 3", -6, 0, 1, 70), mirror("Mirror 4", 7.5, 0, 2, -70),
                   mirror("Mirror 5", 2.4, 0, 11.5, 0, 1.8), mirror("Mirror 6", 7.6, 0, 11.5, 0, 1.8),
                   mirror("Mirror 7", -1, 0, 17, 70), mirror("Mirror 8", 11, 0, 17, -70)],
        "props": [ground(-22, 40, -10, 14, "Marble"), ground(-22, 40, -30, -10, "Marble Dark", name="Left Floor"),
                  ground(-22, 40, 14, 30, "Marble Dark", name="Right Floor"), start_pad(0, 0, -12),
                  finish_line(5, 0, 13, 4),
                  pillar("Pillar 1", -8, -10, 3.5, "Marble"), pillar("Pillar 2", 8, -10, 3.5, "Marble"),
                  pillar("Pillar 3", -8, 8, 3.5, "Marble"), pillar("Pillar 4", 12, 6, 3.5, "Marble"),
                  pillar("Pillar 5", -4, 26, 3.5, "Marble"), pillar("Pillar 6", 12, 26, 3.5, "Marble")]
                 + [checker("Marble Floor", -10, 14, -22, 40, 2, "Marble", "Marble Dark"),
                    path_strip(path, 2.0, "Carpet", 0.02)],
    }


def level_ramparts():
    """5, raised ground: over the water to the foot of the rampart, where the first pack comes down the
    ramp at you; up on the rampart two more, one from both sides."""
    return {
        "name": "Level 5", "title": "Ramparts", "idea": "enemies above you on a rampart; three stops",
        "path": [[0, 0, -2], [0, 0, 8], [0, 0, 11], [0, 0, 14.2], [0, 2, 19.2], [0, 2, 22], [0, 2, 24], [0, 2, 33],
                 [0, 2, 38.5]],
        "stops": [S(1, [0, 2, 22], [(-0.8, 0, "soldier"), (0.8, 0, "soldier"), (0, 2.2, "grunt")], 1.1, (0.8, 1.4),
                    radius=15),
                  S(6, [0, 2, 30.5], [(-6.5, 3, "soldier"), (6.5, 3, "soldier"), (0, 3, "rusher")], 0.85,
                    (0.7, 1.1), radius=11, zones=[-50, 0, 50], camera="Wide Cam",
                    camera_view=(0, 14, -9, 50, 0, 62)),
                  S(7, [0, 2, 43], [(-3.5, 0, "soldier"), (-1.2, 1.5, "rusher"), (1.2, 1.5, "rusher"),
                                    (3.5, 0, "soldier")], 1.0, (0.7, 1.2), radius=11)],
        "props": [ground(-8, 0, -6, 6, "Stone"), water(-30, 60, 80),
                  # As wide as the ramp: the pack comes down it and on at you straight, never into a corner.
                  solid("Walkway", [0, -0.25, 7], [4.4, 0.5, 14], "Wood"),
                  decor("Walkway Edge Left", [-2.25, 0.05, 7], [0.1, 0.12, 14], "Wood Dark"),
                  decor("Walkway Edge Right", [2.25, 0.05, 7], [0.1, 0.12, 14], "Wood Dark"),
                  solid("Landing", [0, -0.5, 13], [4.4, 1, 2.6], "Stone"),
                  ramp("Ramp", 0, 14.2, 19.2, 0, 2, 4.4, "Stone Dark"),
                  solid("Rampart", [0, 1.5, 33.5], [16, 1, 29], "Stone"),
                  solid("Rampart Base", [0, 0.25, 33.5], [16.5, 1.5, 29.5], "Stone Dark"),
                  start_pad(0, 0, -2), finish_line(0, 2, 38.5, 4)]
                 + [node("Rampart Merlons", [0, 2, 0], children=[
                     wall("Merlon %d" % i, side * 7.7, 22 + 4 * k, 1.4, 0.9, "Stone Dark", 90)
                     for i, (side, k) in enumerate([(s, k) for s in (-1, 1) for k in range(7)])])]
                 + [rock("Rock %d" % i, x, z, 1.2) for i, (x, z) in enumerate(((-5, -6), (5, -4), (-4.5, 2)))],
    }


def level_bridge():
    """Bonus 1, single file: a pack crosses the narrow bridge one behind the other; on the far bank the
    path bends and a mixed pack waits."""
    path = [[0, 0, -6.5], [0, 0, -5], [0, 0, 0], [0, 0, 11], [2, 0, 14], [3, 0, 16], [3, 0, 18], [3, 0, 19],
            [3, 0, 24]]
    return {
        "name": "Bonus Level 1", "title": "River Crossing", "idea": "single file over a bridge, a bend",
        "curved": True, "path": path,
        "stops": [S(1, [0, 0, 6], [(0, 0, "grunt"), (0, 2.2, "grunt"), (0, 4.4, "soldier")], 1.1, (1.2, 1.9),
                    radius=13),
                  S(6, [3, 0, 28], [(-3, 0, "grunt"), (0, 1.2, "soldier"), (3, 0, "grunt")], 1.1, (1.2, 1.9),
                    radius=11)],
        "props": [ground(-22, -1, -10, 10, "Grass"), water(-30, 70, 80),
                  solid("Bridge", [0, -0.25, 5], [3.0, 0.5, 12], "Wood"),
                  decor("Rail Left", [-1.55, 0.6, 5], [0.1, 0.1, 12], "Wood Dark"),
                  decor("Rail Right", [1.55, 0.6, 5], [0.1, 0.1, 12], "Wood Dark"),
                  ground(11, 46, -10, 14, "Grass", name="Far Bank"), start_pad(0, 0, -6.5), finish_line(3, 0, 24, 4)]
                 + [decor("Post %d" % i, [side * 1.55, 0.3, 0 + 2.6 * k], [0.14, 0.6, 0.14], "Wood Dark")
                    for i, (side, k) in enumerate([(s, k) for s in (-1, 1) for k in range(5)])]
                 + trees_along("Tree", [-9, 14], 18, 44, 6) + trees_along("Near Tree", [-8, 8], -20, -6, 6)
                 + [path_strip(path[:3], 2.0, "Dirt"), path_strip(path[3:], 2.0, "Dirt"),
                    hills(), flowers("Flowers", scatter(-9, 14, 16, 44, 50, 4))],
    }


def level_courtyard():
    """Bonus 2, from behind: the path runs up the courtyard and turns right, and the second pack comes
    at your back from the way you came in (aiming reaches a quarter turn either way, so the stop faces
    across its line of approach)."""
    path = ([[0, 0, -11], [0, 0, -8], [0, 0, -5]] + arc((5, 0), 5, -90, -10, 4)[1:-1] +
            [[4.1, 0, 4.9], [6, 0, 5], [8, 0, 5], [10, 0, 5], [14, 0, 5]])
    stop2 = path.index([8, 0, 5])
    return {
        "name": "Bonus Level 2", "title": "Courtyard", "idea": "a turn, then a pack at your back",
        "curved": True, "path": path,
        "stops": [S(1, [0, 0, 3], [(-2, 0, "grunt"), (2, 0, "grunt"), (0, 2, "soldier")], 1.1, (0.9, 1.5),
                    radius=11),
                  S(stop2, [14, 0, -4], [(-2.2, 0, "soldier"), (2.2, 0, "soldier"), (-1, -2, "rusher"),
                                         (1, -2.2, "rusher")], 1.0, (0.8, 1.4), radius=12, face=146,
                    zone_width=7, camera="Back Cam", camera_behind=(7.5, 8.5, 38, 60))],
        "moving": [box("Box %d" % (i + 1), x, 0, z, 0.8, h) for i, (x, z, h) in
                   enumerate(((-3.5, 6, 10), (-3, 9.5, 30), (14.5, -2, -15), (9, -4.5, 45)))],
        "props": [ground(-22, 20, -10, 20, "Sand"), ground(-22, 20, -30, -10, "Stone", name="Left Terrace"),
                  ground(-22, 20, 20, 30, "Stone", name="Right Terrace"), start_pad(0, 0, -11),
                  finish_line(14, 0, 5, 4, heading=90), wall("Back Wall", 5, 16, 26, 3, "Brick")]
                 + [checker("Paving", -10, 20, -22, 20, 4, "Sand", "Dirt"), path_strip(path, 1.8, "Stone", 0.02)]
                 + [pillar("Pillar %d" % (i + 1), x, z, 3.2) for i, (x, z) in enumerate(
                     ((4, -4), (-6, -8), (-6, 6), (17, 10), (18, -12), (4, 12)))],
    }


def level_mirror_maze():
    """Bonus 3, a maze of glass: the path weaves between rows of panes; rushers and soldiers come through
    the gaps."""
    path = [[0, 0, -11], [0, 0, -7], [0, 0, -3], [0, 0, 1], [-1.5, 0, 5], [-3, 0, 8], [-3, 0, 12], [-3, 0, 14],
            [-3, 0, 18]]
    panes = []
    k = 0
    # Gaps between the panes wide enough for two enemies side by side, so that none is held up behind one.
    for z, xs, h in ((-2, (-2.6, 2.6), 0), (0.5, (-6.5, 6.5), 60), (16.5, (-5.6, -0.4), 0), (19, (-9.5, 3.5), 60)):
        for x in xs:
            k += 1
            panes.append(mirror("Mirror %d" % k, x, 0, z, h if x < (0 if z < 10 else -3) else -h, 1.8, 2.0))
    # Steel plates across the side enemies' lines of fire: their shots bank off them at the enemy in the aim.
    panes += [deflector("Steel Plate 1", -4.7, 0, 15.2, 20, 1.4), deflector("Steel Plate 2", -1.3, 0, 15.2, -20, 1.4)]
    return {
        "name": "Bonus Level 3", "title": "Mirror Maze", "idea": "weaving between glass; steel plates bank shots",
        "moving": panes, "curved": True, "path": path,
        "stops": [S(1, [0, 0, 3.5], [(-2.5, 0, "soldier"), (0, 1.5, "rusher"), (2.5, 0, "soldier")], 1.0,
                    (0.8, 1.4), radius=11),
                  S(6, [-3, 0, 22.5], [(-3.5, 0, "soldier"), (0, 1, "soldier"), (3.5, 0, "soldier"),
                                       (-1.7, 4, "rusher"), (1.7, 4, "rusher")], 0.8, (0.55, 1.0), radius=15)],
        "props": [ground(-22, 32, -14, 10, "Ice"), ground(-22, 32, -30, -14, "Snow", name="Left Snow"),
                  ground(-22, 32, 10, 30, "Snow", name="Right Snow"), start_pad(0, 0, -11),
                  finish_line(-3, 0, 18, 4)]
                 + [path_strip(path, 2.2, "Snow Path"), hills("Snow")]
                 + [rock("Rock %d" % i, x, z, 1.4) for i, (x, z) in
                    enumerate(((-12, -10), (13, -4), (-14, 14), (12, 22), (-12, 30), (8, 30)))],
    }


def level_hilltop():
    """Bonus 4, raised ground: a pack holds the hilltop and comes down the slope at you behind tumbling
    crates; over the top, two more."""
    loose = [box("Box %d" % (i + 1), x, 2.0, z, 0.8, h) for i, (x, z, h) in
             enumerate(((-1.5, 5.8, 20), (1.2, 6.2, -10), (0, 6.8, 45)))]
    return {
        "name": "Bonus Level 4", "title": "Hilltop", "idea": "enemies above you on a hill, crates rolling down",
        "path": [[0, 0, -11], [0, 0, -6], [0, 0, -2], [0, 2, 5], [0, 2, 10], [0, 2, 12], [0, 2, 14], [0, 2, 24],
                 [0, 0, 31], [0, 0, 33], [0, 0, 35], [0, 0, 38]],
        "stops": [S(1, [0, 2, 9], [(-2, 0, "grunt"), (0, 1.5, "soldier"), (2, 0, "grunt")], 1.1, (0.7, 1.2),
                    radius=16),
                  S(5, [0, 2, 21], [(-3, 0, "soldier"), (0, 1.5, "rusher"), (3, 0, "soldier")], 1.0, (0.6, 1.1),
                    radius=10),
                  S(9, [0, 0, 42], [(-3.5, 0, "soldier"), (0, 3, "rusher"), (3.5, 0, "soldier")], 1.0, (0.6, 1.1),
                    radius=10)],
        "moving": loose,
        "props": [ground(-22, -2, -10, 10, "Grass"), ramp("Up Slope", 0, -2, 5, 0, 2, 10, "Grass Dark"),
                  solid("Hilltop", [0, 1.5, 14.5], [10, 1, 19], "Grass"),
                  solid("Hill Body", [0, 0.5, 14.5], [11, 1.0, 19.5], "Grass Dark"),
                  ramp("Down Slope", 0, 24, 31, 2, 0, 10, "Grass Dark"), ground(31, 53, -10, 10, "Grass", name="Valley"),
                  start_pad(0, 0, -11), finish_line(0, 0, 38, 4)]
                 + [path_strip([[0, 0, -13], [0, 0, -2], [0, 2, 5], [0, 2, 24], [0, 0, 31], [0, 0, 40]], 2.2, "Dirt",
                               0.03),
                    hills(), flowers("Flowers", scatter(-9, 9, -20, -3, 30, 5) + scatter(-9, 9, 33, 52, 30, 6))]
                 + trees_along("Tree", [-13, 13], -18, 50, 7)
                 + [rock("Rock %d" % i, x, z) for i, (x, z) in enumerate(((-7, -10), (7, -12), (-7, 36), (7, 40)))],
    }


def level_gauntlet():
    """Bonus 5, the gauntlet: a causeway between platforms, fast packs from both flanks at every stop."""
    return {
        "name": "Bonus Level 5", "title": "Gauntlet", "idea": "every stop flanked; fast mixed packs",
        "path": [[0, 0, -12], [0, 0, -6], [0, 0, 8], [0, 0, 22], [0, 0, 27]],
        "stops": [S(1, [0, 0, -3], [(-7, 4, "soldier"), (7, 4, "soldier"), (0, 9, "rusher"), (0, 11, "rusher")],
                    1.0, (0.6, 1.1), radius=8, zones=[-60, 0, 60], camera="Wide Cam",
                    camera_view=(0, 12, -8, 50, 0, 62)),
                  S(2, [0, 0, 17], [(-5, 1, "soldier"), (5, 1, "soldier"), (-1.5, 5, "rusher"), (1.5, 5, "rusher")],
                    0.9, (0.6, 1.1), radius=11),
                  S(3, [0, 0, 31], [(-5, 0, "soldier"), (5, 0, "soldier"), (-2.5, 2, "rusher"), (2.5, 2, "rusher"),
                                    (0, 4, "soldier")], 1.0, (0.5, 1.0), radius=10)],
        "props": [ground(-18, -4, -6, 6, "Stone"), water(-30, 70, 80),
                  solid("Causeway", [0, -0.25, 12], [3.0, 0.5, 32], "Stone Dark"),
                  ground(-10, 4, -9, -1.5, "Stone", name="Left Platform 1"),
                  ground(-10, 4, 1.5, 9, "Stone", name="Right Platform 1"),
                  ground(6, 24, -9, -1.5, "Stone", name="Left Platform 2"),
                  ground(6, 24, 1.5, 9, "Stone", name="Right Platform 2"),
                  ground(26, 40, -9, 9, "Stone", name="Far Platform"),
                  start_pad(0, 0, -12), finish_line(0, 0, 27, 3)]
                 + [barrel("Barrel %d" % i, x, z) for i, (x, z) in enumerate(((-8, 1), (8, 12), (-8, 20), (8, -8)))],
    }


LEVELS = [level_meadow, level_crate_yard, level_flanks, level_glass_hall, level_ramparts,
          level_bridge, level_courtyard, level_mirror_maze, level_hilltop, level_gauntlet]


def write_enemy_parts(root):
    write(root, NO_HELMET, {"name": "No Helmet", "components": [{"type": "DestroyerScript", "destroyTime": 0}]})


def write_level(root, level):
    name = level["name"]
    template = "templates/levels/%s.template.json" % name
    write(root, template, {
        "name": level["title"],
        "children": [node("Environment", children=level["props"]), characters(level)],
    })
    write(root, "assets/levels/%s.asset.json" % name, {
        "type": "LevelContent", "prefab": asset(template),
        "levelNavMesh": asset("assets/levels/nav/%s.asset.json" % name)})
    # Colliders only: the looks (trees' crowns, rails, tiles) do not shape where enemies walk. The data
    # itself ships beside it, built by `bulwark bake-navigation` (which writes only the data files), so
    # no start builds it; validate tells when the template has changed since.
    write(root, "assets/levels/nav/%s.asset.json" % name, {
        "type": "NavMeshData", "sourceTemplate": asset(template), "origin": [0, 0, -14],
        "sourceSettings": {"agentRadius": 0.5, "agentHeight": 1.9, "agentMaxSlope": 40, "agentClimb": 0.35},
        "collectGeometry": 1, "dataFile": "assets/levels/nav/%s.navdata" % name})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    args = parser.parse_args()
    write_materials(args.content)
    write_enemy_parts(args.content)
    for make in LEVELS:
        write_level(args.content, make())


if __name__ == "__main__":
    main()
