"""The skater's animator controller: the states, parameters and clips the
board controller drives, with simple keyframed motion on the named bones."""

TRICK_STATES = {  # trick id -> (state, pose)
    1: "FrontsideAir", 2: "MethodAir", 3: "RocketAir", 4: "TailGrab", 5: "NoseGrabFront",
    11: "CandyFlip", 12: "NoseGrabBack",
}
STRETCHED = {7: ("ChristAir", "triggerChristAir"), 9: ("Superman", "triggerSuperman"),
             10: ("TuckKnee", "triggerTuckKnee")}

# The carried board's middle above the figure's origin (its wheels' bottom);
# the poses' heights are measured from the deck, FEET_Y above the origin.
DECK_Y = 0.08
FEET_Y = 0.1

# Poses: bone -> euler degrees (local); "HipsY" lowers the hips, "HipsZ" moves
# them back (-) or forward. The run's camera sees the skater from the front
# (chest to the camera, the board along x), so a crouch has to read in the x-y
# plane: feet apart along the board, knees turned out as they bend, the hips
# sinking and going back so the feet stay on the deck, arms out for balance.


def legs(out, back, flex, knee, hips_y, hips_z=0.0):
    """Thighs turned out by `out` degrees in the view and forward by `flex`;
    shins turned back in by `back` and bent back by `knee`; feet kept flat."""
    return {"LeftThigh": [-flex, 0, -out], "RightThigh": [-flex, 0, out],
            "LeftShin": [knee, 0, back], "RightShin": [knee, 0, -back],
            "LeftFoot": [flex - knee, 0, out - back], "RightFoot": [flex - knee, 0, back - out],
            "HipsY": hips_y, "HipsZ": hips_z}


STAND = {**legs(10, 10, 0, 0, 0.944),
         "LeftArm": [0, 0, 70], "RightArm": [0, 0, -70], "LeftForeArm": [0, 0, 10], "RightForeArm": [0, 0, -10]}
# Riding: knees bent about 40 degrees, the leading arm up and out.
RIDE = {**legs(28, 34, 18, 36, 0.87),
        "LeftArm": [10, 0, 22], "RightArm": [10, 0, -38], "LeftForeArm": [0, 15, 30],
        "RightForeArm": [0, -15, -25], "Spine1": [10, 0, 0]}
# The transition's crouch: deep knees, hips down and back, arms wide.
CROUCH = {**legs(42, 54, 32, 64, 0.75, -0.12),
          "LeftArm": [20, 0, 20], "RightArm": [20, 0, -30], "LeftForeArm": [0, 20, 35],
          "RightForeArm": [0, -20, -35], "Spine1": [25, 0, 0], "Spine2": [10, 0, 0]}
POSES = {
    "FrontsideAir": {**CROUCH, "RightArm": [0, 0, -100], "RightForeArm": [0, 0, -30]},
    "MethodAir": {**CROUCH, "Spine1": [-20, 0, 0], "LeftThigh": [10, 0, 0], "RightThigh": [10, 0, 0],
                  "LeftArm": [0, 0, 120], "RightArm": [0, 0, -80]},
    "RocketAir": {"LeftArm": [0, 0, -80], "RightArm": [0, 0, 80], "LeftThigh": [-10, 0, 0],
                  "RightThigh": [-10, 0, 0], "Spine1": [-10, 0, 0], "HipsY": 0.92},
    "TailGrab": {**CROUCH, "LeftArm": [0, 0, 110], "LeftForeArm": [0, 0, 30], "Spine2": [25, 0, 0]},
    "NoseGrabFront": {**CROUCH, "RightArm": [40, 0, -100], "Spine2": [30, 0, 0]},
    "NoseGrabBack": {**CROUCH, "LeftArm": [-40, 0, 100], "Spine2": [30, 0, 0]},
    "CandyFlip": {"LeftThigh": [-90, 0, -20], "RightThigh": [-60, 0, 20], "LeftShin": [10, 0, 0],
                  "LeftArm": [0, 0, 20], "RightArm": [0, 0, -20], "HipsY": 0.9},
    "ChristAir": {"LeftArm": [0, 0, 0], "RightArm": [0, 0, -10], "RightForeArm": [0, 0, -20],
                  "LeftThigh": [0, 0, -10], "RightThigh": [0, 0, 10], "Spine1": [-15, 0, 0], "HipsY": 0.95},
    "Superman": {"Hips": [-70, 0, 0], "LeftArm": [0, 90, 0], "RightArm": [0, -90, 0],
                 "LeftThigh": [30, 0, 0], "RightThigh": [30, 0, 0], "Head": [-40, 0, 0], "HipsY": 0.95},
    "TuckKnee": {"LeftThigh": [-120, 0, 0], "RightThigh": [-120, 0, 0], "LeftShin": [130, 0, 0],
                 "RightShin": [130, 0, 0], "LeftArm": [30, 0, 60], "RightArm": [30, 0, -60],
                 "Spine1": [35, 0, 0], "HipsY": 0.8},
    "Grind": {**CROUCH, "LeftArm": [0, 0, -10], "RightArm": [0, 0, 10], "HipsY": 0.75},
    "HandPlantUp": {"Hips": [0, 0, 180], "LeftArm": [0, 0, -90], "RightArm": [0, 0, -150],
                    "LeftThigh": [0, 0, -15], "RightThigh": [0, 0, 15], "HipsY": 0.9},
    "Cheer": {"LeftArm": [0, 0, -60], "RightArm": [0, 0, 60], "LeftForeArm": [0, 0, -30],
              "RightForeArm": [0, 0, 30], "HipsY": 0.97},
}
BONES = ["Hips", "Spine", "Spine1", "Spine2", "Neck", "Head", "LeftArm", "RightArm", "LeftForeArm",
         "RightForeArm", "LeftThigh", "RightThigh", "LeftShin", "RightShin", "LeftFoot", "RightFoot"]


def clip(name, keys, length, loop=False, events=None):
    """keys: list of (time, pose); every pose names its bones or leaves them at rest."""
    bones = {}
    for b in BONES:
        bones[b] = {"euler": [[t] + list(p.get(b, [0, 0, 0])) for t, p in keys]}
    bones["Hips"]["position"] = [[t, 0, round(p.get("HipsY", 0.95) + FEET_Y, 3), p.get("HipsZ", 0)]
                                 for t, p in keys]
    c = {"name": name, "length": length, "loop": loop, "bones": bones}
    if events:
        c["events"] = events
    return c


SCALARS = {"HipsY": 0.95, "HipsZ": 0}


def mix(a, b, k):
    out = {}
    for key in set(a) | set(b):
        va = a.get(key, SCALARS.get(key, [0, 0, 0]))
        vb = b.get(key, SCALARS.get(key, [0, 0, 0]))
        if key in SCALARS:
            out[key] = round(va + (vb - va) * k, 3)
        else:
            out[key] = [round(x + (y - x) * k, 2) for x, y in zip(va, vb)]
    return out


def nod(pose, bone, dx):
    p = dict(pose)
    e = list(p.get(bone, [0, 0, 0]))
    e[0] += dx
    p[bone] = e
    return p


def tr(to, conditions=None, duration=0.1, exit_time=None):
    t = {"to": to, "duration": duration}
    if conditions is not None:
        t["conditions"] = conditions
    if exit_time is not None:
        t["exitTime"] = exit_time
    return t


def trig(name):
    return {"parameter": name}


def eq(name, value):
    return {"parameter": name, "op": "==", "value": value}


def add_style_layers(clips, layers):
    """Each skater's own layer (by catalogue id 1..7) adds its style to the head only."""
    for i in range(1, 8):
        amp = 4 + 2 * i
        name = "Style%d" % i
        keys = [(0, [0, 0, 0]), (0.5 + 0.1 * i, [0, 0, amp]), (1 + 0.2 * i, [0, 0, 0])]
        clips.append({"name": name, "length": 1 + 0.2 * i, "loop": True,
                      "bones": {"Head": {"euler": [[t] + e for t, e in keys]}}})
        layers.append({"name": "Skater%d" % i, "weight": 0, "default": name,
                       "states": [{"name": name, "clip": name}]})


def skater_controller():
    clips = [
        clip("Idle", [(0, STAND), (1, nod(STAND, "Spine1", 4)), (2, STAND)], 2, loop=True),
        clip("IdleLookAround", [(0, STAND), (1, nod(STAND, "Head", -15)), (2, STAND)], 2, loop=True),
        clip("StartGame", [(0, STAND), (0.3, POSES["Cheer"]), (0.6, STAND)], 0.6),
        clip("Selected", [(0, STAND), (0.25, POSES["Cheer"]), (0.5, STAND), (0.75, POSES["Cheer"]),
                          (1.0, STAND)], 1.0),
        clip("DropIn", [(0, STAND), (0.5, mix(STAND, CROUCH, 0.7))], 0.5),
        clip("Crouch", [(0, CROUCH), (0.5, nod(CROUCH, "Spine2", 4)), (1, CROUCH)], 1, loop=True),
        clip("Ride", [(0, RIDE), (0.6, nod(RIDE, "Spine1", 3)), (1.2, RIDE)], 1.2, loop=True),
        clip("RideLookBack", [(0, nod(RIDE, "Head", 0) | {"Head": [0, 35, 0]}),
                              (1.2, RIDE | {"Head": [0, 35, 0]})], 1.2, loop=True),
        clip("RideLookFront", [(0, RIDE | {"Head": [0, -35, 0]}), (1.2, RIDE | {"Head": [0, -35, 0]})], 1.2,
             loop=True),
        # Touch-down: sink into the crouch, then rise back to riding.
        clip("Land", [(0, mix(RIDE, CROUCH, 0.6)), (0.08, CROUCH), (0.35, RIDE)], 0.35),
        clip("HandPlant", [(0, CROUCH), (0.3, mix(CROUCH, POSES["HandPlantUp"], 0.6)),
                           (0.65, POSES["HandPlantUp"]), (0.95, CROUCH)], 0.95,
             events=[{"time": 0.95, "function": "HandPlantFinished"}]),
        clip("Grind", [(0, POSES["Grind"]), (0.25, nod(POSES["Grind"], "Spine2", 6)), (0.5, POSES["Grind"])],
             0.5, loop=True),
        clip("GrindEnd", [(0, POSES["Grind"]), (0.4, RIDE)], 0.4),
    ]
    for name in TRICK_STATES.values():
        p = POSES[name]
        clips.append(clip(name, [(0, mix(RIDE, p, 0.5)), (0.2, p), (0.8, nod(p, "Spine2", 5))], 0.8, loop=False))
    for name, _ in STRETCHED.values():
        p = POSES[name]
        clips.append(clip(name + "Start", [(0, RIDE), (0.3, p)], 0.3))
        clips.append(clip(name + "Middle", [(0, p), (0.4, nod(p, "Head", 8)), (0.8, p)], 0.8, loop=True))
        clips.append(clip(name + "End", [(0, p), (0.25, RIDE)], 0.25))

    params = [{"name": n, "type": "trigger"} for n in [
        "dropIn", "dropInCrouch", "idle", "saveMe", "landed", "handPlant", "grind", "grindEnd", "startGame",
        "Selected", "triggerMethodAir", "triggerChristAir", "triggerSuperman", "triggerTuckKnee"]]
    params += [{"name": "trick", "type": "int", "default": 0}, {"name": "Random", "type": "int", "default": 0},
               {"name": "crouch", "type": "bool", "default": False}]
    params += [{"name": n, "type": "float", "default": d} for n, d in [
        ("idleState", 0), ("lookDirection", -1), ("direction", -1), ("grindDirection", 1)]]

    back_to_ride = [tr("Crouch", [eq("crouch", True)], 0.15), tr("Ride", [eq("crouch", False)], 0.15)]
    states = [
        {"name": "Idle", "blend": {"parameter": "idleState", "children": [
            {"clip": "Idle", "threshold": 0}, {"clip": "IdleLookAround", "threshold": 1}]}},
        {"name": "StartGame", "clip": "StartGame", "transitions": [tr("Idle", exit_time=1, duration=0.15)]},
        {"name": "Selected", "clip": "Selected", "transitions": [tr("Idle", exit_time=1, duration=0.15)]},
        {"name": "DropIn", "clip": "DropIn", "transitions": [tr("Crouch", [trig("dropInCrouch")], 0.1)]},
        {"name": "Crouch", "clip": "Crouch", "transitions": [tr("Ride", [eq("crouch", False)], 0.2)]},
        {"name": "Ride", "blend": {"parameter": "lookDirection", "children": [
            {"clip": "RideLookBack", "threshold": -1}, {"clip": "Ride", "threshold": 0},
            {"clip": "RideLookFront", "threshold": 1}]},
         "transitions": [tr("Crouch", [eq("crouch", True)], 0.2)]},
        {"name": "Land", "clip": "Land", "transitions": [tr("Ride", exit_time=1, duration=0.1)]},
        {"name": "HandPlant", "clip": "HandPlant", "transitions": [tr("Crouch", exit_time=1, duration=0.1)]},
        {"name": "Grind", "clip": "Grind", "transitions": [tr("GrindEnd", [trig("grindEnd")], 0.1)]},
        {"name": "GrindEnd", "clip": "GrindEnd", "transitions": [tr("Ride", exit_time=1, duration=0.1)]},
    ]
    any_state = [
        tr("DropIn", [trig("dropIn")], 0.1), tr("Idle", [trig("idle")], 0.1),
        tr("Crouch", [trig("saveMe")], 0.1), tr("StartGame", [trig("startGame")], 0.1),
        tr("Selected", [trig("Selected")], 0.1), tr("Land", [trig("landed")], 0.05),
        tr("HandPlant", [trig("handPlant")], 0.05), tr("Grind", [trig("grind")], 0.05),
    ]
    for tid, name in TRICK_STATES.items():
        conds = [eq("trick", tid)]
        if tid == 2:
            conds.append(trig("triggerMethodAir"))
        states.append({"name": name, "clip": name, "transitions": [tr("Ride", [eq("trick", 0)], 0.15)]})
        any_state.append(tr(name, conds, 0.1))
    for tid, (name, trigger) in STRETCHED.items():
        states.append({"name": name + "Start", "clip": name + "Start",
                       "transitions": [tr(name + "Middle", exit_time=1, duration=0.05)]})
        states.append({"name": name + "Middle", "clip": name + "Middle",
                       "transitions": [tr(name + "End", [eq("trick", 0)], 0.05)]})
        states.append({"name": name + "End", "clip": name + "End",
                       "transitions": [tr("Ride", exit_time=1, duration=0.1)]})
        any_state.append(tr(name + "Start", [trig(trigger), eq("trick", tid)], 0.05))

    layers = [{"name": "Base", "weight": 1, "default": "Idle", "states": states, "anyState": any_state}]
    add_style_layers(clips, layers)
    return {"parameters": params, "clips": clips, "layers": layers}


# The screens' trick previews: catalogue trick id (= animation_id) -> pose.
CATALOGUE_TRICKS = {0: "FrontsideAir", 1: "MethodAir", 2: "TailGrab", 3: "NoseGrabFront", 11: "NoseGrabBack",
                    4: "RocketAir", 5: "ChristAir", 10: "CandyFlip"}


def tricks_controller():
    """Held poses for the trick screen and the prize dialog: "trick" picks the
    pose; the screens stop the animator to show it still. Trick 10's pose is
    the "BlendTree" state, which the screens play at a set normalised time."""
    clips = [clip("Idle", [(0, STAND), (1, nod(STAND, "Spine1", 4)), (2, STAND)], 2, loop=True),
             clip("Selected", [(0, STAND), (0.25, POSES["Cheer"]), (0.5, STAND)], 0.5)]
    states = [{"name": "Idle", "clip": "Idle"},
              {"name": "Selected", "clip": "Selected", "transitions": [tr("Idle", exit_time=1, duration=0.1)]}]
    any_state = [tr("Selected", [trig("Selected")], 0.1)]
    for tid, name in CATALOGUE_TRICKS.items():
        pose = POSES[name]
        state = "BlendTree" if tid == 10 else name
        clips.append(clip("Show" + name, [(0, RIDE), (0.5, pose), (1.0, nod(pose, "Spine2", 5))], 1.0, loop=True))
        states.append({"name": state, "clip": "Show" + name})
        any_state.append(tr(state, [eq("trick", tid)], 0.0))
    layers = [{"name": "Base", "weight": 1, "default": "Idle", "states": states, "anyState": any_state}]
    add_style_layers(clips, layers)  # the same layer weights apply on the screens
    params = [{"name": "trick", "type": "int", "default": -1}, {"name": "Random", "type": "int", "default": 0},
              {"name": "Selected", "type": "trigger"}]
    return {"parameters": params, "clips": clips, "layers": layers}
