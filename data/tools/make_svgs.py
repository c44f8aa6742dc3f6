#!/usr/bin/env python3
"""Draws the pictures of the demo test groups as plain SVG files.

Run from anywhere: python3 data/tools/make_svgs.py
It rewrites the files under data/<group>/images/. Every picture is self-contained
(no external references, generic sans-serif font only) and carries explicit
width, height and viewBox attributes.
"""
import math
import os

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "font-family='sans-serif'"

# Colours per group: dark, mid, light, accent.
TRAINER = dict(dark="#1d3557", mid="#457b9d", light="#e3f0f7", accent="#f4a261", sky1="#bfe0f2", sky2="#f4fbff")
HELI = dict(dark="#1b4332", mid="#2d6a4f", light="#e3f4ea", accent="#f77f00", sky1="#cdeedd", sky2="#f5fcf8")
TWIN = dict(dark="#5c0a16", mid="#9d0208", light="#fbe9eb", accent="#ffba08", sky1="#f6d5da", sky2="#fff7f8")


def svg(w, h, body, title):
    return (f"<?xml version='1.0' encoding='UTF-8'?>\n"
            f"<svg xmlns='http://www.w3.org/2000/svg' width='{w}' height='{h}' viewBox='0 0 {w} {h}'>\n"
            f"<title>{title}</title>\n{body}</svg>\n")


def write(group, name, content):
    folder = os.path.join(DATA, group, "images")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        f.write(content)


def text(x, y, s, size=12, fill="#222", anchor="middle", weight="normal", extra=""):
    return (f"<text x='{x:.1f}' y='{y:.1f}' {FONT} font-size='{size}' fill='{fill}' "
            f"text-anchor='{anchor}' font-weight='{weight}' {extra}>{s}</text>\n")


def arrow_defs(ids_colours):
    out = "<defs>\n"
    for ident, colour in ids_colours:
        out += (f"<marker id='{ident}' viewBox='0 0 10 10' refX='9' refY='5' markerWidth='7' "
                f"markerHeight='7' orient='auto-start-reverse'><path d='M0,0 L10,5 L0,10 z' fill='{colour}'/></marker>\n")
    return out + "</defs>\n"


def line(x1, y1, x2, y2, colour, width=3, marker=None, dash=None):
    m = f" marker-end='url(#{marker})'" if marker else ""
    d = f" stroke-dasharray='{dash}'" if dash else ""
    return (f"<line x1='{x1:.1f}' y1='{y1:.1f}' x2='{x2:.1f}' y2='{y2:.1f}' stroke='{colour}' "
            f"stroke-width='{width}' stroke-linecap='round'{m}{d}/>\n")


def arc_path(cx, cy, r, a0, a1):
    """Arc from angle a0 to a1 (degrees, clockwise from 12 o'clock)."""
    def pt(a):
        rad = math.radians(a)
        return cx + r * math.sin(rad), cy - r * math.cos(rad)
    x0, y0 = pt(a0)
    x1, y1 = pt(a1)
    large = 1 if (a1 - a0) > 180 else 0
    return f"M{x0:.2f},{y0:.2f} A{r},{r} 0 {large} 1 {x1:.2f},{y1:.2f}"


# ---------------------------------------------------------------- screen pictures

def badge(colours, label):
    c = colours
    body = (f"<defs><linearGradient id='bg' x1='0' y1='0' x2='0' y2='1'>"
            f"<stop offset='0' stop-color='{c['mid']}'/><stop offset='1' stop-color='{c['dark']}'/></linearGradient></defs>\n"
            f"<rect x='1.5' y='1.5' width='147' height='47' rx='10' fill='url(#bg)' stroke='{c['accent']}' stroke-width='3'/>\n"
            f"<rect x='7' y='7' width='136' height='36' rx='7' fill='none' stroke='#ffffff' stroke-opacity='0.35' stroke-width='1'/>\n"
            + text(75, 24, label[0], 17, "#ffffff", weight="bold")
            + text(75, 39, label[1], 11, c['accent'], weight="bold", extra="letter-spacing='2'"))
    return svg(150, 50, body, f"{label[0]} {label[1]}")


def banner(colours, name, subtitle, icon):
    c = colours
    body = (f"<defs><linearGradient id='bg' x1='0' y1='0' x2='1' y2='0'>"
            f"<stop offset='0' stop-color='{c['dark']}'/><stop offset='1' stop-color='{c['mid']}'/></linearGradient></defs>\n"
            f"<rect x='0' y='0' width='420' height='60' rx='6' fill='url(#bg)'/>\n"
            f"<rect x='0' y='54' width='420' height='6' fill='{c['accent']}'/>\n"
            f"<circle cx='32' cy='28' r='21' fill='#ffffff' fill-opacity='0.15' stroke='{c['accent']}' stroke-width='2'/>\n"
            f"<g transform='translate(32,28)'>{icon}</g>\n"
            + text(64, 29, name, 24, "#ffffff", anchor="start", weight="bold")
            + text(65, 46, subtitle, 11, "#ffffff", anchor="start", extra="fill-opacity='0.85' letter-spacing='1'"))
    return svg(420, 60, body, name)


ICON_PLANE = ("<path d='M-14,1 L-3,-1 L0,-13 L4,-13 L3,-1 L12,0 L15,-5 L17,-5 L16,2 L-12,4 z' "
              "fill='#ffffff'/><circle cx='-15' cy='2' r='2' fill='#ffffff'/>")
ICON_HELI = ("<rect x='-17' y='-13' width='30' height='2.5' rx='1' fill='#ffffff'/>"
             "<rect x='-2' y='-11' width='2.5' height='5' fill='#ffffff'/>"
             "<path d='M-12,-6 Q-14,6 -2,6 L4,6 Q8,6 8,0 L8,-6 z' fill='#ffffff'/>"
             "<path d='M6,-3 L18,-2 L18,1 L6,2 z' fill='#ffffff'/>"
             "<rect x='-12' y='9' width='20' height='2' rx='1' fill='#ffffff'/>")
ICON_TWIN = ("<path d='M-2,-16 L2,-16 L3,-4 L16,0 L16,3 L3,1 L2,11 L6,14 L6,16 L-6,16 L-6,14 L-2,11 L-3,1 L-16,3 L-16,0 L-3,-4 z' "
             "fill='#ffffff'/><rect x='-11' y='-6' width='4' height='8' rx='1.5' fill='#ffffff'/>"
             "<rect x='7' y='-6' width='4' height='8' rx='1.5' fill='#ffffff'/>")


def sky(w, h, c, extra=""):
    return (f"<defs><linearGradient id='sky' x1='0' y1='0' x2='0' y2='1'>"
            f"<stop offset='0' stop-color='{c['sky1']}'/><stop offset='1' stop-color='{c['sky2']}'/></linearGradient>{extra}</defs>\n"
            f"<rect x='0' y='0' width='{w}' height='{h}' fill='url(#sky)'/>\n")


def clouds(c):
    return ("<g fill='#ffffff' fill-opacity='0.9'>"
            "<ellipse cx='52' cy='38' rx='26' ry='9'/><ellipse cx='68' cy='32' rx='16' ry='10'/>"
            "<ellipse cx='222' cy='56' rx='22' ry='7'/><ellipse cx='234' cy='51' rx='12' ry='8'/></g>\n")


def mainmenu_trainer():
    c = TRAINER
    body = sky(280, 200, c) + clouds(c)
    body += f"<rect x='0' y='168' width='280' height='32' fill='{c['mid']}' fill-opacity='0.25'/>\n"
    body += f"<rect x='0' y='176' width='280' height='6' fill='{c['dark']}' fill-opacity='0.35'/>\n"
    # high-wing trainer, side view
    body += "<g transform='translate(8,4)'>\n"
    body += (f"<path d='M40,112 Q44,98 62,96 L118,92 L150,92 L236,102 L252,76 L264,76 L262,112 L236,114 "
             f"L150,124 L96,128 L62,126 Q44,124 40,112 z' fill='#ffffff' stroke='{c['dark']}' stroke-width='2.5'/>\n")
    body += f"<path d='M40,112 Q44,99 60,97 L60,126 Q44,124 40,112 z' fill='{c['dark']}'/>\n"
    body += f"<path d='M98,96 L112,84 L148,84 L160,94 z' fill='{c['mid']}' stroke='{c['dark']}' stroke-width='2'/>\n"
    body += f"<line x1='130' y1='84' x2='130' y2='95' stroke='{c['dark']}' stroke-width='2'/>\n"
    body += f"<rect x='86' y='78' width='100' height='7' rx='3.5' fill='{c['dark']}'/>\n"
    body += f"<line x1='150' y1='85' x2='128' y2='118' stroke='{c['dark']}' stroke-width='2.5'/>\n"
    body += f"<path d='M60,108 L236,106' stroke='{c['accent']}' stroke-width='4'/>\n"
    body += f"<path d='M228,100 L266,96 L266,102 L232,106 z' fill='{c['dark']}'/>\n"
    body += f"<path d='M252,76 L264,76 L262,98 L244,100 z' fill='{c['mid']}'/>\n"
    body += f"<line x1='90' y1='126' x2='84' y2='148' stroke='{c['dark']}' stroke-width='3'/>\n"
    body += f"<line x1='130' y1='124' x2='136' y2='148' stroke='{c['dark']}' stroke-width='3'/>\n"
    body += f"<circle cx='84' cy='152' r='7' fill='#333' stroke='{c['dark']}' stroke-width='2'/>\n"
    body += f"<circle cx='136' cy='152' r='7.5' fill='#333' stroke='{c['dark']}' stroke-width='2'/>\n"
    body += f"<ellipse cx='37' cy='112' rx='3' ry='26' fill='{c['dark']}' fill-opacity='0.55'/>\n"
    body += f"<circle cx='37' cy='112' r='4' fill='{c['accent']}'/>\n"
    body += "</g>\n"
    body += text(140, 194, "SINGLE-ENGINE PISTON", 11, c['dark'], weight="bold", extra="letter-spacing='2'")
    return svg(280, 200, body, "Demo Trainer SEP")


def mainmenu_heli():
    c = HELI
    body = sky(280, 200, c) + clouds(c)
    body += f"<rect x='0' y='170' width='280' height='30' fill='{c['mid']}' fill-opacity='0.25'/>\n"
    body += "<g transform='translate(6,6)'>\n"
    # main rotor
    body += f"<rect x='20' y='44' width='230' height='5' rx='2.5' fill='{c['dark']}'/>\n"
    body += f"<rect x='114' y='40' width='16' height='6' rx='2' fill='{c['dark']}'/>\n"
    body += f"<rect x='118' y='48' width='7' height='20' fill='{c['dark']}'/>\n"
    # cabin bubble and body
    body += (f"<path d='M58,110 Q56,70 100,66 L150,66 Q164,66 166,82 L168,118 Q168,128 154,128 L80,128 Q60,126 58,110 z' "
             f"fill='#ffffff' stroke='{c['dark']}' stroke-width='2.5'/>\n")
    body += (f"<path d='M62,104 Q62,74 100,71 L112,71 L112,104 z' fill='{c['mid']}' fill-opacity='0.55' "
             f"stroke='{c['dark']}' stroke-width='2'/>\n")
    body += f"<path d='M60,112 L166,112' stroke='{c['accent']}' stroke-width='4'/>\n"
    # tail boom and tail
    body += f"<path d='M164,88 L250,98 L250,104 L166,110 z' fill='#ffffff' stroke='{c['dark']}' stroke-width='2.5'/>\n"
    body += f"<path d='M240,98 L250,72 L258,72 L254,104 z' fill='{c['dark']}'/>\n"
    body += f"<circle cx='256' cy='98' r='11' fill='none' stroke='{c['dark']}' stroke-width='2' stroke-dasharray='3 3'/>\n"
    body += f"<rect x='228' y='104' width='18' height='4' rx='2' fill='{c['dark']}'/>\n"
    # skids
    body += f"<line x1='88' y1='128' x2='82' y2='150' stroke='{c['dark']}' stroke-width='3'/>\n"
    body += f"<line x1='146' y1='128' x2='152' y2='150' stroke='{c['dark']}' stroke-width='3'/>\n"
    body += f"<path d='M58,150 L170,150 Q178,150 180,144' fill='none' stroke='{c['dark']}' stroke-width='4' stroke-linecap='round'/>\n"
    body += "</g>\n"
    body += text(140, 192, "LIGHT HELICOPTER", 11, c['dark'], weight="bold", extra="letter-spacing='2'")
    return svg(280, 200, body, "Demo Helicopter")


def mainmenu_twin():
    c = TWIN
    body = sky(280, 200, c) + clouds(c)
    # twin seen from above, climbing away to the upper right
    body += "<g transform='translate(140,100) rotate(-20) scale(0.95)'>\n"
    body += (f"<path d='M-120,2 L-20,-8 L-16,-22 L16,-22 L20,-8 L120,2 L120,12 L20,14 L14,58 L42,66 L42,74 L-42,74 "
             f"L-42,66 L-14,58 L-20,14 L-120,12 z' fill='#ffffff' stroke='{c['dark']}' stroke-width='2.5' stroke-linejoin='round'/>\n")
    body += f"<path d='M-16,-22 Q0,-78 16,-22 z' fill='#ffffff' stroke='{c['dark']}' stroke-width='2.5'/>\n"
    body += f"<path d='M-10,-40 Q0,-62 10,-40 L8,-30 L-8,-30 z' fill='{c['mid']}' fill-opacity='0.6'/>\n"
    body += f"<rect x='-4' y='-22' width='8' height='80' fill='{c['accent']}'/>\n"
    for x in (-58, 58):
        body += f"<rect x='{x-9}' y='-30' width='18' height='46' rx='8' fill='{c['dark']}'/>\n"
        body += f"<ellipse cx='{x}' cy='-34' rx='26' ry='3' fill='{c['dark']}' fill-opacity='0.45'/>\n"
        body += f"<circle cx='{x}' cy='-32' r='3' fill='{c['accent']}'/>\n"
    body += "</g>\n"
    body += text(140, 192, "MULTI-ENGINE PISTON", 11, c['dark'], weight="bold", extra="letter-spacing='2'")
    return svg(280, 200, body, "Demo Twin MEP")


# ---------------------------------------------------------------- trainer card pictures

def airspeed_indicator(colours, marks, title, caption):
    """marks: dict with keys lo, hi (dial range), arcs list of (from, to, colour, radius offset),
    lines list of (speed, colour)."""
    c = colours
    W, H = 320, 360
    cx, cy, R = 160, 160, 140
    lo, hi = marks['lo'], marks['hi']
    a_lo, a_hi = 20.0, 340.0

    def ang(v):
        return a_lo + (v - lo) * (a_hi - a_lo) / (hi - lo)

    body = f"<rect x='0' y='0' width='{W}' height='{H}' fill='#ffffff'/>\n"
    body += f"<circle cx='{cx}' cy='{cy}' r='{R+10}' fill='#3a3a3a'/>\n"
    body += f"<circle cx='{cx}' cy='{cy}' r='{R}' fill='#111111'/>\n"
    for a, b, colour, rr, width in marks['arcs']:
        body += (f"<path d='{arc_path(cx, cy, rr, ang(a), ang(b))}' fill='none' stroke='{colour}' "
                 f"stroke-width='{width}'/>\n")
    for v in range(lo, hi + 1, 5):
        a = math.radians(ang(v))
        r1 = R - 4
        r2 = R - (20 if v % 10 == 0 else 12)
        body += line(cx + r1 * math.sin(a), cy - r1 * math.cos(a), cx + r2 * math.sin(a), cy - r2 * math.cos(a),
                     "#ffffff", 2.5 if v % 10 == 0 else 1.5)
        if v % 20 == 0:
            rt = R - 40
            body += text(cx + rt * math.sin(a), cy - rt * math.cos(a) + 6, str(v), 17, "#ffffff", weight="bold")
    for v, colour in marks['lines']:
        a = math.radians(ang(v))
        body += line(cx + (R - 2) * math.sin(a), cy - (R - 2) * math.cos(a),
                     cx + (R - 30) * math.sin(a), cy - (R - 30) * math.cos(a), colour, 5)
    body += text(cx, cy - 38, "AIRSPEED", 12, "#ffffff", weight="bold")
    body += text(cx, cy - 24, "KNOTS", 11, "#cccccc")
    # needle at a cruise value
    a = math.radians(ang(marks['needle']))
    body += (f"<polygon points='{cx + (R-26)*math.sin(a):.1f},{cy - (R-26)*math.cos(a):.1f} "
             f"{cx + 6*math.cos(a):.1f},{cy + 6*math.sin(a):.1f} {cx - 6*math.cos(a):.1f},{cy - 6*math.sin(a):.1f}' fill='#ffffff'/>\n")
    body += f"<circle cx='{cx}' cy='{cy}' r='9' fill='#444444' stroke='#ffffff' stroke-width='1.5'/>\n"
    y = 322
    if marks.get('question'):
        # a reading exercise: no legend, only a neutral prompt
        body += text(cx, y, marks['question'], 12, "#222", weight="bold")
    for i, (swatch, label) in enumerate(marks['legend']):
        x = 14 + (i % 2) * 154
        yy = y + (i // 2) * 16
        body += f"<rect x='{x}' y='{yy-9}' width='18' height='8' fill='{swatch}' stroke='#555' stroke-width='0.5'/>\n"
        body += text(x + 24, yy, label, 10.5, "#222", anchor="start")
    body += text(cx, H - 4, caption, 9.5, "#666", extra="font-style='italic'")
    return svg(W, H, body, title)


def trainer_asi():
    # Used for a reading question, so the picture names neither the arcs nor the speeds they mark.
    marks = dict(lo=40, hi=200, needle=110,
                 arcs=[(45, 85, "#ffffff", 118, 8), (50, 125, "#2fbf4a", 128, 10), (125, 160, "#ffd200", 128, 10)],
                 lines=[(160, "#e01b24")],
                 legend=[],
                 question="Read the markings of this airspeed indicator")
    return airspeed_indicator(TRAINER, marks, "Airspeed indicator",
                              "Illustrative markings of a demo trainer, not of a real type")


def wind_triangle():
    c = TRAINER
    W, H = 380, 300
    body = arrow_defs([("ah", c['dark']), ("aw", c['accent']), ("at", "#2a9d45")])
    body += "<!-- heading 030 degrees, wind from 300 degrees -->\n"
    body += f"<rect x='0' y='0' width='{W}' height='{H}' fill='#ffffff'/>\n"
    # north arrow
    body += line(340, 70, 340, 26, "#555", 2, "ah")
    body += text(340, 20, "N", 13, "#555", weight="bold")
    ox, oy = 110, 268
    # heading/TAS vector: 030 degrees, length 230
    hx, hy = ox + 230 * math.sin(math.radians(30)), oy - 230 * math.cos(math.radians(30))
    # wind vector from 300 (blowing towards 120), length 75
    wx, wy = hx + 75 * math.sin(math.radians(120)), hy - 75 * math.cos(math.radians(120))
    body += line(ox, oy, hx, hy, c['dark'], 4, "ah")
    body += line(hx, hy, wx, wy, c['accent'], 4, "aw")
    body += line(ox, oy, wx, wy, "#2a9d45", 4, "at", None)
    # labels
    body += text((ox + hx) / 2 - 14, (oy + hy) / 2 - 8, "Heading and", 12, c['dark'], anchor="end", weight="bold")
    body += text((ox + hx) / 2 - 14, (oy + hy) / 2 + 7, "true airspeed", 12, c['dark'], anchor="end", weight="bold")
    body += text(hx + 44, hy - 6, "Wind", 12, c['accent'], anchor="start", weight="bold")
    body += text((ox + wx) / 2 + 62, (oy + wy) / 2 + 14, "Track and", 12, "#2a9d45", weight="bold")
    body += text((ox + wx) / 2 + 62, (oy + wy) / 2 + 29, "groundspeed", 12, "#2a9d45", weight="bold")
    # angle arc between heading and track at origin
    th = math.degrees(math.atan2(wx - ox, oy - wy))
    body += (f"<path d='{arc_path(ox, oy, 70, 30, th)}' fill='none' stroke='#444' stroke-width='1.5'/>\n")
    mid = math.radians((30 + th) / 2)
    body += text(ox + 92 * math.sin(mid) + 2, oy - 92 * math.cos(mid) + 4, "drift", 11, "#444")
    body += text(190, 294, "Heading into the wind by the wind correction angle holds the track", 10, "#666",
                 extra="font-style='italic'")
    return svg(W, H, body, "Wind triangle")


def four_forces():
    c = TRAINER
    W, H = 420, 260
    body = arrow_defs([("al", "#2a9d45"), ("aw", "#b5179e"), ("at", c['dark']), ("ad", "#e76f51")])
    body += f"<rect x='0' y='0' width='{W}' height='{H}' fill='#ffffff'/>\n"
    body += "<g transform='translate(70,70) scale(0.95)'>\n"
    body += (f"<path d='M40,62 Q44,50 62,48 L150,44 L236,54 L252,28 L264,28 L262,64 L236,66 L150,76 L62,78 "
             f"Q44,76 40,62 z' fill='{c['light']}' stroke='{c['dark']}' stroke-width='2.5'/>\n")
    body += f"<rect x='86' y='32' width='100' height='7' rx='3.5' fill='{c['dark']}'/>\n"
    body += f"<path d='M98,48 L112,38 L148,38 L160,46 z' fill='{c['mid']}'/>\n"
    body += f"<ellipse cx='37' cy='62' rx='3' ry='24' fill='{c['dark']}' fill-opacity='0.5'/>\n"
    body += "</g>\n"
    cx, cy = 200, 128
    body += f"<circle cx='{cx}' cy='{cy}' r='5' fill='#333'/>\n"
    body += line(cx, cy, cx, 22, "#2a9d45", 5, "al")
    body += line(cx, cy, cx, 236, "#b5179e", 5, "aw")
    body += line(cx, cy, 30, cy, c['dark'], 5, "at")
    body += line(cx, cy, 380, cy, "#e76f51", 5, "ad")
    body += text(cx + 32, 30, "LIFT", 14, "#2a9d45", weight="bold")
    body += text(cx + 40, 236, "WEIGHT", 14, "#b5179e", weight="bold")
    body += text(32, cy + 26, "THRUST", 14, c['dark'], anchor="start", weight="bold")
    body += text(384, cy + 26, "DRAG", 14, "#e76f51", anchor="end", weight="bold")
    body += text(W / 2, 256, "Steady level flight: lift equals weight, thrust equals drag", 10, "#666",
                 extra="font-style='italic'")
    return svg(W, H, body, "The four forces")


def traffic_pattern():
    c = TRAINER
    W, H = 400, 300
    body = arrow_defs([("ap", c['dark']), ("aj", c['accent']), ("aw", "#2a9d45")])
    body += f"<rect x='0' y='0' width='{W}' height='{H}' fill='#f3f8f0'/>\n"
    # runway: take-off and landing from left to right, into a wind from the right
    body += f"<rect x='110' y='186' width='180' height='22' fill='#555'/>\n"
    body += "<line x1='118' y1='197' x2='282' y2='197' stroke='#fff' stroke-width='2' stroke-dasharray='10 8'/>\n"
    # left-hand pattern: departure leg on the extended centreline, then crosswind, downwind, base, final
    body += (f"<path d='M290,197 L340,197 Q360,197 360,177 L360,90 Q360,70 340,70 L60,70 Q40,70 40,90 L40,177 "
             f"Q40,197 60,197 L106,197' fill='none' stroke='{c['dark']}' stroke-width='3' marker-end='url(#ap)'/>\n")
    # 45 degree entry to the middle of the downwind leg, at pattern altitude
    body += line(262, 12, 212, 62, c['accent'], 3, "aj", "8 5")
    body += text(306, 24, "45° entry", 12, c['accent'], weight="bold")
    body += text(150, 62, "Downwind", 13, c['dark'], weight="bold", extra="dy='-2'")
    body += text(378, 135, "Crosswind", 13, c['dark'], weight="bold", extra="transform='rotate(90 378 135)'")
    body += text(25, 135, "Base", 13, c['dark'], weight="bold", extra="transform='rotate(-90 25 135)'")
    body += text(72, 226, "Final", 13, c['dark'], weight="bold")
    body += text(330, 226, "Departure", 13, c['dark'], weight="bold")
    body += text(200, 180, "RUNWAY", 10, "#333", weight="bold")
    body += text(200, 100, "Pattern altitude: often 1,000 ft above the aerodrome", 10, "#666",
                 extra="font-style='italic'")
    # wind arrow: the wind blows from the right towards the left
    body += line(70, 270, 20, 270, "#2a9d45", 3, "aw")
    body += text(96, 274, "Wind", 12, "#2a9d45", weight="bold")
    body += text(260, 274, "Left-hand pattern, all turns to the left", 11, "#666", extra="font-style='italic'")
    return svg(W, H, body, "Traffic pattern")


def altimeter_pressure():
    c = TRAINER
    W, H = 400, 260
    body = arrow_defs([("ap", c['dark'])])
    body += f"<rect x='0' y='0' width='{W}' height='{H}' fill='#ffffff'/>\n"
    body += f"<path d='M0,220 L400,220 L400,260 L0,260 z' fill='#c8b88a'/>\n"
    # true level line
    body += line(20, 70, 380, 70, "#999", 1.5, None, "6 5")
    body += text(380, 62, "true altitude flown at the start", 10, "#777", anchor="end")
    # constant-pressure surface (indicated altitude) sloping down to the low
    body += f"<path d='M20,70 C140,72 260,120 380,160' fill='none' stroke='{c['mid']}' stroke-width='2'/>\n"
    body += text(300, 150, "surface of constant pressure", 10, c['mid'], anchor="end",
                 extra="transform='rotate(17 300 150)'")
    # aeroplane path following the indicated altitude
    body += f"<path d='M40,70 C150,73 250,114 350,148' fill='none' stroke='{c['dark']}' stroke-width='3' marker-end='url(#ap)'/>\n"
    body += text(70, 110, "HIGH", 28, "#2a9d45", weight="bold")
    body += text(70, 132, "pressure", 12, "#2a9d45")
    body += text(330, 205, "LOW", 28, "#e01b24", weight="bold")
    body += text(330, 227, "pressure", 12, "#e01b24", extra="dy='-1'")
    body += text(200, 30, "Altimeter not reset: indicated altitude stays the same,", 12, c['dark'], weight="bold")
    body += text(200, 46, "but the aeroplane descends towards the ground", 12, c['dark'], weight="bold")
    body += text(200, 250, "From high to low (or warm to cold), look out below", 11, "#333", extra="font-style='italic'")
    return svg(W, H, body, "Altimeter error from high to low pressure")


# ---------------------------------------------------------------- helicopter card pictures

def rotor_disc():
    c = HELI
    W, H = 380, 380
    body = arrow_defs([("ar", c['dark']), ("af", c['accent']), ("aa", "#2a9d45"), ("ab", "#e01b24")])
    body += f"<rect x='0' y='0' width='{W}' height='{H}' fill='#ffffff'/>\n"
    cx, cy, R = 190, 190, 140
    body += f"<circle cx='{cx}' cy='{cy}' r='{R}' fill='{c['light']}' stroke='{c['dark']}' stroke-width='2'/>\n"
    body += f"<path d='M{cx},{cy-R} A{R},{R} 0 0 1 {cx},{cy+R} z' fill='#2a9d45' fill-opacity='0.12'/>\n"
    body += f"<path d='M{cx},{cy-R} A{R},{R} 0 0 0 {cx},{cy+R} z' fill='#e01b24' fill-opacity='0.10'/>\n"
    # blades
    body += f"<rect x='{cx-R+6}' y='{cy-5}' width='{2*R-12}' height='10' rx='5' fill='{c['dark']}' fill-opacity='0.8'/>\n"
    body += f"<circle cx='{cx}' cy='{cy}' r='10' fill='{c['dark']}'/>\n"
    # rotation arrow: counterclockwise seen from above
    body += (f"<path d='{arc_path(cx, cy, R + 18, 130, 50)}' fill='none' stroke='none'/>\n")
    a0, a1 = 60, -60
    x0, y0 = cx + (R + 16) * math.sin(math.radians(a0)), cy - (R + 16) * math.cos(math.radians(a0))
    x1, y1 = cx + (R + 16) * math.sin(math.radians(a1)), cy - (R + 16) * math.cos(math.radians(a1))
    body += (f"<path d='M{x0:.1f},{y0:.1f} A{R+16},{R+16} 0 0 0 {x1:.1f},{y1:.1f}' fill='none' stroke='{c['dark']}' "
             f"stroke-width='3' marker-end='url(#ar)'/>\n")
    # direction of flight
    body += line(cx, cy - 30, cx, cy - 110, c['accent'], 5, "af")
    body += text(cx + 22, cy - 80, "direction", 11, c['accent'], anchor="start", weight="bold")
    body += text(cx + 22, cy - 66, "of flight", 11, c['accent'], anchor="start", weight="bold")
    # blade velocity arrows
    body += line(cx + 95, cy + 40, cx + 95, cy - 40, "#2a9d45", 4, "aa")
    body += line(cx - 95, cy - 40, cx - 95, cy + 40, "#e01b24", 4, "ab")
    body += text(cx + 72, cy + 62, "ADVANCING", 12, "#2a9d45", weight="bold")
    body += text(cx + 72, cy + 76, "blade speed", 9.5, "#2a9d45")
    body += text(cx + 72, cy + 88, "plus airspeed", 9.5, "#2a9d45")
    body += text(cx - 72, cy + 62, "RETREATING", 12, "#e01b24", weight="bold")
    body += text(cx - 72, cy + 76, "blade speed", 9.5, "#e01b24")
    body += text(cx - 72, cy + 88, "minus airspeed", 9.5, "#e01b24")
    body += text(cx, 18, "Rotor turning counterclockwise seen from above", 12, c['dark'], weight="bold")
    body += text(cx, H - 6, "With a clockwise rotor the two sides are exchanged", 10, "#666",
                 extra="font-style='italic'")
    return svg(W, H, body, "Rotor disc in forward flight")


def height_velocity():
    c = HELI
    W, H = 400, 300
    body = f"<rect x='0' y='0' width='{W}' height='{H}' fill='#ffffff'/>\n"
    ox, oy = 60, 250
    body += (f"<defs><pattern id='hatch' width='8' height='8' patternUnits='userSpaceOnUse' patternTransform='rotate(45)'>"
             f"<rect width='8' height='8' fill='#fde0dc'/><line x1='0' y1='0' x2='0' y2='8' stroke='#e01b24' "
             f"stroke-width='2'/></pattern></defs>\n")
    # low-speed region (the "knee")
    body += (f"<path d='M{ox},{oy-25} L{ox+40},{oy-40} Q{ox+95},{oy-95} {ox+50},{oy-170} L{ox},{oy-195} z' "
             f"fill='url(#hatch)' stroke='#e01b24' stroke-width='2'/>\n")
    # high-speed low-height region
    body += (f"<path d='M{ox+170},{oy} L{ox+180},{oy-22} L{ox+310},{oy-22} L{ox+310},{oy} z' fill='url(#hatch)' "
             f"stroke='#e01b24' stroke-width='2'/>\n")
    body += f"<line x1='{ox}' y1='{oy}' x2='{ox+320}' y2='{oy}' stroke='#333' stroke-width='2'/>\n"
    body += f"<line x1='{ox}' y1='{oy}' x2='{ox}' y2='30' stroke='#333' stroke-width='2'/>\n"
    body += text(ox + 160, oy + 22, "Indicated airspeed", 12, "#333", weight="bold")
    body += text(22, 140, "Height above ground", 12, "#333", weight="bold", extra="transform='rotate(-90 22 140)'")
    body += text(ox + 222, oy - 110, "typical take-off", 11, c['dark'], anchor="start")
    body += text(ox + 222, oy - 96, "and climb profile", 11, c['dark'], anchor="start")
    body += (f"<path d='M{ox+4},{oy-4} Q{ox+90},{oy-12} {ox+140},{oy-60} T{ox+300},{oy-200}' fill='none' "
             f"stroke='{c['mid']}' stroke-width='3' stroke-dasharray='8 5'/>\n")
    # the areas carry letters only: a card asks what each one means
    body += (f"<circle cx='{ox+32}' cy='{oy-110}' r='13' fill='#ffffff' stroke='#b00' stroke-width='2'/>\n")
    body += text(ox + 32, oy - 105, "A", 14, "#b00", weight="bold")
    body += (f"<circle cx='{ox+245}' cy='{oy-42}' r='13' fill='#ffffff' stroke='#b00' stroke-width='2'/>\n")
    body += text(ox + 245, oy - 37, "B", 14, "#b00", weight="bold")
    body += text(W / 2, 18, "Height-velocity diagram (shape only)", 13, c['dark'], weight="bold")
    body += text(W / 2, H - 4, "Illustrative; the flight manual of each type gives its own diagram", 10, "#666",
                 extra="font-style='italic'")
    return svg(W, H, body, "Height-velocity diagram")


def autorotation_regions():
    c = HELI
    W, H = 420, 220
    body = f"<rect x='0' y='0' width='{W}' height='{H}' fill='#ffffff'/>\n"
    x0, x1 = 40, 400
    span = x1 - x0
    y = 100
    regions = [(0.0, 0.25, "#e01b24", "Stall region"), (0.25, 0.70, "#2a9d45", "Driving region"),
               (0.70, 1.0, c['mid'], "Driven region")]
    body += f"<circle cx='{x0}' cy='{y}' r='14' fill='{c['dark']}'/>\n"
    for a, b, colour, label in regions:
        xa, xb = x0 + span * a, x0 + span * b
        body += f"<rect x='{xa:.1f}' y='{y-14}' width='{xb-xa:.1f}' height='28' fill='{colour}' fill-opacity='0.85'/>\n"
        body += text((xa + xb) / 2, y + 5, label, 12, "#ffffff", weight="bold")
        body += text((xa + xb) / 2, y + 34, f"{int(a*100)}–{int(b*100)} %", 10.5, "#444")
    body += f"<rect x='{x0}' y='{y-14}' width='{span}' height='28' fill='none' stroke='{c['dark']}' stroke-width='2'/>\n"
    body += text(x0, y - 24, "hub", 10, "#444")
    body += text(x1, y - 24, "tip", 10, "#444")
    body += text(W / 2, 26, "Blade regions in a steady autorotation", 14, c['dark'], weight="bold")
    body += text(W / 2, 150, "(share of the blade radius, measured from the hub)", 10, "#444")
    body += text(W / 2, 168, "Driving: the aerodynamic force tilts ahead of the axis, speeding the rotor up", 10, "#333")
    body += text(W / 2, 183, "Driven: the force tilts behind the axis, slowing the rotor down", 10.5, "#333")
    body += text(W / 2, 198, "Stall: beyond the critical angle of attack, mainly drag", 10.5, "#333")
    body += text(W / 2, 214, "Proportions are typical values, not those of a particular type", 9.5, "#666",
                 extra="font-style='italic'")
    return svg(W, H, body, "Autorotation blade regions")


def dynamic_rollover():
    c = HELI
    W, H = 380, 260
    body = arrow_defs([("ar", "#e01b24"), ("at", c['dark'])])
    body += f"<rect x='0' y='0' width='{W}' height='{H}' fill='#ffffff'/>\n"
    body += f"<rect x='0' y='210' width='{W}' height='50' fill='#c8b88a'/>\n"
    # helicopter seen from behind, rolled to the right around the right skid
    body += "<g transform='rotate(14 262 210)'>\n"
    body += f"<rect x='110' y='92' width='152' height='5' rx='2.5' fill='{c['dark']}'/>\n"
    body += f"<rect x='182' y='96' width='8' height='24' fill='{c['dark']}'/>\n"
    body += f"<path d='M150,170 Q150,120 186,120 Q222,120 222,170 z' fill='{c['light']}' stroke='{c['dark']}' stroke-width='2.5'/>\n"
    body += f"<line x1='160' y1='170' x2='146' y2='206' stroke='{c['dark']}' stroke-width='3'/>\n"
    body += f"<line x1='212' y1='170' x2='226' y2='206' stroke='{c['dark']}' stroke-width='3'/>\n"
    body += f"<rect x='132' y='204' width='28' height='6' rx='3' fill='{c['dark']}'/>\n"
    body += f"<rect x='214' y='204' width='48' height='6' rx='3' fill='{c['dark']}'/>\n"
    body += line(186, 96, 186, 30, c['dark'], 4, "at")
    body += text(200, 40, "rotor thrust", 11, c['dark'], anchor="start", weight="bold")
    body += "</g>\n"
    body += f"<circle cx='262' cy='210' r='7' fill='#e01b24'/>\n"
    body += text(300, 234, "pivot point", 11, "#b00", weight="bold")
    body += (f"<path d='{arc_path(262, 210, 230, -58, -36)}' fill='none' stroke='#e01b24' stroke-width='3' "
             f"marker-end='url(#ar)'/>\n")
    body += text(70, 128, "rolling", 11, "#b00", weight="bold")
    body += text(70, 142, "moment", 11, "#b00", weight="bold")
    body += text(W / 2, 254, "Seen from behind: a roll about a skid on the ground", 11, c['dark'],
                 weight="bold")
    return svg(W, H, body, "Dynamic rollover")


# ---------------------------------------------------------------- twin card pictures

def twin_asi():
    # Legend names the markings only by colour and place: the cards ask what they mean.
    marks = dict(lo=40, hi=240, needle=150,
                 arcs=[(60, 110, "#ffffff", 118, 8), (70, 170, "#2fbf4a", 128, 10), (170, 205, "#ffd200", 128, 10)],
                 lines=[(205, "#e01b24"), (72, "#e01b24"), (95, "#1e6fd9")],
                 legend=[("#e01b24", "Red radial line, low end"), ("#1e6fd9", "Blue radial line"),
                         ("#2fbf4a", "Green arc"), ("#e01b24", "Red radial line, top")])
    return airspeed_indicator(TWIN, marks, "Twin airspeed indicator markings",
                              "Illustrative markings of a demo twin, not of a real type")


def critical_engine():
    # Both thrust lines with their arms, no engine marked as failed: the reader works out
    # which failure yaws the aeroplane more.
    c = TWIN
    W, H = 400, 300
    body = arrow_defs([("at", "#2a9d45"), ("ad", "#555")])
    body += f"<rect x='0' y='0' width='{W}' height='{H}' fill='#ffffff'/>\n"
    body += text(W / 2, 18, "Seen from above, nose up, high angle of attack", 11, "#333", weight="bold")
    # twin seen from above, nose up
    body += "<g transform='translate(200,150)'>\n"
    body += (f"<path d='M-160,0 L-20,-6 L-16,-40 Q0,-80 16,-40 L20,-6 L160,0 L160,14 L20,16 L14,90 L46,98 L46,106 "
             f"L-46,106 L-46,98 L-14,90 L-20,16 L-160,14 z' fill='{c['light']}' stroke='{c['dark']}' stroke-width='2.5'/>\n")
    for x in (-70, 70):
        body += f"<rect x='{x-10}' y='-28' width='20' height='52' rx='8' fill='{c['dark']}'/>\n"
        body += f"<line x1='{x-30}' y1='-32' x2='{x+30}' y2='-32' stroke='{c['dark']}' stroke-width='4'/>\n"
    body += "</g>\n"
    body += line(200, 40, 200, 292, "#999", 1.2, dash="5,4")
    body += text(204, 40, "centreline", 9.5, "#777", anchor="start")
    for name, x_engine, x_thrust, y_dim, x_label, anchor in (("left", 130, 148, 270, 142, "end"),
                                                              ("right", 270, 288, 286, 294, "start")):
        # descending blade on the right-hand half of each disc
        body += line(x_engine + 26, 100, x_engine + 26, 114, "#555", 2, "ad")
        body += line(x_thrust, 182, x_thrust, 62, "#2a9d45", 4, "at")
        body += line(x_thrust, 182, x_thrust, y_dim + 4, "#2a9d45", 1, dash="3,3")
        body += line(200, y_dim, x_thrust, y_dim, "#333", 1.5)
        body += text(x_label, y_dim + 4, f"arm, {name} engine", 10, "#333", anchor=anchor)
        body += text(x_engine, 50, f"{name} engine", 10.5, c['dark'], weight="bold")
    body += text(12, 80, "grey arrows:", 9.5, "#555", anchor="start")
    body += text(12, 92, "descending blades", 9.5, "#555", anchor="start")
    body += text(W - 12, 80, "green: thrust", 9.5, "#2a9d45", anchor="end")
    body += text(W - 12, 92, "lines", 9.5, "#2a9d45", anchor="end")
    return svg(W, H, body, "Thrust lines of a conventional twin")


def main():
    write("trainer", "mainmenu.svg", mainmenu_trainer())
    write("trainer", "year-badge.svg", badge(TRAINER, ("2026", "EDITION")))
    write("trainer", "settings-name.svg", banner(TRAINER, "Demo Trainer SEP", "SINGLE-ENGINE PISTON CLASS", ICON_PLANE))
    write("trainer", "airspeed-indicator.svg", trainer_asi())
    write("trainer", "wind-triangle.svg", wind_triangle())
    write("trainer", "four-forces.svg", four_forces())
    write("trainer", "traffic-pattern.svg", traffic_pattern())
    write("trainer", "altimeter-pressure.svg", altimeter_pressure())

    write("helicopter", "mainmenu.svg", mainmenu_heli())
    write("helicopter", "year-badge.svg", badge(HELI, ("2026", "EDITION")))
    write("helicopter", "settings-name.svg", banner(HELI, "Demo Helicopter", "LIGHT PISTON HELICOPTER", ICON_HELI))
    write("helicopter", "rotor-disc.svg", rotor_disc())
    write("helicopter", "height-velocity.svg", height_velocity())
    write("helicopter", "autorotation-regions.svg", autorotation_regions())
    write("helicopter", "dynamic-rollover.svg", dynamic_rollover())

    write("twin", "mainmenu.svg", mainmenu_twin())
    write("twin", "year-badge.svg", badge(TWIN, ("2026", "EDITION")))
    write("twin", "settings-name.svg", banner(TWIN, "Demo Twin MEP", "MULTI-ENGINE PISTON CLASS", ICON_TWIN))
    write("twin", "twin-airspeed-indicator.svg", twin_asi())
    write("twin", "critical-engine.svg", critical_engine())


if __name__ == "__main__":
    main()
