#!/usr/bin/env python3
"""Writes the skater and board templates, the speed trails and the skater's
animator controller. Run from the repository root; the output is committed."""
import json
import os

import anim
from scenery import box, mesh

SKIN = {"light": "#f1c27d", "tan": "#c68642", "dark": "#8d5524", "pale": "#ffdbac"}
# prefab: shirt, trousers, shoes, skin, hair, extra
SKATERS = {
    "CharAce": ("#e63946", "#1d3557", "#f1faee", "light", "#3d2b1f", "cap"),
    "CharM02": ("#2a9d8f", "#264653", "#e9c46a", "tan", "#1b1b1b", None),
    "CF_05": ("#ffafcc", "#5a189a", "#ffffff", "pale", "#f6bd60", "ponytail"),
    "Char_F00": ("#80ed99", "#22577a", "#38a3a5", "light", "#6f1d1b", "long"),
    "CF02": ("#e0fbfc", "#3d5a80", "#ee6c4d", "pale", "#f8f9fa", "long"),
    "CM04": ("#ffb703", "#023047", "#8ecae6", "dark", "#000000", None),
    "CM05": ("#6a4c93", "#1982c4", "#ffca3a", "tan", "#2b2d42", "cap"),
    "Char_M03_HatFix": ("#f77f00", "#003049", "#fcbf49", "light", "#5e503f", "hat"),
}

# Board prefab -> deck, grip/print stripe, wheels (by catalogue order of ids 0..29).
BOARD_COLOURS = [
    ("#d4a373", "#6c584c"), ("#111111", "#ffffff"), ("#ff006e", "#fb5607"), ("#8338ec", "#ffbe0b"),
    ("#ffffff", "#000000"), ("#2d6a4f", "#95d5b2"), ("#bc6c25", "#fefae0"), ("#3a0ca3", "#4cc9f0"),
    ("#ef476f", "#06d6a0"), ("#ff7b00", "#ffd000"), ("#4361ee", "#f72585"), ("#9d0208", "#f48c06"),
    ("#80b918", "#f2e8cf"), ("#48cae4", "#caf0f8"), ("#5a189a", "#e0aaff"), ("#495057", "#adb5bd"),
    ("#ff4d6d", "#ffccd5"), ("#14213d", "#fca311"), ("#e63946", "#a8dadc"), ("#370617", "#e85d04"),
    ("#38b000", "#ccff33"), ("#03045e", "#00b4d8"), ("#caf0f8", "#0077b6"), ("#000000", "#e5e5e5"),
    ("#6a040f", "#ffba08"), ("#fb8500", "#8ecae6"), ("#ffd60a", "#003566"), ("#f1faee", "#e76f51"),
    ("#ffc8dd", "#bde0fe"), ("#fdf0d5", "#c1121f"),
]


def bone(name, pos, children=(), visuals=(), body=None):
    o = {"name": name, "position": [round(v, 3) for v in pos], "children": list(visuals) + list(children)}
    if body:  # limbs with a body collect coins and become the ragdoll
        o["components"] = [body]
        o["layer"] = "Player"
    return o


def limb_body(radius, length, axis, centre, parent=None, mass=2.0):
    b = {"type": "Rigidbody3D", "shape": "capsule", "radius": radius, "height": length, "axis": axis,
         "center": centre, "mass": mass, "kinematic": True}
    return b


def joint(connected):
    return {"type": "Joint3D", "joint": "coneTwist", "connectedBody": connected, "swing1": 40, "swing2": 40,
            "twist": 25}


def with_joint(o, connected):
    o.setdefault("components", []).append(joint(connected))
    return o


def skater(prefab, look):
    """A jointed figure facing +z (towards the camera once the run turns it to
    its riding stance), feet on the board, wheels at y = 0."""
    shirt, trousers, shoes, skin, hair, extra = look
    skin = SKIN[skin]

    def arm(side):
        s = -1 if side == "Left" else 1
        hand = bone(side + "Hand", (s * 0.24, 0, 0), visuals=[mesh(side + "HandMesh", "sphere", (s * 0.05, 0, 0),
                                                                    skin, radius=0.055)])
        fore = bone(side + "ForeArm", (s * 0.26, 0, 0), [hand],
                    [mesh(side + "ForeArmMesh", "capsule", (s * 0.12, 0, 0), skin, rot=[0, 0, 90],
                          radius=0.045, height=0.26)],
                    limb_body(0.045, 0.26, 0, [s * 0.12, 0, 0], mass=1.0))
        with_joint(fore, side + "Arm")
        upper = bone(side + "Arm", (s * 0.1, 0, 0), [fore],
                     [mesh(side + "ArmMesh", "capsule", (s * 0.13, 0, 0), shirt, rot=[0, 0, 90],
                           radius=0.055, height=0.28)],
                     limb_body(0.055, 0.28, 0, [s * 0.13, 0, 0], mass=1.5))
        with_joint(upper, "Spine2")
        return bone(side + "Shoulder", (s * 0.08, 0.12, 0), [upper])

    def leg(side):
        s = -1 if side == "Left" else 1
        toe = bone(side + "Toe", (0, -0.04, 0.1), [bone(side + "ToeEnd", (0, 0, 0.06))])
        foot = bone(side + "Foot", (0, -0.42, 0), [toe], [box(side + "FootMesh", (0, -0.03, 0.05),
                                                             [0.11, 0.08, 0.26], shoes)])
        shin = bone(side + "Shin", (0, -0.42, 0), [foot],
                    [mesh(side + "ShinMesh", "capsule", (0, -0.21, 0), trousers, radius=0.06, height=0.42)],
                    limb_body(0.06, 0.42, 1, [0, -0.21, 0], mass=3.0))
        with_joint(shin, side + "Thigh")
        thigh = bone(side + "Thigh", (s * 0.1, -0.04, 0), [shin],
                     [mesh(side + "ThighMesh", "capsule", (0, -0.21, 0), trousers, radius=0.075, height=0.44)],
                     limb_body(0.075, 0.44, 1, [0, -0.21, 0], mass=5.0))
        return with_joint(thigh, "Hips")

    head_visuals = [mesh("HeadMesh", "sphere", (0, 0.1, 0), skin, radius=0.12),
                    mesh("HairMesh", "sphere", (0, 0.15, -0.015), hair, radius=0.115, scale=[1.02, 0.75, 1.02])]
    if extra == "cap":
        head_visuals.append(mesh("CapMesh", "cylinder", (0, 0.2, 0), shirt, radius=0.125, height=0.06))
        head_visuals.append(box("CapPeak", (0, 0.19, 0.12), [0.16, 0.02, 0.12], shirt))
    elif extra == "hat":
        head_visuals.append(mesh("HatBrim", "cylinder", (0, 0.2, 0), "#3a2e39", radius=0.2, height=0.02))
        head_visuals.append(mesh("HatCrown", "cylinder", (0, 0.27, 0), "#3a2e39", radius=0.11, height=0.14))
    elif extra == "ponytail":
        head_visuals.append(mesh("Ponytail", "capsule", (0, 0.08, -0.14), hair, rot=[-30, 0, 0], radius=0.04,
                                 height=0.22))
    elif extra == "long":
        head_visuals.append(box("LongHair", (0, 0.02, -0.07), [0.24, 0.26, 0.08], hair))
    head = bone("Head", (0, 0.08, 0), visuals=head_visuals,
                body={"type": "Rigidbody3D", "shape": "sphere", "radius": 0.12, "center": [0, 0.1, 0],
                      "mass": 3.0, "kinematic": True})
    with_joint(head, "Spine2")
    neck = bone("Neck", (0, 0.16, 0), [head], [mesh("NeckMesh", "cylinder", (0, 0.04, 0), skin, radius=0.04,
                                                    height=0.08)])
    spine2 = bone("Spine2", (0, 0.14, 0), [neck, arm("Left"), arm("Right")],
                  [box("ChestMesh", (0, 0.06, 0), [0.34, 0.2, 0.18], shirt)],
                  {"type": "Rigidbody3D", "shape": "box", "size": [0.34, 0.24, 0.18], "center": [0, 0.06, 0],
                   "mass": 8.0, "kinematic": True})
    with_joint(spine2, "Hips")
    spine1 = bone("Spine1", (0, 0.12, 0), [spine2], [box("BellyMesh", (0, 0.05, 0), [0.3, 0.14, 0.16], shirt)])
    spine = bone("Spine", (0, 0.08, 0), [spine1])
    hips = bone("Hips", (0, round(0.95 + anim.FEET_Y, 3), 0), [spine, leg("Left"), leg("Right")],
                [box("PelvisMesh", (0, 0, 0), [0.3, 0.14, 0.17], trousers)],
                {"type": "Rigidbody3D", "shape": "box", "size": [0.3, 0.16, 0.18], "mass": 10.0,
                 "kinematic": True})
    # The board under the feet; the run dresses it as the selected board. The
    # run puts the figure's origin on the ramp, so that is where the wheels
    # (0.08 under the deck's middle) touch.
    carried = box("Board", (0, anim.DECK_Y, 0), [0.82, 0.03, 0.22], "#d4a373")
    return {
        "name": prefab, "layer": "Player",
        "components": [{"type": "Animator", "controller": "Skater"}, {"type": "Ragdoll"},
                       {"type": "GameCharacter", "rimColor": shirt}],
        "children": [hips, carried],
    }


def board(prefab, deck, stripe):
    kids = [box("Deck", (0, 0, 0), [0.82, 0.03, 0.22], deck),
            box("Nose", (0.44, 0.02, 0), [0.08, 0.03, 0.2], deck, rot=[0, 0, 20]),
            box("Tail", (-0.44, 0.02, 0), [0.08, 0.03, 0.2], deck, rot=[0, 0, -20]),
            box("Stripe", (0, 0.017, 0), [0.6, 0.005, 0.06], stripe)]
    for i, (x, z) in enumerate([(0.28, 0.08), (0.28, -0.08), (-0.28, 0.08), (-0.28, -0.08)]):
        kids.append(mesh("Wheel%d" % i, "cylinder", (x, -0.05, z), stripe, rot=[90, 0, 0], radius=0.03,
                         height=0.03))
    return {"name": prefab, "components": [
        {"type": "Rigidbody3D", "shape": "box", "size": [0.82, 0.06, 0.22], "mass": 2.0, "kinematic": True}],
        "children": kids}


TRAILS = [
    ("SpeedTrailRubber", "#2b2d42", "#8d99ae", None),
    ("SpeedTrailSmoke", "#dee2e6", "#adb5bd", ("#f8f9fa", "#ced4da00", 12, 0.6, 0.5)),
    ("SpeedTrailSparkle", "#ffd60a", "#fff3b0", ("#fff3b0", "#ffd60a00", 30, 0.4, 0.08)),
    ("SpeedTrailFire", "#ff7b00", "#d00000", ("#ffba08", "#d0000000", 40, 0.5, 0.2)),
    ("SpeedTrailBlueFire", "#4cc9f0", "#3a0ca3", ("#caf0f8", "#4361ee00", 45, 0.5, 0.2)),
]


def trail(name, start, end, particles):
    comps = [{"type": "RibbonRenderer", "time": 0.6, "startWidth": 0.25, "endWidth": 0.02,
              "startColor": start, "endColor": end + "00", "minDistance": 0.08, "autoSample": True,
              "alwaysUp": True}]
    o = {"name": name, "active": False, "components": comps}
    if particles:
        c0, c1, rate, life, size = particles
        o["children"] = [{"name": "Particles", "components": [
            {"type": "ParticleEmitter", "rate": rate, "lifetime": life, "speed": 0.6, "size": size,
             "spread": 60, "gravity": -0.05, "startColor": c0, "endColor": c1, "playOnAwake": True}]}]
    return o


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    for prefab, look in SKATERS.items():
        write("assets/Prefabs/%s.json" % prefab, skater(prefab, look))
    for i, (deck, stripe) in enumerate(BOARD_COLOURS):
        write("assets/Prefabs/Board%02d.json" % (i + 1), board("Board%02d" % (i + 1), deck, stripe))
    for name, start, end, particles in TRAILS:
        write("assets/Prefabs/%s.json" % name, trail(name, start, end, particles))
    write("assets/AnimController/Skater.json", anim.skater_controller())
    write("assets/AnimController/TricksAnimatorController.json", anim.tricks_controller())
