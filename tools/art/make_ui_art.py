#!/usr/bin/env python3
"""Draws the interface pictures (panels, buttons, check boxes, slider parts,
input boxes, the dropdown arrow) as one SVG atlas page and writes its atlas.

    tools/art/make_ui_art.py [CONTENT_DIR]
"""
import json
import os
import sys

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
shapes, regions = [], []


def add(name, x, y, w, h, body, border=None):
    shapes.append(f"<g transform='translate({x},{y})'>{body}</g>")
    r = {"name": name, "x": x, "y": y, "width": w, "height": h}
    if border:
        r["border"] = border  # left, bottom, right, top
    regions.append(r)


defs = ("<defs>"
        "<linearGradient id='wood' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#8b6a43'/><stop offset='1' stop-color='#6a4f30'/></linearGradient>"
        "<linearGradient id='btn' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#f2c35b'/><stop offset='1' stop-color='#d4922d'/></linearGradient>"
        "<linearGradient id='track' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#3a2c1c'/><stop offset='1' stop-color='#5a4630'/></linearGradient>"
        "<linearGradient id='fill' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#8ad15a'/><stop offset='1' stop-color='#4e9a2b'/></linearGradient>"
        "</defs>")
# A wooden panel with a darker frame: 64 x 64, 16-pixel margins.
add("panel", 0, 0, 64, 64, "<rect x='1' y='1' width='62' height='62' rx='10' fill='url(#wood)' stroke='#3e2c17' stroke-width='2'/>"
    "<rect x='6' y='6' width='52' height='52' rx='6' fill='none' stroke='#b58d5c' stroke-width='2' opacity='0.6'/>", [16, 16, 16, 16])
# A golden button: 64 x 32, 12-pixel side margins.
add("button", 64, 0, 64, 32, "<rect x='1' y='1' width='62' height='30' rx='9' fill='url(#btn)' stroke='#7a4a12' stroke-width='2'/>"
    "<rect x='6' y='4' width='52' height='8' rx='4' fill='#fff' opacity='0.35'/>", [12, 12, 12, 12])
# An input box: light parchment with a thin frame.
add("input", 128, 0, 48, 32, "<rect x='1' y='1' width='46' height='30' rx='5' fill='#f5ecd4' stroke='#6a4f30' stroke-width='2'/>", [8, 8, 8, 8])
add("check_box", 176, 0, 32, 32, "<rect x='2' y='2' width='28' height='28' rx='6' fill='#f5ecd4' stroke='#6a4f30' stroke-width='3'/>")
add("check_mark", 208, 0, 32, 32, "<path d='M6,17 L13,25 L27,7' stroke='#3b8a2a' stroke-width='5' fill='none' stroke-linecap='round' stroke-linejoin='round'/>")
add("slider_track", 0, 64, 64, 16, "<rect x='1' y='2' width='62' height='12' rx='6' fill='url(#track)'/>", [8, 4, 8, 4])
add("slider_fill", 64, 64, 64, 16, "<rect x='1' y='2' width='62' height='12' rx='6' fill='url(#fill)'/>", [8, 4, 8, 4])
add("slider_knob", 128, 64, 28, 28, "<circle cx='14' cy='14' r='12' fill='url(#btn)' stroke='#7a4a12' stroke-width='2'/>")
add("arrow_down", 160, 64, 20, 14, "<path d='M2,2 L18,2 L10,12 Z' fill='#3e2c17'/>")
add("white", 192, 64, 8, 8, "<rect width='8' height='8' fill='#fff'/>")
add("coin", 208, 64, 24, 24, "<circle cx='12' cy='12' r='10' fill='#f2c35b' stroke='#a5701c' stroke-width='2'/><text x='12' y='16' font-size='11' text-anchor='middle' fill='#7a4a12'>$</text>")
add("heart", 232, 64, 24, 22, "<path d='M12,20 C0,12 1,3 7,3 C10,3 12,6 12,6 C12,6 14,3 17,3 C23,3 24,12 12,20 Z' fill='#d8403a' stroke='#7a1c18' stroke-width='1.5'/>")

svg = ("<svg xmlns='http://www.w3.org/2000/svg' width='256' height='128' viewBox='0 0 256 128'>\n"
       "<!-- Made by tools/art/make_ui_art.py: interface pictures. -->\n" + defs + "\n" + "\n".join(shapes) + "\n</svg>\n")
art = os.path.join(CONTENT, "art")
open(os.path.join(art, "svg", "ui.svg"), "w").write(svg)
open(os.path.join(art, "ui.asset.json"), "w").write(json.dumps({"type": "Texture", "image": "art/svg/ui"}, indent=2) + "\n")
open(os.path.join(art, "ui_atlas.asset.json"), "w").write(
    json.dumps({"type": "Atlas", "texture": {"asset": "art/ui"}, "regions": regions}, indent=1) + "\n")
print("wrote", os.path.join(art, "svg", "ui.svg"))
