"""The shapes a level description is made of: groups of enemies in formation (rows, blocks, V,
rings, columns, loopers, chasers, stone showers), turns and levels. levels.py describes the levels
with them; levelgen.py turns the descriptions into scenes.
"""
import math

# The enemy kinds a description names, and the template of each. The wave_* templates are the
# chickens and the stone with a health of 0, so that the spawner's HeathChicken sets it.
KINDS = {
    "red": "wave_red",
    "blue": "wave_blue",
    "green": "wave_green",
    "gold": "wave_gold",
    "stone": "wave_stone",
}

# The camera shows x within +-2.81; the flock holder sways +-0.85 and a chicken is 0.8 wide, so
# slots stay within +-1.55 (the content checker holds every parked enemy to the screen).
MAX_X = 1.55


# ---------------------------------------------------------------------------------------------
# Shapes. Each returns a list of groups; a group becomes one spawner (at most seven enemies).

class Group:
    def __init__(self, kind, slots, entry="left", curve="arc", depth=1.0, loop=False,
                 hunt_alone=False, speed=1.0, name=None):
        assert kind in KINDS and 1 <= len(slots) <= 7, (kind, slots)
        for x, _ in slots:
            assert abs(x) <= MAX_X + 1e-6, f"slot x {x} leaves the screen when the flock sways"
        self.kind = kind
        self.slots = [[round(x, 3), round(y, 3)] for x, y in slots]
        self.entry = entry
        self.curve = curve
        self.depth = depth
        self.loop = loop
        self.hunt_alone = hunt_alone
        self.speed = speed  # factor on the turn's chicken speed
        self.name = name

    def label(self):
        return self.name or "group"


def _line(n, y, gap, x=0.0):
    return [(x + (i - (n - 1) / 2) * gap, y) for i in range(n)]


def _order(slots, entry):
    """Slots from the entry side across: the first enemy in takes the nearest place."""
    return sorted(slots, key=lambda s: s[0], reverse=(entry == "right"))


def row(kind, n=5, y=4.0, entry="left", curve="arc", depth=1.0, gap=None, **kw):
    gap = gap or min(0.65, 2 * MAX_X / max(n - 1, 1))
    slots = _order(_line(n, y, gap), entry)
    return [Group(kind, slots, entry, curve, depth, name=kw.pop("name", "Row"), **kw)]


def block(kind, rows=3, cols=5, top=4.2, gap_y=0.6, entry="left", curve="arc", depth=1.0,
          alternate=True, **kw):
    """Rows under each other; with `alternate` every other row comes in from the other side."""
    groups = []
    for r in range(rows):
        side = entry if not alternate or r % 2 == 0 else ("right" if entry == "left" else "left")
        k = kind[r % len(kind)] if isinstance(kind, (list, tuple)) else kind
        n = cols if r % 2 == 0 or cols < 5 else cols - 1
        groups += row(k, n, top - r * gap_y, side, curve, depth, name=f"Row{r + 1}", **kw)
    return groups


def vee(kind, n=7, tip=(0, 2.8), spread=0.5, rise=0.35, entry="left", curve="swoop", depth=0.8,
        up=False, **kw):
    """A V with its tip at `tip` (pointing down, or up with `up`)."""
    half = (n - 1) / 2
    slots = []
    for i in range(n):
        off = i - half
        slots.append((tip[0] + off * spread, tip[1] + (-1 if up else 1) * abs(off) * rise))
    return [Group(kind, _order(slots, entry), entry, curve, depth, name="Vee", **kw)]


def ring(kind, n=7, centre=(0, 3.3), r=1.0, entry="left", curve="loop", depth=0.6, **kw):
    slots = [(centre[0] + r * math.sin(2 * math.pi * i / n), centre[1] + r * math.cos(2 * math.pi * i / n))
             for i in range(n)]
    return [Group(kind, slots, entry, curve, depth, name="Ring", **kw)]


def double_ring(kind_out, kind_in, centre=(0, 3.2), entry="left", **kw):
    """Seven round the outside and five round the inside, from the two sides."""
    other = "right" if entry == "left" else "left"
    outer = ring(kind_out, 7, centre, 1.25, entry, **kw)
    inner = ring(kind_in, 5, centre, 0.6, other, **kw)
    outer[0].name, inner[0].name = "Outer", "Inner"
    return outer + inner


def columns(kind, xs=(-1.2, 1.2), n=5, top=4.4, gap=0.6, curve="hook", depth=0.4, **kw):
    """Upright lines at the given x, each a spawner; the left ones come in from the left."""
    groups = []
    for c, x in enumerate(xs):
        k = kind[c % len(kind)] if isinstance(kind, (list, tuple)) else kind
        side = "left" if x <= 0 else "right"
        slots = [(x, top - i * gap) for i in range(n)]
        groups.append(Group(k, slots, side, curve, depth, name=f"Column{c + 1}", **kw))
    return groups


def loopers(kind, n=4, y=4.3, entry="right", curve="loop", depth=-0.5, **kw):
    """A row that never parks: at the end of its path each flyer starts it again."""
    return row(kind, n, y, entry, curve, depth, loop=True, name="Circling", **kw)


def chasers(kind, n=3, y=3.0, entry="left", curve="hook", depth=0.5, speed=0.55, **kw):
    """Flyers that hunt the ship alone once they are in."""
    return row(kind, n, y, entry, curve, depth, gap=min(1.2, 2 * MAX_X / max(n - 1, 1)), hunt_alone=True, speed=speed, name="Chasers", **kw)


def shower(n=5, y=2.2, speed=0.5, xs=None, **kw):
    """Stones that drop from the top and then fall at the ship."""
    xs = xs or [x for x, _ in _line(n, 0, 2 * MAX_X / max(n - 1, 1))]
    slots = [(x, y - 0.35 * (i % 2)) for i, x in enumerate(xs)]
    return [Group("stone", slots, "left", "drop", 0, hunt_alone=True, speed=speed, name="Stones", **kw)]


# ---------------------------------------------------------------------------------------------
# Turns and levels

class Turn:
    def __init__(self, *groups, dive=True, fire=True, boss=None):
        self.groups = [g for gs in groups for g in gs]
        self.dive = dive
        self.fire = fire
        self.boss = boss  # boss kind for the boss turn

    def enemies(self):
        return sum(len(g.slots) for g in self.groups)


def boss_turn(boss, *guards):
    # Looping guards never park, so the turn does not dive (see the palette in levels.py).
    loops = any(g.loop for gs in guards for g in gs)
    return Turn(*guards, boss=boss, dive=not loops)


class Level:
    def __init__(self, name, number, turns, tint="#ffffff", difficulty=None):
        self.name = name
        self.number = number
        self.turns = turns
        self.tint = tint
        self.difficulty = difficulty  # function of the turn index, else from the number
