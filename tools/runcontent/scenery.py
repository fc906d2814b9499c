"""Scenery templates: ground, backdrop, props, light and ambient sound of each
location, laid out in the ramp's frame (x along the pipe, z away from the
camera). The game places a scenery turned half a turn about y, so everything
sits under a "Layout" child turned back the other way."""


def mesh(name, kind, pos, colour, rot=None, scale=None, **params):
    comp = {"type": "MeshRenderer", "mesh": kind, "color": colour}
    comp.update(params)
    o = {"name": name, "position": [round(v, 3) for v in pos], "components": [comp]}
    if rot:
        o["rotation"] = rot
    if scale:
        o["scale"] = scale
    return o


def box(name, pos, size, colour, rot=None):
    return mesh(name, "box", pos, colour, rot, size=size)


def extrude(name, z, points, width, colour, base, **params):
    return mesh(name, "extrude", (0, 0, z), colour, points=points, width=width, capBaseY=base, **params)


def group(name, pos, children, rot=None):
    o = {"name": name, "position": list(pos), "children": children}
    if rot:
        o["rotation"] = rot
    return o


def palm(name, x, z, ground, trunk="#8b5a2b", leaves="#2d6a4f", h=5.0):
    kids = [mesh("Trunk", "cylinder", (0, h / 2, 0), trunk, radius=0.22, height=h)]
    for i, (dx, dz) in enumerate([(1.1, 0), (-1.1, 0), (0, 1.1), (0, -1.1), (0, 0)]):
        kids.append(mesh("Leaf%d" % i, "sphere", (dx, h + 0.2, dz), leaves, scale=[1.8, 0.35, 1.0], radius=0.7))
    return group(name, (x, ground, z), kids)


def pine(name, x, z, ground, colour="#1b4332", h=4.0):
    kids = [mesh("Trunk", "cylinder", (0, 0.6, 0), "#5e3023", radius=0.18, height=1.2)]
    for i in range(4):
        s = 1.6 - i * 0.35
        kids.append(box("Tier%d" % i, (0, 1.2 + i * 0.8, 0), [s, 0.9, s], colour, rot=[0, 45, 0]))
    return group(name, (x, ground, z), kids)


def sea(ground, colour, z0=16, z1=40):
    return box("Sea", (0, ground + 0.05, (z0 + z1) / 2), [120, 0.1, z1 - z0], colour)


def sky(colour, z=45, y=20):
    return mesh("Sky", "quad", (0, y, z), colour, size=[160, 70, 0], unlit=True)


def sun(pos, colour):
    return mesh("Sun", "sphere", pos, colour, radius=2.5, unlit=True)


def skyline(ground, z, colours, seed, count=12, spread=40, hmin=6, hmax=22):
    out = []
    v = seed
    for i in range(count):
        v = (v * 1103515245 + 12345) % 2147483648
        h = hmin + (v % 1000) / 1000.0 * (hmax - hmin)
        w = 3 + (v // 1000 % 3)
        x = -spread + i * (2 * spread / (count - 1))
        out.append(box("Tower%d" % i, (x, ground + h / 2, z + (i % 3) * 2), [w, h, 3], colours[i % len(colours)]))
    return out


def mountains(z, ground, peaks, colour, width=6):
    pts = [[-70, ground]] + [[x, ground + y] for x, y in peaks] + [[70, ground]]
    return extrude("Mountains", z, pts, width, colour, ground)


def props(loc, ground):
    pid = loc["prefab"]
    if pid == "MiamiHolder":
        return [sky("#ffb4a2"), sun((14, 16, 44), "#ffd166"), sea(ground, "#2a9df4"),
                palm("Palm0", -11, 8, ground), palm("Palm1", 12, 9, ground, h=6),
                palm("Palm2", -16, 12, ground, h=4.5), palm("Palm3", 17, 13, ground),
                box("LifeguardHut", (-20, ground + 1.5, 14), [3, 3, 3], "#ff70a6")]
    if pid == "NewYorkHolder":
        return [sky("#a9d6e5"), *skyline(ground, 22, ["#343a40", "#6c757d", "#495057"], 7, hmax=28),
                box("Taxi", (9, ground + 0.6, 8), [3.6, 1.2, 1.6], "#ffd60a"),
                box("Hydrant", (-9, ground + 0.5, 6), [0.4, 1.0, 0.4], "#d00000")]
    if pid == "RioDeJaneiroHolder":
        return [sky("#8ecae6"), sea(ground, "#219ebc"),
                mountains(36, ground, [(-30, 6), (-18, 15), (-14, 16), (-10, 12), (6, 4), (20, 9)], "#2d6a4f"),
                *[box("Mosaic%d" % i, (-24 + i * 4, ground + 0.02, 12), [2, 0.06, 2],
                      "#111111" if i % 2 else "#fefae0") for i in range(13)],
                palm("Palm0", -14, 10, ground), palm("Palm1", 15, 10, ground)]
    if pid == "LisbonHolder":
        return [sky("#bde0fe"), box("River", (0, ground + 0.05, 28), [120, 0.1, 12], "#457b9d"),
                box("BridgeDeck", (0, ground + 8, 30), [70, 0.8, 2], "#c1121f"),
                box("BridgeTower0", (-12, ground + 8, 30), [1.5, 16, 1.5], "#c1121f"),
                box("BridgeTower1", (12, ground + 8, 30), [1.5, 16, 1.5], "#c1121f"),
                *[box("House%d" % i, (-22 + i * 7.5, ground + 2.5 + (i % 2), 16), [6, 5 + 2 * (i % 2), 4],
                      ["#f4f1de", "#e9c46a", "#81b29a"][i % 3]) for i in range(7)],
                *[box("Roof%d" % i, (-22 + i * 7.5, ground + 5.4 + 2 * (i % 2), 16), [6.4, 0.8, 4.4], "#e07a5f")
                  for i in range(7)],
                box("Tram", (-10, ground + 1.3, 9), [5, 2.6, 2.2], "#ffd000")]
    if pid == "LakeBaikalHolder":
        return [sky("#dbe9f4"), box("Lake", (0, ground + 0.04, 26), [120, 0.08, 20], "#98c1d9"),
                mountains(40, ground, [(-40, 9), (-25, 14), (-8, 8), (10, 12), (30, 7)], "#5c677d", width=8),
                *[pine("Pine%d" % i, x, z, ground) for i, (x, z) in
                  enumerate([(-12, 8), (-15, 11), (13, 9), (17, 12), (-20, 14), (21, 15)])]]
    if pid == "NanningHolder":
        return [sky("#d8f3dc"), box("River", (0, ground + 0.04, 24), [120, 0.08, 8], "#52b69a"),
                *[mesh("Karst%d" % i, "capsule", (-30 + i * 10, ground + 5, 34 + (i % 2) * 4), "#2d6a4f",
                       radius=3 + (i % 2), height=10 + 3 * (i % 3)) for i in range(7)],
                *skyline(ground, 16, ["#ffffff", "#ced4da"], 3, count=8, spread=24, hmax=12)]
    if pid == "JapanHolder":
        return [sky("#fde2e4"),
                extrude("Fuji", 42, [[-40, ground], [-7, ground + 17], [-1.5, ground + 22], [1.5, ground + 22],
                                     [7, ground + 17], [40, ground]], 8, "#6d6875", ground),
                extrude("FujiSnow", 40.5, [[-7, ground + 17], [-1.5, ground + 22], [1.5, ground + 22],
                                         [7, ground + 17]], 6, "#f8f9fa", ground + 17, unlit=True),
                group("Torii", (0, ground, 14), [
                    box("PostL", (-3, 2.5, 0), [0.5, 5, 0.5], "#d00000"),
                    box("PostR", (3, 2.5, 0), [0.5, 5, 0.5], "#d00000"),
                    box("Beam", (0, 5.2, 0), [8, 0.5, 0.7], "#d00000"),
                    box("Tie", (0, 4.3, 0), [6.6, 0.3, 0.4], "#d00000")]),
                *[group("Sakura%d" % i, (x, ground, z), [
                    mesh("Trunk", "cylinder", (0, 1.5, 0), "#6f1d1b", radius=0.2, height=3),
                    mesh("Bloom", "sphere", (0, 3.6, 0), "#ffafcc", radius=1.6)])
                  for i, (x, z) in enumerate([(-12, 9), (12, 9), (-17, 13), (18, 13)])]]
    if pid == "SydneyHolder":
        return [sky("#90e0ef"), sea(ground, "#0077b6", 14, 44),
                *[mesh("Shell%d" % i, "sphere", (-6 + i * 3, ground + 2.5 + i * 0.4, 24), "#f8f9fa",
                       scale=[1.2, 1.6, 2.0], radius=2.2) for i in range(4)],
                box("OperaBase", (-1.5, ground + 0.8, 24), [16, 1.6, 8], "#e9d8a6"),
                extrude("BridgeArch", 34, [[-28, ground + 4], [-18, ground + 12], [0, ground + 15],
                                           [18, ground + 12], [28, ground + 4]], 1.5, "#6c757d", ground + 4),
                box("BridgeDeck", (0, ground + 5, 34), [70, 0.6, 2], "#495057")]
    if pid == "VeniceBeachHolder":
        return [sky("#ffd6a5"), sun((-16, 14, 44), "#ff9f1c"), sea(ground, "#00b4d8", 20, 44),
                box("Boardwalk", (0, ground + 0.15, 12), [80, 0.3, 3], "#a47148"),
                group("LifeguardTower", (15, ground, 16), [
                    box("Cabin", (0, 3, 0), [3, 2, 3], "#4cc9f0"),
                    box("Leg0", (-1.2, 1, -1.2), [0.2, 2, 0.2], "#ffffff"),
                    box("Leg1", (1.2, 1, 1.2), [0.2, 2, 0.2], "#ffffff")]),
                palm("Palm0", -10, 9, ground, h=7), palm("Palm1", -13, 11, ground, h=8),
                palm("Palm2", 11, 10, ground, h=7.5)]
    if pid == "GCanyonHolder":
        return [sky("#fb8500"), sun((18, 18, 44), "#ffd166"),
                extrude("MesaFar", 40, [[-60, ground], [-40, ground + 14], [-20, ground + 14], [-14, ground + 6],
                                        [10, ground + 6], [16, ground + 16], [40, ground + 16], [60, ground]], 10,
                        "#9c4221", ground),
                extrude("MesaNear", 22, [[-40, ground], [-30, ground + 7], [-18, ground + 7], [-14, ground]], 6,
                        "#bc6c25", ground),
                *[group("Cactus%d" % i, (x, ground, z), [
                    mesh("Stem", "capsule", (0, 1.6, 0), "#386641", radius=0.35, height=3.2),
                    mesh("Arm", "capsule", (0.6, 2.0, 0), "#386641", radius=0.2, height=1.2)])
                  for i, (x, z) in enumerate([(-11, 8), (12, 10), (16, 14)])]]
    raise ValueError(pid)


LIGHTS = {
    "MiamiHolder": ("#ffe5d9", 1.0, "#6d597a"), "NewYorkHolder": ("#f8f9fa", 0.9, "#5c677d"),
    "RioDeJaneiroHolder": ("#fff3b0", 1.1, "#577590"), "LisbonHolder": ("#fff1e6", 1.0, "#6b705c"),
    "LakeBaikalHolder": ("#e0fbfc", 0.9, "#7a9cc6"), "NanningHolder": ("#f1faee", 1.0, "#52796f"),
    "JapanHolder": ("#ffe5ec", 0.95, "#8e7dbe"), "SydneyHolder": ("#caf0f8", 1.1, "#48639c"),
    "VeniceBeachHolder": ("#ffddd2", 1.0, "#83677b"), "GCanyonHolder": ("#ffcb69", 1.1, "#7f4f24"),
}
GROUNDS = {
    "MiamiHolder": "#f2d7a0", "NewYorkHolder": "#495057", "RioDeJaneiroHolder": "#f6e7c1",
    "LisbonHolder": "#ccc5b9", "LakeBaikalHolder": "#e0fbfc", "NanningHolder": "#74c69d",
    "JapanHolder": "#b7b7a4", "SydneyHolder": "#adb5bd", "VeniceBeachHolder": "#f4e3b2",
    "GCanyonHolder": "#bc6c25",
}


def build(loc, coping_y):
    ground = round(coping_y - loc["height"] - 0.6, 3)
    pid = loc["prefab"]
    colour, intensity, ambient = LIGHTS[pid]
    layout = [box("Ground", (0, ground - 0.1, 10), [120, 0.2, 70], GROUNDS[pid])] + props(loc, ground)
    return {
        "name": pid,
        "children": [
            group("Layout", (0, 0, 0), layout, rot=[0, 180, 0]),
            {"name": "Sun Light", "rotation": [50, -30, 0],
             "components": [{"type": "Light", "color": colour, "intensity": intensity, "ambient": ambient}]},
            {"name": "Ambience", "components": [{"type": "AudioSource", "clip": loc["ambience"], "loop": True,
                                                 "volume": 0.6, "playOnAwake": True}]},
        ],
    }
