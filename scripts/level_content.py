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

PLAYER_SPEED = 2.6       # units per second along the path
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


def finish_line(x, y, z, width):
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
    return node("Finish Line", [x, y, z], children=tiles + arch + [zone])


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


def path_distances(points):
    d = [0.0]
    for a, b in zip(points, points[1:]):
        d.append(d[-1] + math.dist(a, b))
    return d


def heading_of(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])) % 360


def player(level):
    """The player under "Characters": it walks the path, stops at each stop to aim, and crosses the
    finish line at the path's end. A second constraint keeps the aim pivot behind the player while it
    walks, so that a stop starts aiming along the way it came."""
    chars = "Characters/"
    me = ref(chars + "Player")
    character = chars + "Player/Character"
    points = level["path"]
    dist = path_distances(points)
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
                                     "closed": False, "interpolation": "Linear"}])
    return [path, pivot, body] + listeners


# ------------------------------------------------------------------ enemies


def pack(level, index, spec):
    """A pack: where it waits, how far it sees, its members (local places) and their pace."""
    members = []
    for i, m in enumerate(spec["members"]):
        x, z = m[0], m[1]
        y = m[2] if len(m) > 2 else 0.0
        members.append({
            "template": ENEMY, "name": "Enemy %d" % (i + 1),
            "transform": {"position": [x, y, z], "rotation": [0, 180, 0]},
            "overrides": [
                {"path": ".", "components": [{"type": "NavMeshAgent", "speed": spec["speed"]}]},
                {"path": "Character", "components": [{"type": "Animator",
                                                      "speed": round(spec["speed"] / ENEMY_WALK_CLIP, 3)}]}],
        })
    return node("Pack %d" % (index + 1), spec["at"], components=[{
        "type": "EnemyPackController", "radius": spec["radius"], "killedEvent": event("Enemy Killed"),
        "minAttackTime": spec["attack"][0], "maxAttackTime": spec["attack"][1]}], children=members)


def fail_zone(index, position, width, heading=0):
    """The line an enemy must not cross: a trigger on the ray-pass layer, drawn as a faint red band."""
    return node("Fail Zone %d" % (index + 1), position, [0, heading, 0], layer=RAY_PASS_LAYER, components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [width, 2, 0.8]},
        {"type": "DeadController", "gameEvent": event("Level Failed")}],
        children=[decor("Band", [0, 0.03, 0], [width, 0.02, 0.5], "Zone", shadows=False)])


def characters(level):
    kids = player(level)
    points = level["path"]
    for i, stop in enumerate(level["stops"]):
        here = points[stop["at"]]
        ahead = points[stop["at"] + 1]
        h = heading_of(here, ahead)
        gap = stop.get("zone", 2.2)
        zone_at = [here[0] + gap * math.sin(math.radians(h)), here[1], here[2] + gap * math.cos(math.radians(h))]
        if COMBAT:
            kids.append(fail_zone(i, zone_at, stop.get("zone_width", 12), h))
            kids.append(pack(level, i, stop["pack"]))
        if stop.get("camera"):
            cam = stop["camera_view"]
            kids.append(node(stop["camera"], [here[0] + cam[0], here[1] + cam[1], here[2] + cam[2]],
                             [cam[3], cam[4], 0], components=[
                                 {"type": "VirtualCamera", "priority": 8, "fieldOfView": cam[5]}]))
    kids += level.get("moving", [])
    return node("Characters", active=False, children=kids)


# ------------------------------------------------------------------ the levels

def S(at, pack_at, members, speed, attack, radius=15.0, **extra):
    return dict({"at": at, "pack": {"at": pack_at, "members": members, "speed": speed, "attack": attack,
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
    """1: a meadow, one stop, two enemies walking straight at you, slowly."""
    return {
        "name": "Level 1", "title": "Meadow",
        "path": [[0, 0, -14], [0, 0, -4], [0, 0, 16]],
        "stops": [S(1, [0, 0, 9], [[-1.6, 0], [1.6, 1.2]], 0.8, (1.2, 2.0))],
        "props": [ground(-22, 32, -8, 8, "Grass"), ground(-22, 32, -30, -8, "Grass Dark", name="Left Field"),
                  ground(-22, 32, 8, 30, "Grass Dark", name="Right Field"), start_pad(0, 0, -14),
                  finish_line(0, 0, 16, 4), fence("Left Fence", -6.5, -18, 30), fence("Right Fence", 6.5, -18, 30)]
                 + [path_strip([[0, 0, -16], [0, 0, 18]], 2.2, "Dirt"), hills(),
                    flowers("Flowers", scatter(-20, -9, -18, 30, 40, 1) + scatter(9, 20, -18, 30, 40, 2))]
                 + [bush("Bush %d" % (k + 1), side * 7.6, z, 0.8 + (k % 3) * 0.2)
                    for k, (side, z) in enumerate((s_, z_) for s_ in (-1, 1) for z_ in (-15, -6, 4, 13, 22))]
                 + trees_along("Tree", [-10, 10], -16, 30, 7),
    }


def level_crate_yard():
    """2: a yard of crates; two stops; the second pack shoves loose boxes out of its way."""
    loose = [box("Box %d" % (i + 1), x, 0, z, 0.9, h) for i, (x, z, h) in
             enumerate(((-2.2, 22.5, 10), (0.4, 23.5, 35), (2.4, 22, -20), (-1.0, 25.5, 60), (1.6, 26, 5)))]
    return {
        "name": "Level 2", "title": "Crate Yard",
        "path": [[0, 0, -14], [0, 0, -4], [0, 0, 15], [0, 0, 34]],
        "stops": [S(1, [0, 0, 8], [[-1.5, 0], [1.5, 0.8]], 0.9, (1.0, 1.8)),
                  S(2, [0, 0, 29], [[-2.5, 0], [0, 1.5], [2.5, 0]], 0.9, (1.0, 1.8))],
        "moving": loose,
        "props": [ground(-22, 46, -9, 9, "Concrete"), ground(-22, 46, -30, -9, "Sand", name="Left Sand"),
                  ground(-22, 46, 9, 30, "Sand", name="Right Sand"), start_pad(0, 0, -14), finish_line(0, 0, 34, 4),
                  static_crates("Stack 1", -6, 2, 2), static_crates("Stack 2", 6.5, 6, 3),
                  static_crates("Stack 3", -6.8, 20), static_crates("Stack 4", 6, 31, 2),
                  barrel("Barrel 1", -5.5, -8), barrel("Barrel 2", 5.8, 12), barrel("Barrel 3", 6.3, 12.9),
                  wall("Back Wall", 0, 47, 18, 2.0, "Brick")]
                 + [decor("Lane Left", [-3.2, 0.01, 12], [0.18, 0.02, 66], "Lane", shadows=False),
                    decor("Lane Right", [3.2, 0.01, 12], [0.18, 0.02, 66], "Lane", shadows=False),
                    hills("Sand")],
    }


def level_flanks():
    """3: a stone square; enemies come at you from both sides and then from behind low walls."""
    return {
        "name": "Level 3", "title": "Flanks",
        "path": [[0, 0, -14], [0, 0, -3], [0, 0, 17], [0, 0, 35]],
        "stops": [S(1, [0, 0, 6], [[0, 3], [-6, -1], [6, -1]], 1.0, (0.9, 1.6),
                    camera="Wide Cam", camera_view=(0, 15, -10, 48, 0, 64)),
                  S(2, [0, 0, 27], [[-4.5, 1.5], [4.5, 1.5], [0, 4]], 1.0, (0.9, 1.6))],
        "props": [ground(-22, 46, -12, 12, "Stone"), ground(-22, 46, -30, -12, "Grass Dark", name="Left Lawn"),
                  ground(-22, 46, 12, 30, "Grass Dark", name="Right Lawn"), start_pad(0, 0, -14),
                  finish_line(0, 0, 35, 4),
                  wall("Cover Left", -4.5, 24.5, 3.2, 1.5, "Brick"), wall("Cover Right", 4.5, 24.5, 3.2, 1.5, "Brick"),
                  wall("Cover Middle", 0, 27.5, 2.6, 1.5, "Brick"),
                  pillar("Pillar 1", -9, -6), pillar("Pillar 2", 9, -6), pillar("Pillar 3", -9, 10),
                  pillar("Pillar 4", 9, 10), pillar("Pillar 5", -9, 33), pillar("Pillar 6", 9, 33)]
                 + [checker("Paving", -12, 12, -22, 47, 3, "Stone", "Stone Dark"), hills()]
                 + trees_along("Tree", [-15, 15], -16, 40, 8),
    }


def level_glass_hall():
    """4: a hall of glass panes that stray bullets shatter; a faster second pack of four."""
    return {
        "name": "Level 4", "title": "Glass Hall",
        "path": [[0, 0, -14], [0, 0, -3], [0, 0, 17], [0, 0, 36]],
        "stops": [S(1, [0, 0, 9], [[-3, 0], [3, 0], [0, 2.5]], 1.1, (0.8, 1.5)),
                  S(2, [0, 0, 30], [[-3, 0], [-1, 1.5], [1, 1.5], [3, 0]], 1.2, (0.8, 1.4))],
        # Across the side enemies' lines of fire: their first shots shatter the glass.
        "moving": [mirror("Mirror 1", -2.4, 0, 5, 0, 1.6), mirror("Mirror 2", 2.4, 0, 5, 0, 1.6),
                   mirror("Mirror 3", -6.5, 0, 10, 70), mirror("Mirror 4", 6.5, 0, 10, -70),
                   mirror("Mirror 5", -2.6, 0, 24.5, 0, 1.8), mirror("Mirror 6", 2.6, 0, 24.5, 0, 1.8),
                   mirror("Mirror 7", -6.5, 0, 32, 70), mirror("Mirror 8", 6.5, 0, 32, -70)],
        "props": [ground(-22, 46, -9, 9, "Marble"), ground(-22, 46, -30, -9, "Marble Dark", name="Left Floor"),
                  ground(-22, 46, 9, 30, "Marble Dark", name="Right Floor"), start_pad(0, 0, -14),
                  finish_line(0, 0, 36, 4),
                  pillar("Pillar 1", -8, -6, 3.5, "Marble"), pillar("Pillar 2", 8, -6, 3.5, "Marble"),
                  pillar("Pillar 3", -8, 16, 3.5, "Marble"), pillar("Pillar 4", 8, 16, 3.5, "Marble"),
                  pillar("Pillar 5", -8, 38, 3.5, "Marble"), pillar("Pillar 6", 8, 38, 3.5, "Marble")]
                 + [checker("Marble Floor", -9, 9, -22, 46, 2, "Marble", "Marble Dark"),
                    path_strip([[0, 0, -16], [0, 0, 38]], 2.0, "Carpet", 0.02)],
    }


def level_ramparts():
    """5: a narrow walkway over water, a ramp up to the rampart and three stops; packs of 3, 4 and 5."""
    return {
        "name": "Level 5", "title": "Ramparts",
        "path": [[0, 0, -14], [0, 0, -5], [0, 0, 11], [0, 0, 14.2], [0, 2, 19.2], [0, 2, 27], [0, 2, 44]],
        "stops": [S(1, [0, 0, 6], [[0, 0], [0, 2], [0, 4]], 1.1, (0.7, 1.3)),
                  # Two by two down the ramp: enemies walk straight at the ramp's mouth, never into its corners.
                  S(2, [0, 2, 24], [[-0.8, 0], [0.8, 0], [-0.8, 2.2], [0.8, 2.2]], 1.2, (0.7, 1.3), radius=15),
                  S(5, [0, 2, 39], [[-4, -1], [4, -1], [-2, 1], [2, 1], [0, 3]], 1.3, (0.6, 1.2), radius=15)],
        "props": [ground(-22, 0, -6, 6, "Stone"), water(-30, 60, 80),
                  solid("Walkway", [0, -0.25, 7], [2.6, 0.5, 14], "Wood"),
                  decor("Walkway Edge Left", [-1.35, 0.05, 7], [0.1, 0.12, 14], "Wood Dark"),
                  decor("Walkway Edge Right", [1.35, 0.05, 7], [0.1, 0.12, 14], "Wood Dark"),
                  solid("Landing", [0, -0.5, 13], [6, 1, 2.6], "Stone"),
                  ramp("Ramp", 0, 14.2, 19.2, 0, 2, 4.4, "Stone Dark"),
                  solid("Rampart", [0, 1.5, 33.5], [16, 1, 29], "Stone"),
                  solid("Rampart Base", [0, 0.25, 33.5], [16.5, 1.5, 29.5], "Stone Dark"),
                  start_pad(0, 0, -14), finish_line(0, 2, 44, 4)]
                 + [node("Rampart Merlons", [0, 2, 0], children=[
                     wall("Merlon %d" % i, side * 7.7, 22 + 4 * k, 1.4, 0.9, "Stone Dark", 90)
                     for i, (side, k) in enumerate([(s, k) for s in (-1, 1) for k in range(7)])])]
                 + [rock("Rock %d" % i, x, z, 1.2) for i, (x, z) in enumerate(((-5, -18), (5, -12), (-4.5, -2)))],
    }


def level_bridge():
    """Bonus 1: a long bridge over a river; enemies come single file along it, then spread on the far bank."""
    return {
        "name": "Bonus Level 1", "title": "River Crossing",
        "path": [[0, 0, -14], [0, 0, -6], [0, 0, 14], [0, 0, 34]],
        "stops": [S(1, [0, 0, 6], [[0, 0], [0, 2.2], [0, 4.4]], 1.1, (0.8, 1.5)),
                  S(2, [0, 0, 26], [[-4, 0], [-1.3, 1], [1.3, 1], [4, 0]], 1.2, (0.8, 1.4))],
        "props": [ground(-22, -4, -10, 10, "Grass"), water(-30, 70, 80),
                  solid("Bridge", [0, -0.25, 5], [3.0, 0.5, 18], "Wood"),
                  decor("Rail Left", [-1.55, 0.6, 5], [0.1, 0.1, 18], "Wood Dark"),
                  decor("Rail Right", [1.55, 0.6, 5], [0.1, 0.1, 18], "Wood Dark"),
                  ground(14, 46, -12, 12, "Grass", name="Far Bank"), start_pad(0, 0, -14), finish_line(0, 0, 34, 4)]
                 + [decor("Post %d" % i, [side * 1.55, 0.3, -3 + 3 * k], [0.14, 0.6, 0.14], "Wood Dark")
                    for i, (side, k) in enumerate([(s, k) for s in (-1, 1) for k in range(7)])]
                 + trees_along("Tree", [-9, 9], 18, 44, 6) + trees_along("Near Tree", [-8, 8], -20, -8, 6)
                 + [path_strip([[0, 0, -16], [0, 0, -4]], 2.0, "Dirt"), path_strip([[0, 0, 14], [0, 0, 36]], 2.0, "Dirt"),
                    hills(), flowers("Flowers", scatter(-9, 9, 16, 44, 50, 4))],
    }


def level_courtyard():
    """Bonus 2: a courtyard of pillars; three stops; enemies step out from behind the pillars and push
    crates."""
    loose = [box("Box %d" % (i + 1), x, 0, z, 0.8, h) for i, (x, z, h) in
             enumerate(((-3, 8, 10), (3.2, 9, 30), (-2, 27, -15), (2.5, 28.5, 45), (0, 29.5, 0)))]
    return {
        "name": "Bonus Level 2", "title": "Courtyard",
        "path": [[0, 0, -14], [0, 0, -6], [0, 0, 10], [0, 0, 22], [0, 0, 38]],
        "stops": [S(1, [0, 0, 4], [[-5, 0], [5, 0]], 1.0, (0.9, 1.6), radius=13),
                  S(2, [0, 0, 20], [[-5.5, 0], [5.5, 0], [0, 2]], 1.1, (0.8, 1.5), radius=13),
                  S(3, [0, 0, 33], [[-5, 0], [5, 0], [-2, 2], [2, 2]], 1.2, (0.7, 1.4), radius=14)],
        "moving": loose,
        "props": [ground(-22, 46, -12, 12, "Sand"), ground(-22, 46, -30, -12, "Stone", name="Left Terrace"),
                  ground(-22, 46, 12, 30, "Stone", name="Right Terrace"), start_pad(0, 0, -14),
                  finish_line(0, 0, 38, 4), wall("Back Wall", 0, 46, 24, 3, "Brick")]
                 + [checker("Paving", -12, 12, -22, 46, 4, "Sand", "Dirt")]
                 + [pillar("Pillar %d" % (i + 1), x, z, 3.2) for i, (x, z) in enumerate(
                     ((-4.2, 3), (4.2, 3), (-4.2, 19), (4.2, 19), (-4.2, 32), (4.2, 32), (-9, -8), (9, -8)))],
    }


def level_mirror_maze():
    """Bonus 3: rows of glass panes; packs of four and five behind them."""
    panes = []
    k = 0
    # Gaps between the panes wide enough for two enemies side by side, so that none is held up behind one.
    for z, xs, h in ((3, (-4, 0, 4), 0), (8.5, (-6.5, 6.5), 60), (23, (-4, 0, 4), 0), (29, (-6.5, 6.5), 60)):
        for x in xs:
            k += 1
            panes.append(mirror("Mirror %d" % k, x, 0, z, h if x < 0 else -h, 1.8, 2.0))
    return {
        "name": "Bonus Level 3", "title": "Mirror Maze",
        "moving": panes,
        "path": [[0, 0, -14], [0, 0, -3], [0, 0, 17], [0, 0, 37]],
        "stops": [S(1, [0, 0, 8], [[-3, 0], [-1, 1.5], [1, 1.5], [3, 0]], 1.1, (0.8, 1.4)),
                  S(2, [0, 0, 29], [[-3.5, 0], [-1.7, 1.5], [0, 3], [1.7, 1.5], [3.5, 0]], 1.2, (0.7, 1.3))],
        "props": [ground(-22, 46, -10, 10, "Ice"), ground(-22, 46, -30, -10, "Snow", name="Left Snow"),
                  ground(-22, 46, 10, 30, "Snow", name="Right Snow"), start_pad(0, 0, -14),
                  finish_line(0, 0, 37, 4)]
                 + [path_strip([[0, 0, -16], [0, 0, 39]], 2.2, "Snow Path"), hills("Snow")]
                 + [rock("Rock %d" % i, x, z, 1.4) for i, (x, z) in
                    enumerate(((-12, -10), (13, -4), (-14, 14), (12, 22), (-12, 36), (14, 40)))],
    }


def level_hilltop():
    """Bonus 4: up a hill and down the other side; three stops, crates tumbling down the slope."""
    loose = [box("Box %d" % (i + 1), x, 2.0, z, 0.8, h) for i, (x, z, h) in
             enumerate(((-1.5, 15.5, 20), (1.2, 16.5, -10), (0, 17.5, 45)))]
    return {
        "name": "Bonus Level 4", "title": "Hilltop",
        "path": [[0, 0, -14], [0, 0, -6], [0, 0, -2], [0, 2, 5], [0, 2, 8], [0, 2, 24], [0, 0, 31], [0, 0, 47]],
        "stops": [S(1, [0, 0, 3.5], [[-2, 2.5, 2], [0, 3.5, 2], [2, 2.5, 2]], 1.0, (0.8, 1.5), radius=11, zone=2.0),
                  S(4, [0, 2, 19], [[-3, 0], [0, 1.5], [3, 0]], 1.1, (0.8, 1.4), radius=12),
                  S(6, [0, 0, 41], [[-3.5, 0], [-1.2, 1.5], [1.2, 1.5], [3.5, 0]], 1.2, (0.7, 1.3), radius=12)],
        "moving": loose,
        "props": [ground(-22, -2, -10, 10, "Grass"), ramp("Up Slope", 0, -2, 5, 0, 2, 10, "Grass Dark"),
                  solid("Hilltop", [0, 1.5, 14.5], [10, 1, 19], "Grass"),
                  solid("Hill Body", [0, 0.5, 14.5], [11, 1.0, 19.5], "Grass Dark"),
                  ramp("Down Slope", 0, 24, 31, 2, 0, 10, "Grass Dark"), ground(31, 53, -10, 10, "Grass", name="Valley"),
                  start_pad(0, 0, -14), finish_line(0, 0, 47, 4)]
                 + [path_strip([[0, 0, -16], [0, 0, -2], [0, 2, 5], [0, 2, 24], [0, 0, 31], [0, 0, 49]], 2.2, "Dirt", 0.03),
                    hills(), flowers("Flowers", scatter(-9, 9, -20, -3, 30, 5) + scatter(-9, 9, 33, 52, 30, 6))]
                 + trees_along("Tree", [-13, 13], -18, 50, 7)
                 + [rock("Rock %d" % i, x, z) for i, (x, z) in enumerate(((-7, -10), (7, -12), (-7, 36), (7, 40)))],
    }


def level_gauntlet():
    """Bonus 5: a narrow causeway with platforms on both sides; packs of four, four and five, fast."""
    return {
        "name": "Bonus Level 5", "title": "Gauntlet",
        "path": [[0, 0, -14], [0, 0, -6], [0, 0, 10], [0, 0, 26], [0, 0, 43]],
        "stops": [S(1, [0, 0, 4], [[-5, 2], [5, 2], [-5, 5], [5, 5]], 1.2, (0.7, 1.3), radius=13,
                    camera="Wide Cam", camera_view=(0, 12, -8, 50, 0, 62)),
                  S(2, [0, 0, 20], [[-5, 1], [5, 1], [-1.5, 4], [1.5, 4]], 1.3, (0.7, 1.2), radius=13),
                  S(3, [0, 0, 37], [[-5, 0], [5, 0], [-2.5, 2], [2.5, 2], [0, 4]], 1.4, (0.6, 1.1), radius=14)],
        "props": [ground(-22, -4, -6, 6, "Stone"), water(-30, 70, 80),
                  solid("Causeway", [0, -0.25, 20], [3.0, 0.5, 48], "Stone Dark"),
                  ground(0, 14, -9, -1.5, "Stone", name="Left Platform 1"),
                  ground(0, 14, 1.5, 9, "Stone", name="Right Platform 1"),
                  ground(16, 30, -9, -1.5, "Stone", name="Left Platform 2"),
                  ground(16, 30, 1.5, 9, "Stone", name="Right Platform 2"),
                  ground(33, 47, -9, 9, "Stone", name="Far Platform"),
                  start_pad(0, 0, -14), finish_line(0, 0, 43, 3)]
                 + [barrel("Barrel %d" % i, x, z) for i, (x, z) in enumerate(((-8, 1), (8, 12), (-8, 28), (8, 17)))],
    }


LEVELS = [level_meadow, level_crate_yard, level_flanks, level_glass_hall, level_ramparts,
          level_bridge, level_courtyard, level_mirror_maze, level_hilltop, level_gauntlet]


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
    # Colliders only: the looks (trees' crowns, rails, tiles) do not shape where enemies walk.
    write(root, "assets/levels/nav/%s.asset.json" % name, {
        "type": "NavMeshData", "sourceTemplate": asset(template), "origin": [0, 0, -14],
        "sourceSettings": {"agentRadius": 0.5, "agentHeight": 1.9, "agentMaxSlope": 40, "agentClimb": 0.35},
        "collectGeometry": 1})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    args = parser.parse_args()
    write_materials(args.content)
    for make in LEVELS:
        write_level(args.content, make())


if __name__ == "__main__":
    main()
