#!/usr/bin/env python3
"""Draws the demo game's unit, tower and projectile pictures as one SVG atlas
page and writes the atlas and the skeleton rigs that use it.

    tools/art/make_unit_art.py [CONTENT_DIR]

Writes content/art/svg/units.svg, content/art/units.asset.json (the texture),
content/art/units_atlas.asset.json (the regions) and the rig and animation
keys of content/anim/*.asset.json (the animations' names, durations, loop
flags and events there are kept as they are: the battle times its attacks by
them)."""
import json
import os
import re
import sys

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
PAGE_W, PAGE_H = 512, 512

regions = []   # atlas regions, in page pixels from the top-left
shapes = []    # svg elements


def region(name, x, y, w, h, pivot=(0.5, 0.5)):
    regions.append({"name": name, "x": x, "y": y, "width": w, "height": h, "pivot": list(pivot)})


def g(x, y, body):
    shapes.append(f"<g transform='translate({x},{y})'>{body}</g>")


# Unit kinds: colours of skin, body, limbs, head gear and weapon.
KINDS = {
    "soldier": dict(skin="#e7b98f", body="#3f6fb5", trim="#24467a", limb="#5a4631", hat="#9aa3ad", weapon="sword"),
    "knight": dict(skin="#e7b98f", body="#b9c2cc", trim="#7c8792", limb="#8d969f", hat="#c9d1d9", weapon="mace", plume="#c8372d"),
    "orc": dict(skin="#6f9a3c", body="#7a5434", trim="#4e3420", limb="#5d8231", hat=None, weapon="axe"),
    "dummy": dict(skin="#d8b66a", body="#c89b4d", trim="#8b6a33", limb="#a17a3c", hat=None, weapon=None),
}

TORSO = (28, 34)
HEAD = (26, 26)
ARM = (9, 26)
LEG = (11, 36)
WEAPON = (10, 40)


def torso_svg(k):
    w, h = TORSO
    return (f"<rect x='1' y='1' width='{w-2}' height='{h-2}' rx='7' fill='{k['body']}' stroke='{k['trim']}' stroke-width='2'/>"
            f"<rect x='2' y='{h-11}' width='{w-4}' height='5' fill='{k['trim']}'/>")


def head_svg(k):
    w, h = HEAD
    out = f"<circle cx='{w/2}' cy='{h/2+1}' r='{w/2-2}' fill='{k['skin']}' stroke='#00000055' stroke-width='1.5'/>"
    out += f"<circle cx='{w/2+5}' cy='{h/2}' r='2' fill='#2b2b2b'/>"
    if k["hat"]:
        out += f"<path d='M2,{h/2} A{w/2-2},{h/2-2} 0 0 1 {w-2},{h/2} Z' fill='{k['hat']}' stroke='#00000055' stroke-width='1'/>"
    if k.get("plume"):
        out += f"<path d='M{w/2},3 q-8,-2 -10,6' stroke='{k['plume']}' stroke-width='4' fill='none'/>"
    if k["hat"] is None and k["skin"] == "#6f9a3c":  # orc tusks
        out += f"<path d='M{w/2+7},{h-7} l2,-5 M{w/2+2},{h-6} l1,-5' stroke='#f3ead2' stroke-width='2'/>"
    return out


def arm_svg(k):
    w, h = ARM
    return (f"<rect x='1' y='1' width='{w-2}' height='{h-2}' rx='4' fill='{k['limb']}'/>"
            f"<circle cx='{w/2}' cy='{h-4}' r='3.5' fill='{k['skin']}'/>")


def leg_svg(k):
    w, h = LEG
    return (f"<rect x='1' y='1' width='{w-2}' height='{h-8}' rx='4' fill='{k['limb']}'/>"
            f"<rect x='0' y='{h-9}' width='{w}' height='8' rx='3' fill='#3b2a1c'/>")


def weapon_svg(kind):
    w, h = WEAPON
    if kind == "sword":
        return (f"<rect x='{w/2-2}' y='2' width='4' height='{h-12}' fill='#dfe5ea' stroke='#7d868e' stroke-width='1'/>"
                f"<rect x='1' y='{h-11}' width='{w-2}' height='3' fill='#8a6a2a'/><rect x='{w/2-1.5}' y='{h-8}' width='3' height='7' fill='#5a3f1d'/>")
    if kind == "mace":
        return (f"<rect x='{w/2-1.5}' y='8' width='3' height='{h-9}' fill='#5a3f1d'/>"
                f"<circle cx='{w/2}' cy='8' r='{w/2-0.5}' fill='#8d969f' stroke='#50575e' stroke-width='1.5'/>")
    if kind == "axe":
        return (f"<rect x='{w/2-1.5}' y='2' width='3' height='{h-3}' fill='#6b4a25'/>"
                f"<path d='M{w/2},4 q{w/2+3},3 {w/2},14 z' fill='#b8bec4' stroke='#60666b' stroke-width='1'/>")
    return ""


y = 0
for name, k in KINDS.items():
    x = 0
    for part, (w, h), draw in (("torso", TORSO, torso_svg), ("head", HEAD, head_svg), ("arm", ARM, arm_svg),
                               ("leg", LEG, leg_svg)):
        g(x, y, draw(k))
        region(f"{name}_{part}", x, y, w, h)
        x += w + 4
    if k["weapon"]:
        g(x, y, weapon_svg(k["weapon"]))
        region(f"{name}_weapon", x, y, *WEAPON)
        x += WEAPON[0] + 4
    y += 48

# A soft ground shadow.
shapes.append("<defs><radialGradient id='shadow'><stop offset='0' stop-color='#000' stop-opacity='0.45'/>"
              "<stop offset='1' stop-color='#000' stop-opacity='0'/></radialGradient>"
              "<radialGradient id='glow'><stop offset='0' stop-color='#fff'/><stop offset='0.35' stop-color='#ffe9a8'/>"
              "<stop offset='1' stop-color='#ffb347' stop-opacity='0'/></radialGradient>"
              "<radialGradient id='magic'><stop offset='0' stop-color='#fff'/><stop offset='0.4' stop-color='#c9a2ff'/>"
              "<stop offset='1' stop-color='#7b3fe4' stop-opacity='0'/></radialGradient></defs>")
g(200, 0, "<ellipse cx='24' cy='8' rx='23' ry='7' fill='url(#shadow)'/>")
region("shadow", 200, 0, 48, 16)

# Towers, standing on their base (pivot at the bottom).
TOWERS = {
    "arrow_tower": ("#8b6a43", "#5d452b", "#b33b2e"),
    "mage_tower": ("#7d6aa8", "#4d3f70", "#5fd1ff"),
    "artillery_tower": ("#8c8c86", "#55554f", "#3a3a38"),
    "tesla_tower": ("#6f7f8a", "#3f4a52", "#7ff0ff"),
    "barracks": ("#9a7b55", "#5e4a31", "#2f6fc8"),
}
tx = 0
for name, (wall, dark, accent) in TOWERS.items():
    body = (f"<rect x='14' y='44' width='68' height='80' rx='4' fill='{wall}' stroke='{dark}' stroke-width='3'/>"
            f"<rect x='8' y='36' width='80' height='14' rx='3' fill='{dark}'/>"
            + "".join(f"<rect x='{10+i*16}' y='26' width='10' height='12' fill='{dark}'/>" for i in range(5))
            + f"<rect x='40' y='86' width='16' height='36' rx='8' fill='#2c2118'/>"
            + f"<rect x='24' y='58' width='10' height='14' rx='2' fill='#2c2118'/><rect x='62' y='58' width='10' height='14' rx='2' fill='#2c2118'/>")
    if name == "arrow_tower":
        body += f"<path d='M4,30 L48,2 L92,30 Z' fill='{accent}' stroke='#6e231b' stroke-width='2'/>"
    elif name == "mage_tower":
        body += f"<path d='M30,26 L48,0 L66,26 Z' fill='{accent}' stroke='#2a8fb8' stroke-width='2'/>"
    elif name == "barracks":
        # A wide hall under a sloped roof, with the squad's banner.
        body += (f"<path d='M4,34 L48,14 L92,34 Z' fill='#6e4b2e' stroke='{dark}' stroke-width='2'/>"
                 f"<rect x='70' y='0' width='3' height='26' fill='#3b2a1a'/>"
                 f"<path d='M73,2 L92,7 L73,12 Z' fill='{accent}'/>")
    elif name == "artillery_tower":
        body += f"<rect x='40' y='6' width='40' height='14' rx='6' fill='{accent}' transform='rotate(-20 48 20)'/>"
    else:
        body += (f"<rect x='44' y='4' width='8' height='24' fill='#4a555c'/>"
                 + "".join(f"<ellipse cx='48' cy='{8+i*6}' rx='12' ry='3' fill='none' stroke='#c98a3a' stroke-width='2'/>" for i in range(4))
                 + f"<circle cx='48' cy='4' r='5' fill='{accent}'/>")
    g(tx, 256, body)
    regions.append({"name": name, "x": tx, "y": 256, "width": 96, "height": 128, "pivot": [0.5, 0.05]})
    tx += 100

# Projectiles, pointing along +x.
g(0, 400, "<rect x='2' y='2' width='26' height='2' fill='#6b4a25'/><path d='M28,0 L34,3 L28,6 Z' fill='#cfd6dc'/>"
          "<path d='M0,0 L5,3 L0,6 Z' fill='#e8e2d0'/>")
region("arrow", 0, 400, 34, 6)
g(40, 400, "<rect x='0' y='2' width='22' height='4' rx='2' fill='#8a8f94'/><path d='M22,0 L28,4 L22,8 Z' fill='#dfe5ea'/>")
region("bolt", 40, 400, 28, 8)
g(80, 396, "<circle cx='10' cy='10' r='10' fill='url(#magic)'/>")
region("magic_missile", 80, 396, 20, 20)
g(110, 398, "<circle cx='8' cy='8' r='7' fill='#2b2b2b' stroke='#555' stroke-width='1.5'/><circle cx='5' cy='5' r='2' fill='#777'/>")
region("shell", 110, 398, 16, 16)
g(136, 400, "<path d='M0,4 L6,0 L11,6 L17,1 L23,5 L28,3' stroke='#aef6ff' stroke-width='3' fill='none'/>")
region("tesla_bolt", 136, 400, 28, 8)
g(170, 392, "<circle cx='12' cy='12' r='12' fill='url(#glow)'/>")
region("glow", 170, 392, 24, 24)

svg = (f"<svg xmlns='http://www.w3.org/2000/svg' width='{PAGE_W}' height='{PAGE_H}' viewBox='0 0 {PAGE_W} {PAGE_H}'>\n"
       "<!-- Made by tools/art/make_unit_art.py: unit parts, towers and projectiles. -->\n"
       + "\n".join(shapes) + "\n</svg>\n")
art = os.path.join(CONTENT, "art")
os.makedirs(os.path.join(art, "svg"), exist_ok=True)
open(os.path.join(art, "svg", "units.svg"), "w").write(svg)
open(os.path.join(art, "units.asset.json"), "w").write(
    json.dumps({"type": "Texture", "image": "art/svg/units", "pixelsPerUnit": 64}, indent=2) + "\n")
open(os.path.join(art, "units_atlas.asset.json"), "w").write(
    json.dumps({"type": "Atlas", "texture": {"asset": "art/units"}, "pixelsPerUnit": 64, "regions": regions},
               indent=1) + "\n")

# ---- rigs ----
BONES = [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 36},
    {"name": "torso", "parent": "hip"},
    {"name": "head", "parent": "torso", "y": 32},
    {"name": "armB", "parent": "torso", "x": -9, "y": 28},
    {"name": "armF", "parent": "torso", "x": 9, "y": 28},
    {"name": "hand", "parent": "armF", "y": -22},
    {"name": "legB", "parent": "hip", "x": -6, "y": 2},
    {"name": "legF", "parent": "hip", "x": 6, "y": 2},
]


def slots(kind, has_weapon):
    s = [{"name": "shadow", "bone": "root", "attachment": "shadow", "color": "#FFFFFFB0"},
         {"name": "legB", "bone": "legB", "attachment": f"{kind}_leg", "y": -17, "color": "#D8D8D8"},
         {"name": "armB", "bone": "armB", "attachment": f"{kind}_arm", "y": -11, "color": "#D0D0D0"},
         {"name": "torso", "bone": "torso", "attachment": f"{kind}_torso", "y": 16},
         {"name": "legF", "bone": "legF", "attachment": f"{kind}_leg", "y": -17},
         {"name": "head", "bone": "head", "attachment": f"{kind}_head", "y": 11}]
    if has_weapon:
        s.append({"name": "weapon", "bone": "hand", "attachment": f"{kind}_weapon", "y": 16})
    s.append({"name": "armF", "bone": "armF", "attachment": f"{kind}_arm", "y": -11})
    return s


def keys(d, pairs):
    return [{"time": round(t * d, 4), "value": v} for t, v in pairs]


def animation_keys(name, d, slot_names):
    if name == "idle":
        return {"bones": [{"bone": "hip", "y": keys(d, [(0, 0), (0.5, -1.5), (1, 0)])},
                          {"bone": "armF", "rotate": keys(d, [(0, 0), (0.5, 5), (1, 0)])},
                          {"bone": "head", "rotate": keys(d, [(0, 0), (0.5, 3), (1, 0)])}]}
    if name == "walk":
        return {"bones": [{"bone": "legF", "rotate": keys(d, [(0, 28), (0.5, -28), (1, 28)])},
                          {"bone": "legB", "rotate": keys(d, [(0, -28), (0.5, 28), (1, -28)])},
                          {"bone": "armF", "rotate": keys(d, [(0, -22), (0.5, 22), (1, -22)])},
                          {"bone": "armB", "rotate": keys(d, [(0, 22), (0.5, -22), (1, 22)])},
                          {"bone": "hip", "y": keys(d, [(0, 0), (0.25, 2.5), (0.5, 0), (0.75, 2.5), (1, 0)])}]}
    if name == "attack":
        return {"bones": [{"bone": "armF", "rotate": keys(d, [(0, 0), (0.35, 150), (0.5, -70), (0.8, -40), (1, 0)])},
                          {"bone": "torso", "rotate": keys(d, [(0, 0), (0.35, 8), (0.5, -10), (1, 0)])}]}
    if name == "die":
        return {"bones": [{"bone": "root", "rotate": keys(d, [(0, 0), (0.6, 90), (1, 90)]),
                           "y": keys(d, [(0, 0), (0.6, 6), (1, 6)])}],
                "slots": [{"slot": s, "alpha": keys(d, [(0, 1), (0.6, 1), (1, 0.25)])} for s in slot_names]}
    return {}


for kind in KINDS:
    path = os.path.join(CONTENT, "anim", f"{kind}.asset.json")
    data = json.loads(re.sub(r"^\s*//.*$", "", open(path).read(), flags=re.M))
    data["atlas"] = {"asset": "art/units_atlas"}
    data["scale"] = 0.018
    data["bones"] = BONES
    data["slots"] = slots(kind, KINDS[kind]["weapon"] is not None)
    names = [s["name"] for s in data["slots"] if s["name"] != "shadow"]
    for a in data["animations"]:
        for key in ("bones", "slots"):
            a.pop(key, None)
        a.update(animation_keys(a["name"], a["duration"], names))
    with open(path, "w") as f:
        f.write("{\n")
        items = list(data.items())
        for i, (key, value) in enumerate(items):
            sep = "," if i + 1 < len(items) else ""
            if key == "animations":
                f.write('  "animations": [\n')
                for j, a in enumerate(value):
                    f.write("    " + json.dumps(a) + ("," if j + 1 < len(value) else "") + "\n")
                f.write("  ]" + sep + "\n")
            elif isinstance(value, list):
                f.write(f'  "{key}": [\n')
                for j, item in enumerate(value):
                    f.write("    " + json.dumps(item) + ("," if j + 1 < len(value) else "") + "\n")
                f.write("  ]" + sep + "\n")
            else:
                f.write(f'  "{key}": {json.dumps(value)}{sep}\n')
        f.write("}\n")
print("wrote", os.path.join(art, "svg", "units.svg"))
