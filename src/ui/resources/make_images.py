#!/usr/bin/env python3
"""Writes the app's icons (images/<name>.svg): simple line drawings on a 24 x 24 grid.

Run it after changing a drawing; the SVG files it writes are committed and compiled into the app.
"""
import math
import os

GRAY = "#8A8F99"
BLUE = "#2F7CF6"
WHITE = "#FFFFFF"
RED = "#E53935"
GREEN = "#16A05A"
YELLOW = "#F5B700"


def stroke(c, w=1.8):
    return f'fill="none" stroke="{c}" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"'


def path(d, c, w=1.8):
    return f'<path d="{d}" {stroke(c, w)}/>'


def fillpath(d, c):
    return f'<path d="{d}" fill="{c}"/>'


def circle(cx, cy, r, c, w=1.8, fill=None):
    if fill:
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"/>'
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" {stroke(c, w)}/>'


def rect(x, y, w_, h, c, rx=2, w=1.8, fill=None):
    if fill:
        return f'<rect x="{x}" y="{y}" width="{w_}" height="{h}" rx="{rx}" fill="{fill}"/>'
    return f'<rect x="{x}" y="{y}" width="{w_}" height="{h}" rx="{rx}" {stroke(c, w)}/>'


# Glyphs: each takes a colour and returns SVG elements.
def chevron(direction):
    d = {"down": "M6 9l6 6 6-6", "up": "M6 15l6-6 6 6", "l": "M15 6l-6 6 6 6", "r": "M9 6l6 6-6 6"}
    return lambda c: path(d[direction], c, 2)


def box_check(on):
    if on:
        return lambda c: rect(4, 4, 16, 16, c, 3, fill=BLUE) + path("M8 12.5l3 3 5-6", WHITE, 2)
    return lambda c: rect(4, 4, 16, 16, c, 3)


def round_check(on):
    if on:
        return lambda c: circle(12, 12, 8.5, c, fill=BLUE) + path("M8 12.5l3 3 5-6", WHITE, 2)
    return lambda c: circle(12, 12, 8.5, c)


def calendar(c):
    return rect(4, 6, 16, 14, c) + path("M4 10h16M8 4v4M16 4v4", c)


def trash(c):
    return path("M5 7h14M10 4h4M7 7l1 13h8l1-13M10.5 11v5M13.5 11v5", c)


def gear(c):
    spokes = "".join(
        f"M{12 + 6.5 * math.cos(a):.2f} {12 + 6.5 * math.sin(a):.2f}L{12 + 9 * math.cos(a):.2f} "
        f"{12 + 9 * math.sin(a):.2f}"
        for a in [i * math.pi / 4 for i in range(8)])
    return circle(12, 12, 6, c) + circle(12, 12, 2.5, c) + path(spokes, c, 2.2)


def corner(c):
    return fillpath("M20 10v10H10z", c)


def circle_minus(c):
    return circle(12, 12, 8.5, RED) + path("M8 12h8", RED, 2)


def move_top(c):
    return path("M6 5h12M12 19V9M8 13l4-4 4 4", c)


def lines(widths, c):
    out = ""
    y0 = 12 - (len(widths) - 1) * 2.5
    for i, w in enumerate(widths):
        out += path(f"M4 {y0 + i * 5:.1f}h16", c, w)
    return out


def line_type(width):
    return lambda c: path("M3 12h18", c, width)


def ray(c):
    return circle(5, 18, 1.8, c, fill=c) + path("M5 18L20 5M15 5h5v5", c)


def segment(c):
    return circle(5, 18, 2, c, fill=c) + circle(19, 6, 2, c, fill=c) + path("M5 18L19 6", c)


def straight(c):
    return path("M2 20L22 4", c)


def undo(c):
    return path("M9 7L5 11l4 4M5 11h9a5 5 0 0 1 0 10h-3", c)


def dotted(c):
    return path("M3 12h18", c, 2).replace("/>", ' stroke-dasharray="0.1 4"/>')


def bisection(c):
    return path("M3 7h18M3 17h18", c) + path("M3 12h18", c, 1.2).replace("/>", ' stroke-dasharray="2 2"/>')


def two_short(c):
    return path("M3 12h7M14 12h7", c, 2)


def lock(closed):
    shackle = "M8 11V8a4 4 0 0 1 8 0v3" if closed else "M8 11V8a4 4 0 0 1 7.5-2"
    return lambda c: rect(5, 11, 14, 10, c) + path(shackle, c)


def eye(c):
    return path("M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12z", c) + circle(12, 12, 3, c)


def handle(c):
    return path("M5 8h14M5 12h14M5 16h14", c)


def fingerprint(c):
    return (path("M6 10a6 6 0 0 1 12 0v3", c) + path("M9 20c1-2 1-5 1-8a2 2 0 0 1 4 0c0 3 0 6-1 8", c)
            + path("M6 14c0 2-.5 3.5-1 4.5M18 16c-.2 1.5-.6 3-1.2 4", c) + path("M4.5 7A9 9 0 0 1 19.5 7", c))


def password(c):
    return rect(2, 7, 20, 10, c) + "".join(circle(x, 12, 1.5, c, fill=c) for x in (7, 12, 17))


def clock_arrow(c):
    return path("M4.5 12a7.5 7.5 0 1 0 2.2-5.3L4 9.5M4 5v4.5h4.5M12 8v4l3 2", c)


def hud_error(c):
    return circle(12, 12, 10, c, 1.6) + path("M8.5 8.5l7 7M15.5 8.5l-7 7", c, 1.6)


def hud_success(c):
    return circle(12, 12, 10, c, 1.6) + path("M7 12.5l3.5 3.5L17 9", c, 1.6)


def kb_close(c):
    keys = "".join(circle(x, y, 0.9, c, fill=c) for y in (7, 10) for x in (7, 10, 14, 17))
    return rect(3, 4, 18, 10, c) + keys + path("M9 12.5h6M9 17l3 3 3-3", c)


def kb_delete(c):
    return path("M9 5h11v14H9l-6-7z", c) + path("M12 9l5 6M17 9l-5 6", c)


def logo(c):
    return (rect(2, 2, 20, 20, BLUE, 5, fill=BLUE) + path("M7 6v12M12 8v9M17 5v10", WHITE, 1.6)
            + rect(5.5, 9, 3, 5, WHITE, 0.5, fill=WHITE) + rect(15.5, 7, 3, 5, WHITE, 0.5, fill=WHITE)
            + rect(10.5, 10, 3, 4, WHITE, 0.5, fill=WHITE))


def plus(c):
    return path("M12 5v14M5 12h14", c, 2)


def line_chart(c):
    return path("M3 19h18M4 15l5-5 4 3 7-7", c)


def pencil(c):
    return path("M4 20l1-5L16 4l4 4L9 19zM14 6l4 4", c)


def back(c):
    return path("M15 5l-7 7 7 7", c, 2.2)


def clock(c):
    return circle(12, 12, 8.5, c) + path("M12 7v5l3.5 2", c)


def folder(c):
    return path("M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z", c)


def bolt(filled):
    d = "M13 2L5 14h6l-1 8 8-12h-6z"
    return (lambda c: fillpath(d, c)) if filled else (lambda c: path(d, c))


def line_tag(c):
    return path("M2 14h10", c) + path("M2 14h20", c, 1).replace("/>", ' stroke-dasharray="2 2"/>') + rect(
        13, 10, 9, 8, c, 1.5)


def swap(c):
    return path("M4 8h15M15 4l4 4-4 4M20 16H5M9 12l-4 4 4 4", c)


def menu(c):
    return path("M4 6h16M4 12h16M4 18h16", c)


def document(c):
    return path("M6 3h9l4 4v14H6zM14 3v5h5M9 12h7M9 16h7", c)


def reload_(c):
    return path("M19.5 12a7.5 7.5 0 1 1-2.2-5.3L20 9.5M20 4.5v5h-5", c)


def magnifier(c):
    return circle(10.5, 10.5, 6.5, c) + path("M15.5 15.5L20 20", c, 2)


def shield(c):
    return path("M12 3l7 3v5c0 5-3 8.5-7 10-4-1.5-7-5-7-10V6z", c)


def wifi(col, slash=False):
    def f(c):
        out = path("M3 9a13 13 0 0 1 18 0M6 12.5a8.5 8.5 0 0 1 12 0M9 16a4 4 0 0 1 6 0", col) + circle(
            12, 19, 1.3, col, fill=col)
        if slash:
            out += path("M4 4l16 16", col)
        return out
    return f


def dot(c):
    # The whole picture is the dot: it is drawn at a few points across.
    return circle(12, 12, 12, c, fill=RED)


def speaker(c):
    return path("M4 9h4l5-4v14l-5-4H4zM16 9a4 4 0 0 1 0 6M18.5 6.5a7.5 7.5 0 0 1 0 11", c)


def vibration(c):
    return rect(8, 4, 8, 16, c) + path("M4 8v8M20 8v8M2 10v4M22 10v4", c)


def three_dots(c):
    return "".join(circle(x, 12, 1.8, c, fill=c) for x in (5, 12, 19))


def sliders(c):
    return path("M4 6h16M4 12h16M4 18h16", c) + circle(9, 6, 2, c, fill=WHITE) + circle(
        15, 12, 2, c, fill=WHITE) + circle(7, 18, 2, c, fill=WHITE)


def hourglass(c):
    return path("M6 3h12M6 21h12M7 3c0 5 10 5 10 9s-10 4-10 9M17 3c0 5-10 5-10 9s10 4 10 9", c)


def bars(c):
    return path("M6 20V12M12 20V6M18 20v-9M3 20h18", c, 2.2)


def list_(c):
    return "".join(circle(5, y, 1.2, c, fill=c) for y in (6, 12, 18)) + path("M9 6h11M9 12h11M9 18h11", c)


def coin(c):
    return circle(12, 12, 8.5, c) + path("M9 8l3 4 3-4M12 12v5M9 13h6", c)


def hash_(c):
    return path("M9 4L7 20M17 4l-2 16M4 9h17M3 15h17", c)


def tag(c):
    return path("M3 12V4h8l10 10-7 7z", c) + circle(7.5, 8, 1.4, c, fill=c)


def plus_minus(c):
    return path("M12 4v9M7.5 8.5h9M7 19h10", c)


def star(filled):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 9 if i % 2 == 0 else 4
        pts.append(f"{12 + r * math.cos(a):.2f} {12.5 + r * math.sin(a):.2f}")
    d = "M" + "L".join(pts) + "z"
    return (lambda c: fillpath(d, YELLOW)) if filled else (lambda c: path(d, c, 1.5))


def percent(c):
    return path("M19 5L5 19", c) + circle(7, 7, 2.5, c) + circle(17, 17, 2.5, c)


def warning(c):
    return path("M12 3l10 18H2zM12 10v5", c) + circle(12, 18, 1, c, fill=c)


def columns(c):
    return rect(3, 4, 18, 16, c) + path("M9 4v16M15 4v16M3 9h18", c)


def key(c):
    return circle(8, 12, 4, c) + path("M12 12h9M18 12v3M21 12v3", c)


def grid(c):
    return "".join(rect(x, y, 7, 7, c, 1.5) for x in (3.5, 13.5) for y in (3.5, 13.5))


def bell(c):
    return path("M6 17V11a6 6 0 0 1 12 0v6l2 2H4zM10 21h4", c)


def moon(c):
    return path("M20 14.5A8.5 8.5 0 1 1 9.5 4a7 7 0 0 0 10.5 10.5z", c)


def half_circle(c):
    return circle(12, 12, 8.5, c) + fillpath("M12 3.5a8.5 8.5 0 0 1 0 17z", c)


def info(c):
    return circle(12, 12, 8.5, c) + path("M12 11v6", c, 2) + circle(12, 7.8, 1.2, c, fill=c)


def branch(c):
    return path("M6 4v16M6 12h6l6-6M12 12l6 6", c)


def bubble(c):
    return path("M4 5h16v11H10l-5 4v-4H4z", c)


def envelope(c):
    return rect(3, 5, 18, 14, c) + path("M3 7l9 6 9-6", c)


def person_card(c):
    return rect(2, 5, 20, 14, c) + circle(8, 11, 2.5, c) + path("M4.5 17a3.5 3.5 0 0 1 7 0M14 10h5M14 14h5", c)


def power(c):
    return path("M12 3v8M7 6a7.5 7.5 0 1 0 10 0", c)


def bank(c):
    return path("M3 9l9-5 9 5zM5 9v8M10 9v8M14 9v8M19 9v8M3 20h18", c)


def gear_chart(c):
    return line_chart(c) + circle(18, 18, 2.5, c, fill=c)


def with_mark(glyph, mark):
    return lambda c: glyph(c) + mark


def bell_plus(c):
    return bell(c) + circle(18, 6, 4, c, fill=BLUE) + path("M18 4v4M16 6h4", WHITE, 1.4)


def line_bell(c):
    return path("M2 18h20", c).replace("/>", ' stroke-dasharray="2 2"/>') + path(
        "M8 14V9a4 4 0 0 1 8 0v5l1.5 1.5h-11z", c)


def line_shield(c):
    return path("M2 18h20", c).replace("/>", ' stroke-dasharray="2 2"/>') + path(
        "M12 3l5 2v4c0 3.5-2 5.5-5 6.5-3-1-5-3-5-6.5V5z", c)


def handicap(c):
    return path("M4 6h9M4 10h13M4 14h7M4 18h11", c, 2.2)


def candles(c):
    return (path("M7 3v18M17 5v14", c) + rect(4.5, 7, 5, 9, c, 1, fill=c) + rect(14.5, 8, 5, 7, c, 1))


def tf_clear(c):
    return circle(12, 12, 9, c, fill=c) + path("M9 9l6 6M15 9l-6 6", WHITE, 1.8)


def x_mark(c):
    return path("M6 6l12 12M18 6L6 18", c, 2)


def parallel(c):
    return path("M2 16L16 4M8 20L22 8", c)


def horizontal(c):
    return path("M2 12h20", c) + circle(6, 12, 1.8, c, fill=c) + circle(18, 12, 1.8, c, fill=c)


def fib(c):
    return path("M3 5h18M3 10h18M3 14h18M3 19h18", c, 1.3) + path("M4 19L20 5", c)


def sel(glyph):
    return lambda c: glyph(BLUE)


IMAGES = {
    "i.arrow.down": chevron("down"),
    "i.arrow.up": chevron("up"),
    "i.arrow.l": chevron("l"),
    "i.arrow.r": chevron("r"),
    "i.btn.check0": box_check(False),
    "i.btn.check1": box_check(True),
    "i.check.0": round_check(False),
    "i.check.1": round_check(True),
    "i.cycle.check.0": box_check(False),
    "i.cycle.check.1": box_check(True),
    "i.calendar": calendar,
    "i.circle.clear": trash,
    "i.circle.setting": gear,
    "i.corner": corner,
    "i.cycle.delete": circle_minus,
    "i.cycle.move.top": move_top,
    "i.draw.analysis.delete": trash,
    "i.draw.analysis.line.type1": line_type(1),
    "i.draw.analysis.line.type2": line_type(2),
    "i.draw.analysis.line.type3": line_type(3),
    "i.draw.analysis.line.type4": line_type(4),
    "i.draw.analysis.line.type5": line_type(5),
    "i.draw.analysis.ray": ray,
    "i.draw.analysis.recall": undo,
    "i.draw.analysis.segment": segment,
    "i.draw.analysis.species.bisection": bisection,
    "i.draw.analysis.species.dotted": dotted,
    "i.draw.analysis.species.straight": line_type(2),
    "i.draw.analysis.species.thin": line_type(0.8),
    "i.draw.analysis.species.two.short": two_short,
    "i.draw.analysis.stop": lock(True),
    "i.draw.analysis.stop2": lock(False),
    "i.draw.analysis.straight": straight,
    "i.drawing.display": eye,
    "i.edit.move": handle,
    "i.fingerprint": fingerprint,
    "i.login.fingerprint": fingerprint,
    "i.login.password": password,
    "i.history": clock_arrow,
    "i.hud.error": hud_error,
    "i.hud.success": hud_success,
    "i.kb.close": kb_close,
    "i.kb.delete": kb_delete,
    "i.logo.about": logo,
    "i.nav.add": plus,
    "i.nav.analysis": line_chart,
    "i.nav.analysis.select": sel(line_chart),
    "i.nav.back": back,
    "i.nav.cycle": clock,
    "i.nav.draw": pencil,
    "i.nav.folder": folder,
    "i.nav.lightning": bolt(False),
    "i.nav.lightning.1": bolt(True),
    "i.nav.line.order.1": line_tag,
    "i.nav.line.switch": swap,
    "i.nav.menu.1": menu,
    "i.nav.order": document,
    "i.nav.reload": reload_,
    "i.nav.search": magnifier,
    "i.nav.search.1": sel(magnifier),
    "i.nav.stoplossopen": shield,
    "i.net.conn": wifi(GREEN),
    "i.net.disc": wifi(RED, slash=True),
    "i.net.dot": dot,
    "i.remind.sound": speaker,
    "i.remind.vibration": vibration,
    "i.s.3dot": three_dots,
    "i.s.chart.clearcache": trash,
    "i.s.chart.commonindicator": line_chart,
    "i.s.chart.drawing": pencil,
    "i.s.chart.indicatorparams": sliders,
    "i.s.chart.kcountdown": hourglass,
    "i.s.chart.kcycle": clock,
    "i.s.chart.levels": bars,
    "i.s.chart.quotecontent": list_,
    "i.s.ex.bankhandprice": coin,
    "i.s.ex.confirm": round_check(False),
    "i.s.ex.fingerprint": fingerprint,
    "i.s.ex.handnum": hash_,
    "i.s.ex.orderprice": tag,
    "i.s.ex.overpoint": plus_minus,
    "i.s.ex.positionwatchlist": star(False),
    "i.s.ex.rate": percent,
    "i.s.ex.risk": warning,
    "i.s.ex.stoplosspoint": shield,
    "i.s.quote.title": columns,
    "i.s.sys.changepassword": key,
    "i.s.sys.log": document,
    "i.s.sys.navbtns": grid,
    "i.s.sys.remind": bell,
    "i.s.sys.screensleep": moon,
    "i.s.sys.theme": half_circle,
    "i.s.sys.updatecontracts": reload_,
    "i.setting.about": info,
    "i.setting.analysis": pencil,
    "i.setting.analysis.admin": gear_chart,
    "i.setting.bill": document,
    "i.setting.conditional": branch,
    "i.setting.contract": list_,
    "i.setting.drawline.order": line_tag,
    "i.setting.drawline.order.sel": sel(line_tag),
    "i.setting.drawline.stoploss": line_shield,
    "i.setting.drawline.stoploss.sel": sel(line_shield),
    "i.setting.feedback": bubble,
    "i.setting.msg": envelope,
    "i.setting.pricewarning": bell,
    "i.setting.pricewarning.line": line_bell,
    "i.setting.pricewarning.line.sel": sel(line_bell),
    "i.setting.realname": person_card,
    "i.setting.set.warning": bell_plus,
    "i.setting.signout": power,
    "i.setting.stoploss": shield,
    "i.setting.sys": gear,
    "i.setting.transactions": swap,
    "i.setting.transfer": bank,
    "i.star0": star(False),
    "i.star1": star(True),
    "i.tab.handicap": handicap,
    "i.tab.kline": candles,
    "i.tab.timeline": line_chart,
    "i.tab.trade": swap,
    "i.tf.clear": tf_clear,
    "i.tf.search": magnifier,
    "i.x": x_mark,
    "analysis_1": straight,
    "analysis_2": ray,
    "analysis_3": segment,
    "analysis_4": parallel,
    "analysis_5": horizontal,
    "analysis_6": fib,
}

# The icons shown as templates take their colour where they are drawn; white keeps them visible
# as files.
TEMPLATE_WHITE = {"i.hud.error", "i.hud.success"}


def launch_picture():
    """The launch picture: a phone-shaped night-blue field with the logo and a row of candles."""
    candles = ""
    heights = [40, 64, 52, 88, 70, 110, 92, 128, 104, 140, 120, 150]
    for i, h in enumerate(heights):
        x = 30 + i * 28
        colour = "#E84F3C" if i % 3 != 1 else "#2BB673"
        candles += (f'<rect x="{x}" y="{760 - h}" width="14" height="{h}" rx="2" fill="{colour}"'
                    ' fill-opacity="0.35"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="390" height="844" viewBox="0 0 390 844">'
            '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#0E1A33"/><stop offset="1" stop-color="#1B3A6B"/>'
            '</linearGradient></defs><rect width="390" height="844" fill="url(#sky)"/>'
            f'{candles}<g transform="translate(147 290) scale(4)">{logo(GRAY)}</g></svg>\n')


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "i.launch.svg"), "w") as f:
        f.write(launch_picture())
    for name, glyph in sorted(IMAGES.items()):
        colour = WHITE if name in TEMPLATE_WHITE else GRAY
        body = glyph(colour)
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
               f"{body}</svg>\n")
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
