#!/usr/bin/env python3
"""Draws the salon's own SVGs into this folder: the bathroom, tub, tools, bath pieces, the dog's
body, the unicorn's parts and manes, and the items (collars, hats, horns, hair, glasses).

Most pictures are drawn here from shapes. A few are cut from the pinned Fluent Emoji Flat set
(MIT, credited in CREDITS.txt): the unicorn is the emoji's own head split into head, ear,
forelock, mane and horn so its mane and horn can change, and the emoji hats are framed so that
every hat's brim sits on the same line. Run it again after changing a drawing:

    python3 assets/art/salon/draw.py        (needs .cache/art/icons.json: tools/fetch_art.sh)

Outputs are committed; the build only rasterises them (assets/art/salon.art).
"""
import json
import math
import os
import re
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
ICONS = json.load(open(os.path.join(ROOT, ".cache", "art", "icons.json")))

INK = "#2e3a59"  # the game's outline colour


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n'


def save(name, w, h, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(svg(w, h, body))


def emoji_paths(name):
    """The emoji's paths as (fill, d) pairs, in drawing order."""
    body = ICONS["icons"][name]["body"]
    return re.findall(r'<path fill="([^"]+)" d="([^"]+)"/>', body)


def emoji_body(name):
    return ICONS["icons"][name]["body"]


# ---------------------------------------------------------------- bounding boxes

def _png_alpha_bbox(png):
    """Bounding box (x0, y0, x1, y1) of the non-transparent pixels of an RGBA PNG."""
    pos, w, h, data = 8, 0, 0, b""
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        chunk = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour == 6, "expected 8-bit RGBA"
        elif kind == b"IDAT":
            data += chunk
        pos += 12 + length
    raw = zlib.decompress(data)
    stride = w * 4
    prev = bytearray(stride)
    x0, y0, x1, y1 = w, h, -1, -1
    i = 0
    for y in range(h):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(w):
            if line[x * 4 + 3] > 8:
                x0, x1 = min(x0, x), max(x1, x)
                y0, y1 = min(y0, y), max(y1, y)
        prev = line
    return x0, y0, x1 + 1, y1 + 1


def bbox(body, vb=32, px=256):
    """Bounding box of drawn content, in the units of a vb x vb view box."""
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "a.svg")
        with open(src, "w") as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{px}" height="{px}" viewBox="0 0 {vb} {vb}">{body}</svg>')
        png = subprocess.run(["rsvg-convert", src], capture_output=True, check=True).stdout
    x0, y0, x1, y1 = _png_alpha_bbox(png)
    k = vb / px
    return x0 * k, y0 * k, x1 * k, y1 * k


def framed(body, box_w, box_h, anchor_x, anchor_y):
    """Places emoji content (32-unit view box) so it fits box_w x box_h with its bottom centre
    at the anchor; returns the SVG group."""
    x0, y0, x1, y1 = bbox(body)
    s = min(box_w / (x1 - x0), box_h / (y1 - y0))
    tx = anchor_x - s * (x0 + x1) / 2
    ty = anchor_y - s * y1
    return f'<g transform="translate({tx:.2f} {ty:.2f}) scale({s:.4f})">{body}</g>'


# ---------------------------------------------------------------- small shapes

def shine(cx, cy, rx, ry, angle=-30, opacity=0.45):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#ffffff" opacity="{opacity}" transform="rotate({angle} {cx} {cy})"/>'


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def heart_path(cx, cy, s):
    """A heart of width about 2s centred on (cx, cy)."""
    return (f"M{cx},{cy + s * 0.9} C{cx - s * 1.4},{cy - s * 0.1} {cx - s * 0.9},{cy - s * 1.1} {cx},{cy - s * 0.45} "
            f"C{cx + s * 0.9},{cy - s * 1.1} {cx + s * 1.4},{cy - s * 0.1} {cx},{cy + s * 0.9} Z")


# ---------------------------------------------------------------- the bathroom

def draw_room():
    w, h = 1920, 1080
    parts = [f'<rect width="{w}" height="{h}" fill="#c9ecff"/>']
    # Wall tiles with pale grout, a blue border strip, white lower tiles, a warm checked floor.
    for y in range(0, 780, 120):
        for x in range(-60 if (y // 120) % 2 else 0, w, 120):
            parts.append(f'<rect x="{x + 5}" y="{y + 5}" width="110" height="110" rx="14" fill="#dcf3ff"/>')
    parts.append(f'<rect x="0" y="770" width="{w}" height="44" fill="#7cc6ea" stroke="{INK}" stroke-width="6"/>')
    for x in range(0, w, 48):
        parts.append(f'<circle cx="{x + 24}" cy="792" r="7" fill="#ffffff" opacity="0.75"/>')
    parts.append(f'<rect x="0" y="814" width="{w}" height="96" fill="#ffffff"/>')
    for x in range(0, w, 80):
        parts.append(f'<rect x="{x + 4}" y="818" width="72" height="42" rx="8" fill="#eef8ff"/>')
        parts.append(f'<rect x="{x + 44}" y="864" width="72" height="42" rx="8" fill="#eef8ff"/>')
    parts.append(f'<rect x="0" y="906" width="{w}" height="174" fill="#ffd9a0"/>')
    for row, y in enumerate(range(906, h, 58)):
        for x in range(-58 if row % 2 else 0, w, 116):
            parts.append(f'<rect x="{x}" y="{y}" width="58" height="58" fill="#ffc877"/>')
    parts.append(f'<rect x="0" y="902" width="{w}" height="10" fill="{INK}" opacity="0.25"/>')
    # A round mirror between the pet and the menus.
    parts.append(f'<ellipse cx="1296" cy="318" rx="104" ry="130" fill="{INK}" opacity="0.18" transform="translate(0 10)"/>')
    parts.append(f'<ellipse cx="1296" cy="318" rx="104" ry="130" fill="#ffc83d" stroke="{INK}" stroke-width="10"/>')
    parts.append('<ellipse cx="1296" cy="318" rx="80" ry="105" fill="#eaf8ff"/>')
    parts.append('<path d="M1246,276 L1306,224 M1250,330 L1344,248" stroke="#ffffff" stroke-width="18" stroke-linecap="round" opacity="0.9"/>')
    # Bubbles floating on the wall.
    for cx, cy, r in [(430, 640, 34), (480, 560, 18), (1340, 640, 28), (1090, 110, 20), (1390, 560, 14), (380, 470, 12)]:
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff" opacity="0.35" stroke="#ffffff" stroke-width="5"/>')
        parts.append(f'<circle cx="{cx - r * 0.35:.0f}" cy="{cy - r * 0.35:.0f}" r="{r * 0.22:.0f}" fill="#ffffff"/>')
    save("room", w, h, "\n".join(parts))


def draw_tub():
    w, h = 800, 330
    body = "M44,62 H756 V150 C756,246 676,290 592,290 H208 C124,290 44,246 44,150 Z"
    parts = [
        f'<ellipse cx="200" cy="296" rx="52" ry="26" fill="#ffc83d" stroke="{INK}" stroke-width="8"/>',
        f'<ellipse cx="600" cy="296" rx="52" ry="26" fill="#ffc83d" stroke="{INK}" stroke-width="8"/>',
        f'<path d="{body}" fill="{INK}" opacity="0.2" transform="translate(0 10)"/>',
        f'<path d="{body}" fill="#ffb3d1" stroke="{INK}" stroke-width="10" stroke-linejoin="round"/>',
        '<path d="M90,96 H710 V150 C710,216 650,250 586,250 H214 C150,250 90,216 90,150 Z" fill="#ffc7dd"/>',
        shine(170, 150, 60, 18, -12, 0.55),
        f'<rect x="10" y="14" width="780" height="62" rx="31" fill="#ffffff" stroke="{INK}" stroke-width="10"/>',
        '<rect x="40" y="28" width="420" height="14" rx="7" fill="#dff3ff"/>',
    ]
    for cx, cy, r in [(300, 180, 16), (340, 206, 9), (520, 170, 12), (560, 200, 20), (620, 160, 8)]:
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff" opacity="0.7"/>')
    save("tub", w, h, "\n".join(parts))


def draw_tub_foam():
    # Foam that rises over the rim while the shower runs.
    w, h = 740, 170
    parts = [f'<rect x="20" y="70" width="700" height="100" rx="30" fill="#9be7ff"/>']
    xs = list(range(50, 720, 62))
    for i, x in enumerate(xs):
        r = 40 + (i * 13) % 17
        parts.append(f'<circle cx="{x}" cy="{80 - (i % 2) * 14}" r="{r}" fill="#ffffff" stroke="#8fd0ee" stroke-width="6"/>')
    for i, x in enumerate(xs):
        r = 40 + (i * 13) % 17
        parts.append(f'<circle cx="{x - r * 0.3:.0f}" cy="{80 - (i % 2) * 14 - r * 0.35:.0f}" r="{r * 0.2:.0f}" fill="#e3f7ff"/>')
    save("tub_foam", w, h, "\n".join(parts))


def draw_tray():
    w, h = 500, 1040
    save("tray", w, h, "\n".join([
        f'<rect x="14" y="26" width="472" height="1000" rx="70" fill="{INK}" opacity="0.2"/>',
        f'<rect x="14" y="10" width="472" height="1000" rx="70" fill="#fff4d6" stroke="{INK}" stroke-width="12"/>',
        '<rect x="44" y="40" width="412" height="940" rx="48" fill="none" stroke="#f3c98b" stroke-width="8" stroke-dasharray="28 20" stroke-linecap="round"/>',
    ]))


def draw_buttons():
    for name, fill in [("white", "#ffffff"), ("blue", "#4cc9f0"), ("pink", "#ff7eb6"), ("purple", "#b79cff"),
                       ("green", "#7be07b"), ("yellow", "#ffd23f")]:
        save(f"button_{name}", 180, 180, "\n".join([
            f'<circle cx="90" cy="97" r="78" fill="{INK}" opacity="0.22"/>',
            f'<circle cx="90" cy="88" r="78" fill="{fill}" stroke="{INK}" stroke-width="8"/>',
            shine(62, 52, 28, 13, -30, 0.45),
        ]))


# ---------------------------------------------------------------- bath tools

def draw_shower():
    w, h = 180, 260
    parts = [
        f'<rect x="70" y="8" width="40" height="150" rx="20" fill="#dfe7f1" stroke="{INK}" stroke-width="8"/>',
        '<rect x="80" y="22" width="10" height="110" rx="5" fill="#ffffff" opacity="0.8"/>',
        f'<rect x="58" y="128" width="64" height="34" rx="14" fill="#4cc9f0" stroke="{INK}" stroke-width="8"/>',
        f'<path d="M22,190 C22,150 158,150 158,190 L150,232 C146,246 34,246 30,232 Z" fill="#dfe7f1" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>',
        f'<ellipse cx="90" cy="236" rx="60" ry="14" fill="#b9c7d8" stroke="{INK}" stroke-width="6"/>',
        shine(58, 180, 18, 8, -20, 0.7),
    ]
    for k in range(-2, 3):
        parts.append(f'<circle cx="{90 + k * 20}" cy="236" r="4" fill="{INK}"/>')
    save("shower", w, h, "\n".join(parts))
    # The wall bracket the shower rests in; the handle is drawn in front of it.
    save("shower_holder", 160, 80, "\n".join([
        f'<rect x="8" y="18" width="144" height="50" rx="25" fill="{INK}" opacity="0.2" transform="translate(0 6)"/>',
        f'<rect x="8" y="14" width="144" height="50" rx="25" fill="#b9c7d8" stroke="{INK}" stroke-width="7"/>',
        f'<circle cx="32" cy="39" r="8" fill="#dfe7f1" stroke="{INK}" stroke-width="4"/>',
        f'<circle cx="128" cy="39" r="8" fill="#dfe7f1" stroke="{INK}" stroke-width="4"/>',
    ]))


def draw_rain():
    w, h = 220, 460
    for frame in (1, 2):
        parts = []
        for k in range(7):
            x0 = 50 + k * 20
            x1 = 14 + k * 32
            dash_offset = (k * 17 + frame * 30) % 60
            parts.append(f'<path d="M{x0},0 L{x1},{h - 10}" stroke="#4cc9f0" stroke-width="11" stroke-linecap="round" '
                         f'stroke-dasharray="44 22" stroke-dashoffset="{dash_offset}" opacity="0.85"/>')
            parts.append(f'<path d="M{x0},0 L{x1},{h - 10}" stroke="#ffffff" stroke-width="4" stroke-linecap="round" '
                         f'stroke-dasharray="20 46" stroke-dashoffset="{dash_offset}" opacity="0.8"/>')
        save(f"rain_{frame}", w, h, "\n".join(parts))


def draw_towel():
    w, h = 240, 180
    save("towel", w, h, "\n".join([
        f'<rect x="16" y="98" width="208" height="70" rx="20" fill="{INK}" opacity="0.2" transform="translate(0 6)"/>',
        f'<rect x="16" y="92" width="208" height="70" rx="20" fill="#ff7eb6" stroke="{INK}" stroke-width="8"/>',
        f'<rect x="26" y="50" width="188" height="62" rx="20" fill="#ff9fca" stroke="{INK}" stroke-width="8"/>',
        f'<rect x="36" y="14" width="168" height="56" rx="20" fill="#ffb3d1" stroke="{INK}" stroke-width="8"/>',
        '<rect x="52" y="30" width="136" height="10" rx="5" fill="#ffffff" opacity="0.9"/>',
        '<rect x="40" y="70" width="160" height="10" rx="5" fill="#ffffff" opacity="0.9"/>',
        '<rect x="32" y="112" width="176" height="10" rx="5" fill="#ffffff" opacity="0.9"/>',
    ]))
    w, h = 300, 240
    edge = "M20,30 Q80,10 150,30 T280,30 L270,210 Q210,232 150,212 T30,212 Z"
    save("towel_open", w, h, "\n".join([
        f'<path d="{edge}" fill="#ff9fca" stroke="{INK}" stroke-width="9" stroke-linejoin="round"/>',
        '<path d="M32,70 Q90,52 150,70 T276,70" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>',
        '<path d="M28,176 Q90,158 150,176 T272,176" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>',
        '<path d="M30,96 Q90,78 150,96 T274,96" fill="none" stroke="#ff7eb6" stroke-width="8" stroke-linecap="round"/>',
        '<path d="M28,150 Q90,132 150,150 T272,150" fill="none" stroke="#ff7eb6" stroke-width="8" stroke-linecap="round"/>',
    ]))


def draw_dryer():
    w, h = 280, 280  # the air leaves the nozzle on the picture's middle line
    parts = [
        f'<rect x="150" y="150" width="50" height="118" rx="22" fill="#ff7eb6" stroke="{INK}" stroke-width="8" transform="rotate(12 175 150)"/>',
        f'<rect x="166" y="176" width="12" height="70" rx="6" fill="#ffffff" opacity="0.5" transform="rotate(12 175 150)"/>',
        f'<path d="M70,96 H210 A48,48 0 0 1 210,184 H70 Z" fill="#4cc9f0" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>',
        f'<rect x="14" y="108" width="72" height="64" rx="14" fill="#2b9bd1" stroke="{INK}" stroke-width="8"/>',
        f'<circle cx="222" cy="140" r="34" fill="#dfe7f1" stroke="{INK}" stroke-width="7"/>',
        f'<path d="M204,128 H240 M200,140 H244 M204,152 H240" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>',
        shine(120, 116, 44, 9, 0, 0.55),
        f'<circle cx="130" cy="160" r="9" fill="#ffd23f" stroke="{INK}" stroke-width="4"/>',
    ]
    save("dryer", w, h, "\n".join(parts))


def draw_wind():
    w, h = 420, 200
    for frame in (1, 2):
        parts = []
        shift = 0 if frame == 1 else 26
        for k, y in enumerate([50, 100, 150]):
            x_end = 40 + (k % 2) * 40 - shift
            d = f"M410,{y} C320,{y - 30} 220,{y + 30} {x_end + 60},{y} q-40,-20 -30,-40 q16,-16 30,4"
            parts.append(f'<path d="{d}" fill="none" stroke="#7cc6ea" stroke-width="18" stroke-linecap="round" opacity="0.8"/>')
            parts.append(f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>')
        save(f"wind_{frame}", w, h, "\n".join(parts))


# ---------------------------------------------------------------- bath pieces on the pet

def draw_pieces():
    parts = []
    for cx, cy, r in [(40, 66, 30), (74, 46, 36), (100, 72, 26), (62, 84, 22), (30, 40, 16)]:
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff" stroke="#8fd0ee" stroke-width="5"/>')
    for cx, cy, r in [(66, 34, 9), (34, 58, 6), (94, 62, 6)]:
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#d7f3ff"/>')
    save("foam", 130, 110, "\n".join(parts))
    drop = "M30,6 C44,30 54,44 54,58 A24,24 0 0 1 6,58 C6,44 16,30 30,6 Z"
    save("drop", 60, 86, "\n".join([
        f'<path d="{drop}" fill="#4cc9f0" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>',
        shine(20, 56, 6, 11, 20, 0.75),
    ]))
    blob = "M30,60 C10,30 50,8 90,20 C120,4 176,18 172,58 C188,88 150,122 104,108 C72,128 20,116 26,86 C10,78 16,66 30,60 Z"
    save("patch", 190, 130, "\n".join([
        f'<path d="{blob}" fill="#38b6ff" opacity="0.42"/>',
        '<path d="M46,58 C52,36 76,26 98,30" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.8"/>',
        '<circle cx="128" cy="76" r="7" fill="#ffffff" opacity="0.85"/>',
        '<circle cx="146" cy="62" r="4" fill="#ffffff" opacity="0.85"/>',
    ]))


# ---------------------------------------------------------------- pets

def draw_dog_body():
    # Drawn in the dog-face emoji's flat colours so head and body read as one dog, sitting.
    fur, shade, light, dark = "#f3c07b", "#e6a95e", "#ffdea7", "#6d4534"
    w, h = 380, 420
    save("dog_body", w, h, "\n".join([
        f'<path d="M296,330 C350,320 370,250 352,206" fill="none" stroke="{fur}" stroke-width="34" stroke-linecap="round"/>',
        f'<path d="M352,206 L350,200" stroke="{dark}" stroke-width="34" stroke-linecap="round"/>',
        f'<ellipse cx="100" cy="330" rx="78" ry="76" fill="{shade}"/>',
        f'<ellipse cx="280" cy="330" rx="78" ry="76" fill="{shade}"/>',
        f'<ellipse cx="84" cy="312" rx="34" ry="28" fill="{dark}" opacity="0.8"/>',
        f'<path d="M130,26 C88,120 80,250 102,372 H278 C300,250 292,120 250,26 Z" fill="{fur}"/>',
        f'<ellipse cx="190" cy="150" rx="74" ry="100" fill="{light}"/>',
        f'<rect x="128" y="226" width="58" height="180" rx="29" fill="{fur}" stroke="{shade}" stroke-width="6"/>',
        f'<rect x="194" y="226" width="58" height="180" rx="29" fill="{fur}" stroke="{shade}" stroke-width="6"/>',
        f'<ellipse cx="62" cy="398" rx="46" ry="20" fill="{light}"/>',
        f'<ellipse cx="318" cy="398" rx="46" ry="20" fill="{light}"/>',
        f'<ellipse cx="157" cy="398" rx="38" ry="20" fill="{light}"/>',
        f'<ellipse cx="223" cy="398" rx="38" ry="20" fill="{light}"/>',
        f'<path d="M145,390 V406 M169,390 V406 M211,390 V406 M235,390 V406" stroke="{dark}" stroke-width="4" stroke-linecap="round" opacity="0.55"/>',
    ]))


# The unicorn emoji, split into the parts the salon changes. Every part keeps the emoji's whole
# 32-unit frame, so the parts line up with no offsets.
UNICORN_PARTS = {
    "horn": [0, 1, 2],
    "fringe": [3, 4],
    "head": [5, 8, 12],
    "mane": [6, 7, 9, 10],
    "ear": [11],
}
# Each mane: [forelock dark, forelock, back strand, middle strand, mane, mane dark].
MANES = {
    0: ["#8d65c5", "#5092ff", "#ff6dc6", "#c790f1", "#5092ff", "#8d65c5"],   # the emoji's own
    1: ["#d63f9e", "#ff6dc6", "#ffb3e1", "#ff9ad5", "#ff6dc6", "#d63f9e"],   # pink
    2: ["#e08a00", "#ffc83d", "#ff9f43", "#ffe08a", "#ffc83d", "#e08a00"],   # gold
    3: ["#1f9e6e", "#3ddc97", "#a6f0c6", "#6fe3b5", "#3ddc97", "#1f9e6e"],   # mint
    4: ["#d7263d", "#ff6b35", "#ffd23f", "#ffb627", "#ff6b35", "#d7263d"],   # flame
    5: ["#1b6fd1", "#2ec4f1", "#4ad1c9", "#9be7ff", "#2ec4f1", "#1b6fd1"],   # ocean
    6: ["#6a3fb5", "#9b5de5", "#f15bb5", "#d0a8ff", "#9b5de5", "#6a3fb5"],   # purple
    7: ["#7b61ff", "#ff5a5f", "#3ddc97", "#ffd23f", "#ff9f1c", "#4cc9f0"],   # rainbow
    8: ["#8e9bb3", "#dfe6f0", "#b8c4d6", "#f4f7fb", "#dfe6f0", "#8e9bb3"],   # silver
    9: ["#5e3a24", "#8b5a3c", "#c08a5b", "#a86f48", "#8b5a3c", "#5e3a24"],   # chocolate
    10: ["#b388eb", "#7bdff2", "#ff8fab", "#fcd5ce", "#7bdff2", "#b388eb"],  # bubblegum
}


def unicorn_svg(indices, colours=None):
    paths = emoji_paths("unicorn")
    out = []
    for k, i in enumerate(indices):
        fill, d = paths[i]
        out.append(f'<path fill="{colours[k] if colours else fill}" d="{d}"/>')
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="480" height="480" viewBox="0 0 32 32">{"".join(out)}</svg>\n'


def draw_unicorn():
    for part in ("horn", "head", "ear"):
        with open(os.path.join(HERE, f"unicorn_{part}.svg"), "w") as f:
            f.write(unicorn_svg(UNICORN_PARTS[part]))
    for n, c in MANES.items():
        with open(os.path.join(HERE, f"fringe_{n:02d}.svg"), "w") as f:
            f.write(unicorn_svg(UNICORN_PARTS["fringe"], c[0:2]))
        with open(os.path.join(HERE, f"mane_{n:02d}.svg"), "w") as f:
            f.write(unicorn_svg(UNICORN_PARTS["mane"], c[2:6]))


def draw_mane_icons():
    # The hair menu's buttons on the unicorn: its head in each of the ten manes.
    for n in range(1, 11):
        c = MANES[n]
        inner = "".join(re.sub(r'^.*?<svg[^>]*>|</svg>\s*$', '', unicorn_svg(UNICORN_PARTS[part], cols), flags=re.S)
                        for part, cols in (("fringe", c[0:2]), ("head", None), ("mane", c[2:6]), ("ear", None)))
        with open(os.path.join(HERE, f"mane_icon_{n:02d}.svg"), "w") as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240" viewBox="1 1 30 30">{inner}</svg>\n')


def draw_icons():
    # The hair menu's button: a comb.
    teeth = "".join(f'<rect x="{30 + k * 14}" y="70" width="8" height="46" rx="4" fill="#ff7eb6" stroke="{INK}" stroke-width="4"/>' for k in range(8))
    save("icon_comb", 160, 140, "\n".join([
        teeth,
        f'<rect x="20" y="30" width="128" height="48" rx="20" fill="#ff7eb6" stroke="{INK}" stroke-width="8"/>',
        shine(60, 46, 28, 7, 0, 0.6),
    ]))


# ---------------------------------------------------------------- collars

# (band colour, pattern, pattern colour, charm, charm colour)
COLLARS = {
    1: ("#ff5a5f", None, None, "disc", "#ffc83d"),
    2: ("#4c8dff", None, None, "bone", "#ffffff"),
    3: ("#ff7eb6", "dots", "#ffffff", "heart", "#ff3d7f"),
    4: ("#3ddc97", None, None, "star", "#ffd23f"),
    5: ("#9b5de5", "pearls", "#ffffff", "gem", "#4cc9f0"),
    6: ("#ffd23f", None, None, "bell", "#ffb627"),
    7: ("#ff5a5f", "rainbow", None, "disc", "#ffffff"),
    8: ("#2ec4b6", "dots", "#ffffff", "fish", "#ff9f1c"),
    9: ("#3a3a4a", "studs", "#dfe7f1", "disc", "#dfe7f1"),
    10: ("#ff3d7f", "dots", "#ffffff", "bow", "#ff3d7f"),
}


def charm(kind, colour, cx, cy):
    if kind == "disc":
        return f'<circle cx="{cx}" cy="{cy}" r="20" fill="{colour}" stroke="{INK}" stroke-width="5"/>' + shine(cx - 6, cy - 6, 6, 3, -30, 0.8)
    if kind == "heart":
        return f'<path d="{heart_path(cx, cy, 20)}" fill="{colour}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
    if kind == "star":
        return f'<polygon points="{star_points(cx, cy, 24, 11)}" fill="{colour}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
    if kind == "gem":
        return f'<polygon points="{cx},{cy - 20} {cx + 18},{cy - 4} {cx},{cy + 22} {cx - 18},{cy - 4}" fill="{colour}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
    if kind == "bell":
        return (f'<path d="M{cx - 18},{cy + 12} C{cx - 18},{cy - 22} {cx + 18},{cy - 22} {cx + 18},{cy + 12} Z" fill="{colour}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
                f'<circle cx="{cx}" cy="{cy + 16}" r="6" fill="{INK}"/>')
    if kind == "bone":
        return (f'<g stroke="{INK}" stroke-width="5"><circle cx="{cx - 18}" cy="{cy - 7}" r="8" fill="{colour}"/><circle cx="{cx - 18}" cy="{cy + 7}" r="8" fill="{colour}"/>'
                f'<circle cx="{cx + 18}" cy="{cy - 7}" r="8" fill="{colour}"/><circle cx="{cx + 18}" cy="{cy + 7}" r="8" fill="{colour}"/></g>'
                f'<rect x="{cx - 19}" y="{cy - 7}" width="38" height="14" rx="4" fill="{colour}" stroke="{INK}" stroke-width="5"/>'
                f'<rect x="{cx - 17}" y="{cy - 4}" width="34" height="8" fill="{colour}"/>')
    if kind == "fish":
        return (f'<path d="M{cx - 22},{cy} Q{cx - 4},{cy - 18} {cx + 12},{cy} Q{cx - 4},{cy + 18} {cx - 22},{cy} Z M{cx + 10},{cy} L{cx + 24},{cy - 12} L{cx + 24},{cy + 12} Z" '
                f'fill="{colour}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/><circle cx="{cx - 10}" cy="{cy - 2}" r="3" fill="{INK}"/>')
    if kind == "bow":
        return (f'<path d="M{cx},{cy} L{cx - 30},{cy - 18} L{cx - 30},{cy + 18} Z M{cx},{cy} L{cx + 30},{cy - 18} L{cx + 30},{cy + 18} Z" fill="{colour}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
                f'<circle cx="{cx}" cy="{cy}" r="9" fill="{colour}" stroke="{INK}" stroke-width="5"/>'
                f'<circle cx="{cx - 18}" cy="{cy - 4}" r="3" fill="#ffffff"/><circle cx="{cx + 18}" cy="{cy + 4}" r="3" fill="#ffffff"/>')
    raise ValueError(kind)


def collar(n, band_path, mid_path, charm_xy, w, h, name):
    colour, pattern, pcolour, ck, ccolour = COLLARS[n]
    cid = f"band{n}{name}"
    parts = [f'<defs><clipPath id="{cid}"><path d="{band_path}"/></clipPath></defs>',
             f'<path d="{band_path}" fill="{colour}"/>']
    if pattern == "rainbow":
        for k, c in enumerate(["#ff5a5f", "#ff9f1c", "#ffd23f", "#3ddc97", "#4cc9f0", "#9b5de5"]):
            parts.append(f'<path d="{mid_path}" fill="none" stroke="{c}" stroke-width="7" transform="translate(0 {k * 5 - 12})" clip-path="url(#{cid})"/>')
    elif pattern in ("dots", "pearls", "studs"):
        r = {"dots": 5, "pearls": 6, "studs": 5}[pattern]
        parts.append(f'<path d="{mid_path}" fill="none" stroke="{pcolour}" stroke-width="{2 * r}" stroke-linecap="round" '
                     f'stroke-dasharray="0.1 {26 if pattern != "pearls" else 16}" clip-path="url(#{cid})"/>')
    parts.append(f'<path d="{band_path}" fill="none" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    cx, cy = charm_xy
    if ck != "bow":
        parts.append(f'<circle cx="{cx}" cy="{cy - 24}" r="7" fill="none" stroke="#ffc83d" stroke-width="5"/>')
    parts.append(charm(ck, ccolour, cx, cy if ck != "bow" else cy - 22))
    save(name, w, h, "\n".join(parts))


def draw_collars():
    for n in COLLARS:
        # Seen from the front: a band dipping under the chin, the charm in the middle.
        collar(n, "M12,22 Q120,78 228,22 L228,50 Q120,106 12,50 Z", "M12,36 Q120,92 228,36", (120, 104), 240, 140, f"collar_{n:02d}")
        # Seen from the side (pets facing left): the band across the neck, the charm at the throat.
        collar(n, "M12,34 Q110,58 208,22 L208,50 Q110,86 12,62 Z", "M12,48 Q110,72 208,36", (40, 92), 220, 130, f"collar_side_{n:02d}")


# ---------------------------------------------------------------- hats (brims on one line)

HAT_W, HAT_H, BRIM_Y = 240, 200, 190


def draw_hats():
    framed_hat = lambda body, bw=220, bh=176: framed(body, bw, bh, HAT_W / 2, BRIM_Y)
    hats = {
        1: framed_hat(emoji_body("top-hat"), 170, 180),
        2: framed_hat(emoji_body("crown"), 200, 150),
        3: party_hat(),
        4: cowboy_hat(),
        5: framed_hat(emoji_body("billed-cap"), 220, 140),
        6: framed_hat(emoji_body("graduation-cap"), 220, 150),
        7: framed_hat(emoji_body("womans-hat"), 220, 150),
        8: wizard_hat(),
        9: chef_hat(),
        10: tiara(),
    }
    for n, body in hats.items():
        save(f"hat_{n:02d}", HAT_W, HAT_H, body)


def party_hat():
    cone = "M120,14 L192,186 Q120,200 48,186 Z"
    return "\n".join([
        '<defs><clipPath id="party"><path d="M120,14 L192,186 Q120,200 48,186 Z"/></clipPath></defs>',
        f'<path d="{cone}" fill="#4cc9f0"/>',
        *[f'<path d="M0,{y} L240,{y - 60}" stroke="#ffd23f" stroke-width="16" clip-path="url(#party)"/>' for y in (90, 140, 190, 240)],
        *[f'<circle cx="{x}" cy="{y}" r="6" fill="#ff3d7f" clip-path="url(#party)"/>' for x, y in ((112, 70), (140, 120), (96, 136), (150, 170), (84, 176))],
        f'<path d="{cone}" fill="none" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
        f'<circle cx="120" cy="18" r="16" fill="#ff3d7f" stroke="{INK}" stroke-width="6"/>',
        shine(114, 12, 5, 3, -30, 0.8),
    ])


def cowboy_hat():
    return "\n".join([
        f'<path d="M14,128 C30,176 210,176 226,128 C206,150 34,150 14,128 Z" fill="#b5723f" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
        f'<path d="M62,140 C56,90 66,44 96,40 C108,38 114,52 120,52 C126,52 132,38 144,40 C174,44 184,90 178,140 Q120,156 62,140 Z" fill="#d08a4f" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
        f'<path d="M64,124 Q120,140 176,124 L178,140 Q120,156 62,140 Z" fill="#6d4534" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>',
        f'<polygon points="{star_points(120, 134, 9, 4)}" fill="#ffd23f"/>',
        shine(86, 80, 8, 22, 10, 0.35),
    ])


def wizard_hat():
    return "\n".join([
        f'<ellipse cx="120" cy="176" rx="112" ry="18" fill="#5a3fd1" stroke="{INK}" stroke-width="7"/>',
        f'<path d="M60,176 C78,120 104,56 140,10 C150,40 164,110 180,176 Z" fill="#7b61ff" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
        f'<path d="M64,160 Q120,178 176,160 L180,176 Q120,192 60,176 Z" fill="#ffd23f" stroke="{INK}" stroke-width="5"/>',
        f'<polygon points="{star_points(118, 110, 18, 8)}" fill="#ffd23f" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>',
        f'<polygon points="{star_points(142, 64, 11, 5)}" fill="#ffd23f" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>',
        '<circle cx="96" cy="140" r="5" fill="#ffffff"/><circle cx="150" cy="130" r="4" fill="#ffffff"/>',
    ])


def chef_hat():
    return "\n".join([
        f'<path d="M58,120 C20,112 24,52 70,58 C74,14 150,10 160,50 C206,40 226,104 182,120 Z" fill="#ffffff" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
        f'<rect x="62" y="112" width="116" height="74" rx="12" fill="#ffffff" stroke="{INK}" stroke-width="7"/>',
        '<path d="M94,124 V176 M120,124 V176 M146,124 V176" stroke="#dfe7f1" stroke-width="6" stroke-linecap="round"/>',
    ])


def tiara():
    return "\n".join([
        f'<path d="M30,176 L46,104 L82,146 L120,66 L158,146 L194,104 L210,176 Q120,196 30,176 Z" fill="#ffc83d" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
        f'<path d="M36,170 Q120,188 204,170" fill="none" stroke="#ffe08a" stroke-width="8" stroke-linecap="round"/>',
        f'<circle cx="120" cy="136" r="18" fill="#ff3d7f" stroke="{INK}" stroke-width="5"/>',
        f'<circle cx="70" cy="160" r="10" fill="#4cc9f0" stroke="{INK}" stroke-width="4"/>',
        f'<circle cx="170" cy="160" r="10" fill="#4cc9f0" stroke="{INK}" stroke-width="4"/>',
        f'<circle cx="120" cy="66" r="9" fill="#ffffff" stroke="{INK}" stroke-width="4"/>',
        f'<circle cx="46" cy="104" r="7" fill="#ffffff" stroke="{INK}" stroke-width="4"/>',
        f'<circle cx="194" cy="104" r="7" fill="#ffffff" stroke="{INK}" stroke-width="4"/>',
        shine(114, 130, 5, 3, -30, 0.8),
    ])


# ---------------------------------------------------------------- unicorn horns (tip up, base at the bottom)

HORNS = {
    1: ("#ffc83d", "#ffe08a", None),
    2: ("#ff5a5f", None, ["#ff5a5f", "#ff9f1c", "#ffd23f", "#3ddc97", "#4cc9f0", "#9b5de5"]),
    3: ("#ff7eb6", "#ffffff", None),
    4: ("#dfe6f0", "#9be7ff", None),
    5: ("#9b5de5", "#d0a8ff", "star"),
    6: ("#3ddc97", "#a6f0c6", None),
    7: ("#ff6b35", "#ffd23f", "flame"),
    8: ("#9be7ff", "#ffffff", "crystal"),
    9: ("#ffffff", "#ff3d3d", None),
    10: ("#2b2d6e", "#ffd23f", "stars"),
}


def draw_horns():
    w, h = 100, 200
    cone = "M50,8 C56,40 78,150 84,182 Q50,198 16,182 C22,150 44,40 50,8 Z"
    for n, (base, stripe, extra) in HORNS.items():
        cid = f"horn{n}"
        parts = [f'<defs><clipPath id="{cid}"><path d="{cone}"/></clipPath></defs>', f'<path d="{cone}" fill="{base}"/>']
        rainbow = isinstance(extra, list)
        for k, y in enumerate(range(30, 200, 28)):
            c = extra[k % len(extra)] if rainbow else stripe
            parts.append(f'<path d="M0,{y + 14} L100,{y - 10}" stroke="{c}" stroke-width="{14 if rainbow else 10}" clip-path="url(#{cid})"/>')
        if extra == "crystal":
            parts.append(f'<path d="M50,8 L50,190" stroke="#ffffff" stroke-width="6" opacity="0.7" clip-path="url(#{cid})"/>')
        if extra == "stars":
            for x, y in ((44, 60), (58, 120), (40, 160)):
                parts.append(f'<polygon points="{star_points(x, y, 9, 4)}" fill="#ffd23f" clip-path="url(#{cid})"/>')
        parts.append(f'<path d="{cone}" fill="none" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
        parts.append(shine(40, 120, 4, 26, 8, 0.5))
        if extra == "star":
            parts.append(f'<polygon points="{star_points(50, 16, 16, 7)}" fill="#ffd23f" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
        if extra == "flame":
            parts.append(f'<path d="M50,0 C62,14 58,26 50,30 C42,26 38,14 50,0 Z" fill="#ffd23f" stroke="{INK}" stroke-width="4"/>')
        save(f"horn_{n:02d}", w, h, "\n".join(parts))


# ---------------------------------------------------------------- hair (sits on the scalp line)

HAIR_W, HAIR_H, SCALP_Y = 240, 160, 150


def draw_hair():
    fr = lambda body, bw, bh: framed(body, bw, bh, HAIR_W / 2, SCALP_Y)
    blossoms = "".join(f'<g transform="translate({x} {y}) scale(0.5)">{emoji_body("cherry-blossom")}</g>' for x, y in ((0, 6), (10, 0), (20, 6)))
    hair = {
        1: fr(emoji_body("ribbon"), 200, 120),
        2: curly("#8b5a3c", "#b07a52"),
        3: spiky("#ffd23f", "#ffe98a"),
        4: fr(emoji_body("hibiscus"), 140, 130),
        5: mohawk("#4c8dff", "#7cc6ff"),
        6: afro("#9b5de5", "#c9a4ff"),
        7: sprout(),
        8: bob("#ff7eb6", "#ffb3d1"),
        9: pigtails("#ff9f1c", "#ffc266"),
        10: fr(blossoms, 220, 110),
    }
    for n, body in hair.items():
        save(f"hair_{n:02d}", HAIR_W, HAIR_H, body)


def curly(c, light):
    blobs = [(70, 118, 36), (104, 92, 40), (140, 90, 40), (172, 116, 36), (120, 124, 40)]
    return "\n".join([*[f'<circle cx="{x}" cy="{y}" r="{r + 6}" fill="{INK}"/>' for x, y, r in blobs],
                      *[f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}"/>' for x, y, r in blobs],
                      *[f'<path d="M{x - 12},{y} a12,12 0 1 1 12,12" fill="none" stroke="{light}" stroke-width="7" stroke-linecap="round"/>' for x, y, r in blobs]])


def spiky(c, light):
    pts = "40,150 52,80 78,118 94,40 120,104 146,34 164,108 190,70 200,150"
    return "\n".join([f'<polygon points="{pts}" fill="{c}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
                      f'<polyline points="70,140 94,70 112,128 146,64 162,132" fill="none" stroke="{light}" stroke-width="7" stroke-linejoin="round" stroke-linecap="round"/>'])


def mohawk(c, light):
    d = "M80,152 C78,120 84,96 92,70 L104,92 L112,40 L126,78 L140,26 L150,82 L164,56 C168,96 166,126 160,152 Z"
    return "\n".join([f'<path d="{d}" fill="{c}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
                      f'<path d="M104,140 L114,78 M130,140 L140,70" stroke="{light}" stroke-width="7" stroke-linecap="round"/>'])


def afro(c, light):
    blobs = [(120, 84, 66)] + [(120 + 66 * math.cos(math.radians(a)), 84 + 60 * math.sin(math.radians(a)), 22) for a in range(180, 361, 30)]
    return "\n".join([*[f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r + 6}" fill="{INK}"/>' for x, y, r in blobs],
                      *[f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="{c}"/>' for x, y, r in blobs],
                      f'<rect x="50" y="84" width="140" height="66" fill="{c}"/>',
                      f'<path d="M50,150 H190" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>',
                      *[f'<circle cx="{x}" cy="{y}" r="5" fill="{light}"/>' for x, y in ((92, 60), (130, 44), (156, 80), (104, 100), (146, 118), (76, 122))]])


def bob(c, light):
    d = "M40,150 C30,60 80,22 120,22 C160,22 210,60 200,150 Z"
    fringe = "M58,112 Q74,84 90,112 Q106,84 122,112 Q138,84 154,112 Q170,84 186,112"
    return "\n".join([f'<path d="{d}" fill="{c}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
                      f'<path d="{fringe}" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>',
                      f'<path d="M76,52 Q120,30 164,52" fill="none" stroke="{light}" stroke-width="9" stroke-linecap="round"/>'])


def pigtails(c, light):
    out = [f'<path d="M70,150 C66,110 92,84 120,84 C148,84 174,110 170,150 Z" fill="{c}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>']
    for sx in (-1, 1):
        x = 120 + sx * 72
        out.append(f'<ellipse cx="{x}" cy="62" rx="30" ry="44" fill="{c}" stroke="{INK}" stroke-width="7" transform="rotate({sx * 30} {x} 62)"/>')
        out.append(f'<path d="M{x - sx * 6},82 q{sx * 10},-30 0,-52" fill="none" stroke="{light}" stroke-width="6" stroke-linecap="round"/>')
        bx = 120 + sx * 50
        out.append(f'<path d="M{bx},100 l-16,-12 v24 z M{bx},100 l16,-12 v24 z" fill="#4cc9f0" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
        out.append(f'<circle cx="{bx}" cy="100" r="6" fill="#4cc9f0" stroke="{INK}" stroke-width="4"/>')
    return "\n".join(out)


def sprout():
    return "\n".join([
        f'<path d="M120,152 C118,120 122,96 120,74" fill="none" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>',
        '<path d="M120,152 C118,120 122,96 120,74" fill="none" stroke="#3ddc97" stroke-width="8" stroke-linecap="round"/>',
        f'<path d="M120,80 C90,84 56,66 50,30 C86,24 116,44 120,80 Z" fill="#3ddc97" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
        f'<path d="M120,80 C150,84 184,66 190,30 C154,24 124,44 120,80 Z" fill="#7be07b" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
        '<path d="M66,38 C88,44 104,58 114,74 M174,38 C152,44 136,58 126,74" fill="none" stroke="#a6f0c6" stroke-width="5" stroke-linecap="round"/>',
    ])


# ---------------------------------------------------------------- glasses

# (frame colour, lens colour, lens opacity, shape)
GLASSES = {
    1: ("#4c8dff", "#d7f3ff", 0.7, "round"),
    2: ("#ff3d7f", "#ffc2d6", 0.8, "heart"),
    3: ("#ffc83d", "#fff3a8", 0.8, "star"),
    4: ("#2e3a59", "#2e3a59", 0.95, "shades"),
    5: ("#ff7eb6", "#ffe3f0", 0.7, "cateye"),
    6: ("#3ddc97", "#e3fff2", 0.7, "square"),
    7: ("#9b5de5", "#efe3ff", 0.7, "rainbow"),
    8: ("#ff9f1c", "#fff1d6", 0.7, "flower"),
    9: ("#2ec4f1", "#9be7ff", 0.8, "goggles"),
    10: ("#ffffff", None, 0.85, "3d"),
}


def lens(shape, cx, cy, frame, fill, opacity, which=0):
    s = f'stroke="{frame}" stroke-width="9" stroke-linejoin="round"'
    out = []
    if shape in ("round", "rainbow", "flower"):
        if shape == "flower":
            for k in range(8):
                a = math.radians(k * 45)
                out.append(f'<circle cx="{cx + 40 * math.cos(a):.1f}" cy="{cy + 40 * math.sin(a):.1f}" r="14" fill="#ffd23f" stroke="{INK}" stroke-width="4"/>')
        out.append(f'<circle cx="{cx}" cy="{cy}" r="36" fill="{fill}" fill-opacity="{opacity}" {s}/>')
        if shape == "rainbow":
            for k, c in enumerate(["#ff5a5f", "#ffd23f", "#4cc9f0"]):
                out.append(f'<circle cx="{cx}" cy="{cy}" r="{42 - k * 5}" fill="none" stroke="{c}" stroke-width="5"/>')
    elif shape == "heart":
        out.append(f'<path d="{heart_path(cx, cy + 2, 34)}" fill="{fill}" fill-opacity="{opacity}" {s}/>')
    elif shape == "star":
        out.append(f'<polygon points="{star_points(cx, cy + 2, 44, 22)}" fill="{fill}" fill-opacity="{opacity}" {s}/>')
    elif shape == "shades":
        out.append(f'<path d="M{cx - 40},{cy - 26} H{cx + 40} V{cy + 2} C{cx + 40},{cy + 36} {cx - 40},{cy + 36} {cx - 40},{cy + 2} Z" fill="{fill}" fill-opacity="{opacity}" {s}/>')
    elif shape == "cateye":
        out.append(f'<path d="M{cx - 40},{cy - 10} Q{cx - 42},{cy - 34} {cx - 10},{cy - 26} L{cx + 44},{cy - 32} Q{cx + 40},{cy + 30} {cx},{cy + 28} Q{cx - 38},{cy + 26} {cx - 40},{cy - 10} Z" fill="{fill}" fill-opacity="{opacity}" {s}/>')
    elif shape == "square":
        out.append(f'<rect x="{cx - 38}" y="{cy - 30}" width="76" height="60" rx="10" fill="{fill}" fill-opacity="{opacity}" {s}/>')
    elif shape == "goggles":
        out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="42" ry="32" fill="{fill}" fill-opacity="{opacity}" stroke="{frame}" stroke-width="13"/>')
    elif shape == "3d":
        out.append(f'<rect x="{cx - 40}" y="{cy - 28}" width="80" height="56" rx="8" fill="{["#ff3d3d", "#3d7bff"][which]}" fill-opacity="{opacity}" {s}/>')
    out.append(shine(cx - 14, cy - 10, 10, 5, -30, 0.7))
    if shape == "round":
        out.append(f'<circle cx="{cx}" cy="{cy}" r="41" fill="none" stroke="{INK}" stroke-width="4"/>')
    return "\n".join(out)


def draw_glasses():
    for n, (frame, fill, opacity, shape) in GLASSES.items():
        w, h = 280, 120
        front = [
            f'<path d="M10,44 L40,50 M270,44 L240,50" stroke="{frame}" stroke-width="10" stroke-linecap="round"/>',
            f'<path d="M118,56 Q140,40 162,56" fill="none" stroke="{frame}" stroke-width="10" stroke-linecap="round"/>',
        ]
        if shape == "goggles":
            front.insert(0, f'<rect x="0" y="48" width="280" height="22" rx="11" fill="#ff7eb6" stroke="{INK}" stroke-width="4"/>')
        front += [lens(shape, 76, 60, frame, fill, opacity, 0), lens(shape, 204, 60, frame, fill, opacity, 1)]
        save(f"glasses_{n:02d}", w, h, "\n".join(front))
        # From the side (pets facing left): one lens, the arm running back to the ear.
        w, h = 180, 120
        side = [f'<path d="M100,54 L168,46 L172,64" fill="none" stroke="{frame}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>']
        if shape == "goggles":
            side = [f'<rect x="60" y="44" width="120" height="22" rx="11" fill="#ff7eb6" stroke="{INK}" stroke-width="4"/>']
        side.append(lens(shape, 58, 60, frame, fill, opacity, 0))
        save(f"glasses_side_{n:02d}", w, h, "\n".join(side))


def main():
    for step in (draw_room, draw_tub, draw_tub_foam, draw_tray, draw_buttons, draw_shower, draw_rain, draw_towel, draw_dryer,
                 draw_wind, draw_pieces, draw_dog_body, draw_unicorn, draw_mane_icons, draw_icons, draw_collars, draw_hats, draw_horns, draw_hair,
                 draw_glasses):
        step()


if __name__ == "__main__":
    main()
