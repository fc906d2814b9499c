#!/usr/bin/env python3
"""Writes the ten locations' ramp files (assets/Ramps/) and scenery templates
(assets/Prefabs/<prefab_name>.json). Run from the repository root; the output
is committed, so the game never runs this."""
import json
import math
import os

COPING_Y = 2.1
DECK = 1.6
WALL_TOP = 60.0

# id, prefab, lanes, look; lane: (radius, colour[, profile B radius, B depth offset]).
# Each lane's colour stands well apart from its location's ground (GROUNDS in
# scenery.py), or its edge and the board on it do not read.
LOCATIONS = [
    dict(id=0, prefab="MiamiHolder", half=6.0, height=2.2, spacing=2.6, width=2.2,
         lanes=[(1.95, "#f4a6c1"), (2.05, "#7fd6cf"), (1.85, "#f9a03f")],
         zones=[("Crouch", "left"), ("Crouch", "right")], ambience="ambience_beach"),
    dict(id=5, prefab="NewYorkHolder", half=6.5, height=2.3, spacing=2.4, width=2.0,
         lanes=[(2.15, "#8d99ae"), (2.05, "#adb5bd"), (2.15, "#a3b18a"), (1.95, "#b08968")],
         zones=[("LaneStay", "left"), ("Crouch", "right")], ambience="ambience_city"),
    dict(id=2, prefab="RioDeJaneiroHolder", half=5.8, height=2.1, spacing=2.6, width=2.2,
         lanes=[(1.85, "#ffd166"), (1.95, "#06d6a0"), (1.85, "#ef476f")],
         zones=[("LaneForward", "right"), ("Crouch", "left")], ambience="ambience_beach"),
    dict(id=3, prefab="LisbonHolder", half=5.6, height=2.1, spacing=2.5, width=2.1,
         lanes=[(1.95, "#e9c46a"), (1.85, "#81b29a"), (1.95, "#e07a5f")],
         zones=[("LaneBack", "left"), ("Stick", "bottom"), ("Crouch", "right")], ambience="ambience_city"),
    dict(id=1, prefab="LakeBaikalHolder", half=6.2, height=2.2, spacing=2.5, width=2.6,
         lanes=[(2.05, "#3e6a8f")],
         zones=[("Crouch", "left"), ("Crouch", "right"), ("Stick", "bottom")], ambience="ambience_lake"),
    dict(id=9, prefab="NanningHolder", half=6.0, height=2.2, spacing=3.2, width=1.8,
         lanes=[(1.95, "#90be6d"), (2.05, "#277da1", 1.4, 1.2), (1.95, "#f9c74f")],
         zones=[("LaneSwapProfile", "bottom"), ("LaneStay", "right")], ambience="ambience_city"),
    dict(id=6, prefab="JapanHolder", half=5.9, height=2.2, spacing=3.2, width=1.8,
         lanes=[(1.95, "#e5989b", 1.5, 1.2), (2.05, "#ffb4a2"), (1.95, "#b5838d")],
         zones=[("LaneSwapProfile", "bottom"), ("LaneBack", "right"), ("Crouch", "left")],
         ambience="ambience_mountain"),
    dict(id=8, prefab="SydneyHolder", half=6.8, height=2.3, spacing=2.4, width=2.0,
         lanes=[(2.25, "#48cae4"), (2.15, "#f1faee"), (2.25, "#0096c7"), (2.05, "#ffb703")],
         zones=[("LaneForward", "left"), ("LaneBack", "right")], ambience="ambience_beach"),
    dict(id=7, prefab="VeniceBeachHolder", half=6.1, height=2.2, spacing=2.6, width=2.2,
         lanes=[(1.95, "#ffadad"), (2.05, "#ff9f68"), (1.95, "#caffbf")],
         zones=[("LaneStay", "right"), ("Crouch", "left"), ("Stick", "bottom")], ambience="ambience_beach"),
    dict(id=4, prefab="GCanyonHolder", half=5.5, height=2.0, spacing=2.8, width=2.4,
         lanes=[(1.75, "#7f4f24"), (1.85, "#dda15e")],
         zones=[("Crouch", "left"), ("Crouch", "right")], ambience="ambience_canyon"),
]


def r2(v):
    return round(v, 3)


def profile(half, height, radius):
    """Deck, left coping, wall, transition, flat, and back up: left to right."""
    bottom = COPING_Y - height
    flat = half - radius
    vert = height - radius
    pts = [(-half - DECK, COPING_Y), (-half, COPING_Y)]
    if vert > 0.01:
        pts.append((-half, bottom + radius))
    steps = 12
    for i in range(1, steps + 1):  # left transition, wall to floor
        a = math.radians(90.0 * i / steps)
        pts.append((-flat - radius * math.cos(a), bottom + radius - radius * math.sin(a)))
    for i in range(0, steps):  # right transition, floor to wall
        a = math.radians(90.0 - 90.0 * i / steps)
        pts.append((flat + radius * math.cos(a), bottom + radius - radius * math.sin(a)))
    pts.append((half, bottom + radius))
    if vert > 0.01:
        pts.append((half, COPING_Y))
    else:
        pts[-1] = (half, COPING_Y)
    pts.append((half + DECK, COPING_Y))
    out = []
    for x, y in pts:
        p = [r2(x), r2(y)]
        if not out or out[-1] != p:
            out.append(p)
    return out


def zone_box(kind, side, half, height):
    bottom = COPING_Y - height
    if side == "bottom":
        return [-1.5, bottom - 0.4, 1.5, bottom + 0.6]
    s = -1 if side == "left" else 1
    if kind == "Crouch":  # the lower transition of that wall
        x0, x1 = sorted([s * (half - 3.0), s * (half - 0.6)])
        return [r2(x0), r2(bottom - 0.4), r2(x1), r2(bottom + 1.4)]
    # Lane zones: the air above the coping, where the jump clears the edge.
    x0, x1 = sorted([s * (half - 1.6), s * (half + 0.4)])
    return [r2(x0), COPING_Y, r2(x1), r2(COPING_Y + 3.5)]


def ramp(loc):
    half, height = loc["half"], loc["height"]
    bottom = COPING_Y - height
    lanes = []
    n = len(loc["lanes"])
    for i, lane_row in enumerate(loc["lanes"]):
        radius, colour = lane_row[0], lane_row[1]
        depth = r2((i - (n - 1) / 2.0) * loc["spacing"])
        lane = {
            "depth": depth,
            "color": colour,
            "profile": profile(half, height, radius),
            # On the left deck edge: the run starts with the left wall's normal, (1, 0).
            "start": [r2(-half + 0.2), r2(COPING_Y + 0.25)],
            "edges": [[-half, COPING_Y], [half, COPING_Y]],
            "cameraBounds": [[-2.0, r2(bottom + 2.6), 2.0, r2(bottom + 7.0)]],
            "rampBounds": [[r2(-half - 0.5), r2(bottom), r2(half + 0.5), r2(COPING_Y + 12.0)]],
        }
        if len(lane_row) > 2:
            lane["profileB"] = {"depth": r2(depth + lane_row[3]), "color": shade(colour, 0.8),
                                "points": profile(half, height, lane_row[2])}
        lanes.append(lane)
    d = {
        "laneChangeHeight": r2(COPING_Y + 0.7),
        "laneWidth": loc["width"],
        "baseY": r2(bottom - 0.6),
        "friction": 0,
        "lanes": lanes,
        "spawnAreas": [[r2(-half + 0.2), r2(COPING_Y + 0.8), r2(-half + 1.4), r2(COPING_Y + 5.0)],
                       [r2(half - 1.4), r2(COPING_Y + 0.8), r2(half - 0.2), r2(COPING_Y + 5.0)]],
        "zones": [{"layer": k, "box": zone_box(k, s, half, height)} for k, s in loc["zones"]],
        # Just outside each coping, from the lip up past any jump.
        "walls": [[[r2(-half - 0.05), r2(COPING_Y + 0.02)], [r2(-half - 0.05), WALL_TOP]],
                  [[r2(half + 0.05), r2(COPING_Y + 0.02)], [r2(half + 0.05), WALL_TOP]]],
    }
    return d


def shade(hex_colour, k):
    v = [int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % max(0, min(255, int(c * k))) for c in v)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    import scenery
    for loc in LOCATIONS:
        write("assets/Ramps/%s.json" % loc["prefab"], ramp(loc))
        write("assets/Prefabs/%s.json" % loc["prefab"], scenery.build(loc, COPING_Y))
