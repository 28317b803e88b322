"""The levels 4 to 23 and Endless, described by their shapes. levelgen.py turns them into scenes;
the numbers that make them harder come from the difficulty of each turn (levelgen.tuning).

A turn is a list of groups. Shapes (see shapes.py): row, block, vee, ring, double_ring,
columns, loopers (never park), chasers (hunt the ship alone), shower (stones that drop and then
fall at the ship). Curves: arc, swoop, loop, snake, hook, drop; entry "left" or "right"; depth is
the height the curve comes down to (lower is closer to the ship).
"""
from shapes import (Level, Turn, block, boss_turn, chasers, columns, double_ring, loopers, ring, row,
                      shower, vee)

L, R = "left", "right"


# A palette of turns the levels draw from. Turns with loopers, lone hunters or falling stones do
# not dive: a diving member flies back to the last point of its path, which for those is no place
# in the formation, and it would wander between its path and the ship.

def two_rows(a, b, curve="arc", depth=1.2, **kw):
    return Turn(row(a, 5, 4.1, L, curve, depth), row(b, 5, 3.4, R, curve, depth), **kw)


def three_rows(a, b, c, curve="snake", depth=0.8, **kw):
    return Turn(block([a, b, c], 3, 5, 4.3, 0.65, L, curve, depth), **kw)


def four_rows(kinds, curve="hook", depth=0.4, **kw):
    return Turn(block(kinds, 4, 5, 4.4, 0.6, R, curve, depth), **kw)


def vee_and_row(v, r, curve="swoop", depth=0.6, up=False, **kw):
    tip = (0, 4.3) if up else (0, 2.8)
    return Turn(row(r, 5, 4.4 if not up else 2.5, R, curve, depth), vee(v, 7, tip, 0.5, 0.3, L, curve, depth, up=up), **kw)


def ring_turn(outer, inner=None, curve="loop", depth=0.4, **kw):
    if inner:
        return Turn(double_ring(outer, inner, (0, 3.2), L, curve=curve, depth=depth), **kw)
    return Turn(ring(outer, 7, (0, 3.3), 1.05, L, curve, depth), row(outer, 4, 4.6, R, "arc", depth + 0.6), **kw)


def column_turn(kinds, xs=(-1.3, -0.45, 0.45, 1.3), n=4, curve="hook", depth=0.4, **kw):
    return Turn(columns(kinds, xs, n, 4.4, 0.6, curve, depth), **kw)


def looping_turn(loop_kind, kind, curve="loop", depth=-0.5, **kw):
    kw.setdefault("dive", False)
    # The loop itself reaches about 0.9 above its depth's lowest point and sweeps the whole width;
    # kept a clear ship's height above the ship's line (y -3).
    return Turn(loopers(loop_kind, 4, 4.4, R, curve, max(depth, -1.8)), row(kind, 5, 3.7, L, "arc", 0.8),
                row(kind, 5, 3.0, R, "arc", 0.8), **kw)


def chase_turn(chase_kind, kind, curve="swoop", depth=0.4, n=3, **kw):
    kw.setdefault("dive", False)
    return Turn(row(kind, 5, 4.2, L, curve, depth), row(kind, 4, 3.6, R, curve, depth),
                chasers(chase_kind, n, 3.0, L, "hook", 0.5), **kw)


def shower_turn(kind, stones=5, curve="arc", depth=0.6, **kw):
    kw.setdefault("dive", False)
    return Turn(shower(stones), row(kind, 5, 4.2, L, curve, depth), row(kind, 5, 3.5, R, curve, depth), **kw)


def storm_turn(a, b, curve="snake", depth=-0.5, **kw):
    kw.setdefault("dive", False)
    """Everything at once: a V, a ring of loopers, stones and lone hunters."""
    return Turn(vee(a, 7, (0, 3.0), 0.5, 0.3, L, curve, depth), loopers(b, 4, 4.5, R, "loop", depth),
                shower(4), chasers(b, 2, 2.5, R, "hook", 0.6), **kw)


def guards(kind, shape="drop", n=5):
    if shape == "drop":
        return row(kind, n, 1.1, L, "drop")
    if shape == "vee":
        return vee(kind, 7, (0, 0.6), 0.5, 0.25, L, "arc", 0.0, up=False)
    if shape == "columns":
        return columns(kind, (-1.4, 1.4), 3, 1.6, 0.55, "hook", -0.4)
    if shape == "loop":
        return loopers(kind, 4, 1.2, R, "loop", -0.8)
    raise ValueError(shape)


# Level backgrounds: the space picture tinted per level.
TINTS = ["#ffffff", "#e6ecff", "#ffe9e0", "#e3fff0", "#f2e6ff", "#fff6d9", "#dff6ff", "#ffe0ec",
         "#e8ffe0", "#e0e6ff", "#fff0e0", "#e0fff8", "#f8e0ff", "#ffffe0", "#e0f0ff", "#ffe6e6",
         "#e6ffe6", "#ece0ff", "#fff3e6", "#e0fbff", "#ffe0f4", "#f0ffe0", "#ffd9d9"]


def level(number, turns):
    return Level(f"Level{number}", number, turns, TINTS[(number - 1) % len(TINTS)])


LEVELS = [
    level(4, [
        two_rows("red", "blue", dive=False),
        vee_and_row("blue", "red", dive=False),
        three_rows("red", "blue", "red"),
        shower_turn("green", 4, "hook", 0.6),
        ring_turn("green"),
        boss_turn("hen", guards("red")),
    ]),
    level(5, [
        two_rows("blue", "blue", "swoop", 0.8, dive=False),
        column_turn(["red", "blue"]),
        looping_turn("red", "green"),
        vee_and_row("green", "blue", "arc", 0.6, up=True),
        chase_turn("gold", "red", n=2),
        boss_turn("rooster", guards("blue", "vee")),
    ]),
    level(6, [
        vee_and_row("red", "blue", "snake", 0.4, dive=False),
        three_rows("blue", "green", "blue", "arc", 0.6),
        shower_turn("red", 5, "swoop", 0.2),
        ring_turn("blue", "green"),
        column_turn(["green", "red"], curve="hook", depth=0.0),
        chase_turn("gold", "blue"),
        boss_turn("ufo", guards("green", "columns")),
    ]),
    level(7, [
        two_rows("green", "blue", "hook", 0.4),
        looping_turn("blue", "red", depth=-0.8),
        four_rows(["red", "blue", "green", "blue"]),
        vee_and_row("gold", "green", "loop", 0.2),
        shower_turn("blue", 6, "snake", 0.0),
        ring_turn("green", "gold", "swoop", 0.0),
        boss_turn("mech", guards("blue", "loop")),
    ]),
    level(8, [
        three_rows("green", "red", "green", "swoop", 0.4),
        column_turn(["blue", "gold"], curve="snake", depth=0.2),
        chase_turn("green", "blue", "arc", 0.0, n=3),
        ring_turn("red", "blue", "loop", -0.4),
        vee_and_row("green", "gold", "swoop", -0.2, up=True),
        storm_turn("blue", "red"),
        boss_turn("hen", guards("green", "vee")),
    ]),
    level(9, [
        two_rows("gold", "green", "snake", 0.2, dive=False),
        four_rows(["green", "blue", "green", "red"], "arc", 0.0),
        looping_turn("green", "blue", "loop", -1.0),
        shower_turn("green", 6, "hook", -0.2),
        ring_turn("gold"),
        chase_turn("gold", "green", "snake", -0.2),
        vee_and_row("blue", "green", "hook", -0.4),
        boss_turn("rooster", guards("green", "columns")),
    ]),
    level(10, [
        vee_and_row("green", "green", "arc", 0.0),
        column_turn(["gold", "green"], (-1.3, -0.65, 0, 0.65, 1.3), 4, "hook", -0.4),
        ring_turn("blue", "gold", "loop", -0.6),
        three_rows("gold", "green", "gold", "swoop", -0.4),
        storm_turn("green", "blue"),
        shower_turn("gold", 6, "arc", -0.4),
        looping_turn("gold", "green", "loop", -1.2),
        boss_turn("king", guards("green", "loop")),
    ]),
    level(11, [
        two_rows("green", "gold", "swoop", -0.2, dive=False),
        chase_turn("green", "gold", "hook", -0.6, n=3),
        four_rows(["gold", "green", "blue", "green"], "snake", -0.6),
        vee_and_row("gold", "blue", "loop", -0.6, up=True),
        column_turn(["green", "blue"], curve="snake", depth=-0.6),
        ring_turn("gold", "green", "arc", -0.4),
        shower_turn("green", 7, "swoop", -0.6),
        boss_turn("ufo", guards("gold", "vee")),
    ]),
    level(12, [
        three_rows("blue", "gold", "blue", "hook", -0.4),
        looping_turn("gold", "green", "loop", -1.4),
        storm_turn("gold", "green"),
        ring_turn("green"),
        vee_and_row("green", "gold", "snake", -0.8),
        chase_turn("gold", "blue", "arc", -0.8, n=4),
        four_rows(["green", "gold"], "swoop", -0.8),
        boss_turn("mech", guards("green", "drop", 6)),
    ]),
    level(13, [
        two_rows("gold", "gold", "arc", -0.4),
        column_turn(["green", "gold"], (-1.3, -0.65, 0, 0.65, 1.3), 5, "hook", -0.8),
        shower_turn("gold", 7, "loop", -0.6),
        ring_turn("gold", "blue", "swoop", -0.8),
        vee_and_row("gold", "green", "hook", -1.0, up=True),
        looping_turn("green", "gold", "loop", -1.5),
        three_rows("green", "gold", "green", "snake", -1.0),
        storm_turn("gold", "green"),
        boss_turn("hen", guards("gold", "columns")),
    ]),
    level(14, [
        vee_and_row("blue", "green", "loop", -0.6, dive=False),
        four_rows(["gold", "blue", "gold", "green"], "hook", -1.0),
        chase_turn("gold", "green", "swoop", -1.0, n=4),
        ring_turn("green", "gold", "loop", -1.0),
        shower_turn("blue", 7, "snake", -1.0),
        column_turn(["gold", "green"], curve="arc", depth=-0.8),
        looping_turn("gold", "blue", "loop", -1.6),
        storm_turn("green", "gold", "hook", -1.0),
        boss_turn("rooster", guards("gold", "loop")),
    ]),
    level(15, [
        three_rows("gold", "green", "gold", "arc", -0.8),
        ring_turn("gold", "green", "snake", -1.0),
        vee_and_row("gold", "gold", "swoop", -1.2),
        shower_turn("gold", 7, "hook", -1.2),
        column_turn(["green", "gold"], (-1.3, -0.65, 0, 0.65, 1.3), 5, "snake", -1.0),
        chase_turn("green", "gold", "loop", -1.0, n=4),
        four_rows(["gold", "green"], "arc", -1.2),
        two_rows("gold", "green", "hook", -1.2),
        boss_turn("hen", guards("gold", "drop")),
    ]),
    level(16, [
        two_rows("gold", "green", "hook", -0.8, dive=False),
        looping_turn("gold", "gold", "loop", -1.8),
        ring_turn("gold", "gold", "loop", -1.2),
        vee_and_row("green", "gold", "snake", -1.2, up=True),
        four_rows(["gold", "blue", "gold", "green"], "swoop", -1.4),
        shower_turn("gold", 7, "arc", -1.2),
        chase_turn("gold", "gold", "hook", -1.2, n=4),
        column_turn(["gold", "green"], curve="hook", depth=-1.2),
        boss_turn("ufo", guards("gold", "columns")),
    ]),
    level(17, [
        vee_and_row("gold", "green", "arc", -1.0),
        three_rows("gold", "gold", "green", "snake", -1.4),
        storm_turn("gold", "green", "swoop", -1.2),
        ring_turn("green", "gold", "swoop", -1.4),
        column_turn(["gold", "blue"], (-1.3, -0.65, 0, 0.65, 1.3), 5, "hook", -1.4),
        looping_turn("gold", "green", "loop", -2.0),
        shower_turn("gold", 7, "loop", -1.2),
        chase_turn("gold", "green", "arc", -1.4, n=5),
        four_rows(["gold", "green"], "hook", -1.4),
        boss_turn("rooster", guards("gold", "drop")),
    ]),
    level(18, [
        two_rows("gold", "gold", "swoop", -1.2),
        ring_turn("gold", "green", "loop", -1.6),
        vee_and_row("gold", "gold", "hook", -1.4, up=True),
        shower_turn("green", 7, "snake", -1.4),
        four_rows(["gold", "green", "gold", "gold"], "arc", -1.4),
        chase_turn("gold", "gold", "snake", -1.4, n=4),
        storm_turn("gold", "gold", "snake", -1.4),
        column_turn(["gold", "gold"], curve="snake", depth=-1.4),
        boss_turn("hen", guards("gold", "drop", 7)),
    ]),
    level(19, [
        three_rows("gold", "green", "gold", "hook", -1.2, dive=False),
        looping_turn("gold", "gold", "loop", -2.0),
        column_turn(["gold", "green"], (-1.3, -0.65, 0, 0.65, 1.3), 5, "arc", -1.4),
        ring_turn("gold", "gold", "snake", -1.6),
        vee_and_row("gold", "green", "loop", -1.6),
        shower_turn("gold", 7, "hook", -1.6),
        chase_turn("gold", "gold", "swoop", -1.6, n=5),
        four_rows(["gold"], "snake", -1.6),
        storm_turn("gold", "gold", "hook", -1.6),
        boss_turn("rooster", guards("gold", "vee")),
    ]),
    level(20, [
        vee_and_row("gold", "gold", "snake", -1.4),
        four_rows(["gold", "green", "gold", "green"], "loop", -1.6),
        ring_turn("gold", "gold", "arc", -1.6),
        shower_turn("gold", 7, "swoop", -1.6),
        chase_turn("gold", "gold", "loop", -1.6, n=5),
        column_turn(["gold"], (-1.3, -0.65, 0, 0.65, 1.3), 5, "hook", -1.6),
        looping_turn("gold", "gold", "loop", -2.2),
        three_rows("gold", "gold", "gold", "arc", -1.6),
        storm_turn("gold", "gold", "loop", -1.6),
        boss_turn("king", guards("gold", "columns")),
    ]),
    level(21, [
        two_rows("gold", "gold", "loop", -1.4),
        storm_turn("gold", "green", "snake", -1.8),
        ring_turn("gold", "gold", "swoop", -1.8),
        four_rows(["gold"], "hook", -1.8),
        vee_and_row("gold", "gold", "arc", -1.8, up=True),
        shower_turn("gold", 7, "snake", -1.8),
        column_turn(["gold"], (-1.3, -0.65, 0, 0.65, 1.3), 5, "snake", -1.8),
        chase_turn("gold", "gold", "hook", -1.8, n=5),
        looping_turn("gold", "gold", "loop", -2.4),
        boss_turn("ufo", guards("gold", "loop")),
    ]),
    level(22, [
        three_rows("gold", "gold", "gold", "swoop", -1.6),
        ring_turn("gold", "gold", "loop", -2.0),
        vee_and_row("gold", "gold", "hook", -2.0),
        storm_turn("gold", "gold", "arc", -2.0),
        four_rows(["gold"], "snake", -2.0),
        shower_turn("gold", 7, "loop", -2.0),
        chase_turn("gold", "gold", "arc", -2.0, n=5),
        column_turn(["gold"], (-1.3, -0.65, 0, 0.65, 1.3), 5, "hook", -2.0),
        looping_turn("gold", "gold", "loop", -2.6),
        boss_turn("rooster", guards("gold", "vee")),
    ]),
    level(23, [
        vee_and_row("gold", "gold", "loop", -1.8),
        four_rows(["gold"], "swoop", -2.0),
        storm_turn("gold", "gold", "snake", -2.0),
        ring_turn("gold", "gold", "snake", -2.0),
        shower_turn("gold", 7, "hook", -2.0),
        column_turn(["gold"], (-1.3, -0.65, 0, 0.65, 1.3), 5, "arc", -2.0),
        chase_turn("gold", "gold", "snake", -2.0, n=5),
        three_rows("gold", "gold", "gold", "hook", -2.0),
        looping_turn("gold", "gold", "loop", -2.8),
        boss_turn("king", guards("gold", "loop")),
    ]),
]


# Endless: the palette over and over, the kinds and the curves turning with it, a boss every
# tenth turn, and a difficulty that keeps rising from a little above level 4 to past level 23.
ENDLESS_TURNS = 60
ENDLESS_BOSSES = ["hen", "rooster", "ufo", "mech", "king", "king"]
_KINDS = ["red", "blue", "green", "gold"]
_CURVES = ["arc", "swoop", "loop", "snake", "hook"]


def endless_turn(i):
    if (i + 1) % 10 == 0:
        b = (i + 1) // 10 - 1
        return boss_turn(ENDLESS_BOSSES[b], guards(_KINDS[min(3, 1 + b // 2)], ["drop", "vee", "columns", "loop"][b % 4]))
    stage = i // 15                      # 0..3: which kinds come
    a = _KINDS[min(3, stage + i % 2)]
    b = _KINDS[min(3, stage + (i + 1) % 2)]
    curve = _CURVES[i % len(_CURVES)]
    depth = round(0.8 - 2.8 * i / ENDLESS_TURNS, 1)
    palette = [
        lambda: two_rows(a, b, curve, depth),
        lambda: vee_and_row(a, b, curve, depth, up=i % 2 == 1),
        lambda: three_rows(a, b, a, curve, depth),
        lambda: ring_turn(a, b if i % 3 else None, curve, depth),
        lambda: shower_turn(b, 4 + i % 4, curve, depth),
        lambda: column_turn([a, b], curve=curve, depth=depth),
        lambda: looping_turn(a, b, "loop", depth - 0.6),
        lambda: chase_turn(a, b, curve, depth, n=2 + i // 20),
        lambda: four_rows([a, b], curve, depth),
        lambda: storm_turn(a, b, curve, depth),
    ]
    return palette[(i + i // 10) % len(palette)]()


def endless():
    turns = [endless_turn(i) for i in range(ENDLESS_TURNS)]
    return Level("Endless", -1, turns, "#e0e0ff", lambda i: 0.15 + 1.15 * i / (ENDLESS_TURNS - 1))


def all_levels():
    return LEVELS + [endless()]
