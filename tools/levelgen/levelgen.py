#!/usr/bin/env python3
"""Writes the level scenes Level4..Level23 and Endless from the descriptions in levels.py, and
docs/levels.md from every level scene (Level1..Level23, Endless).

Usage: tools/levelgen/levelgen.py [--assets DIR] [--docs FILE] [--check]
  --check  writes nothing; exits 1 if a committed file differs from what would be written.

A description names shapes (rows, blocks, V, rings, columns, loopers, chasers, stone showers),
the curve each group flies in on and which turns dive or fire. Every number that makes a level
harder (health, speeds, fire tick and rate, egg speeds, dive time, boss health and guns) comes from
one difficulty value per turn through `tuning()`, so the curve over the game lives in one place.
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import levels  # noqa: E402  (the descriptions and shapes sit beside this file)
from shapes import KINDS  # noqa: E402


def level_difficulty(number, turn, turns):
    """0 at level 1 to 1 at level 23, a little more towards the end of each level."""
    return (number - 1) / 22 + 0.06 * turn / max(turns - 1, 1)


def tuning(d):
    """Every value that makes a turn harder, from its difficulty d (0 .. about 1.3). At d = 0.1
    the values are about those of level 3's later turns, which were set by hand."""
    def r(x, places=2):
        return round(x, places)
    return {
        "speed": r(3.7 + 1.1 * d),
        "timeSpawn": r(max(0.28, 0.4 - 0.1 * d)),
        "health": {
            "red": round(3 + 4 * d),
            "blue": round(5 + 5 * d),
            "green": round(8 + 6 * d),
            "gold": round(12 + 8 * d),
            "stone": round(6 + 4 * d),
        },
        "fire": {
            "timeSpawnBullet": r(max(0.45, 1.05 - 0.45 * d)),
            "rateSpawn": min(75, round(36 + 26 * d)),
            "minSpeedBullet": r(2.4 + 0.9 * d),
            "maxSpeedBullet": r(3.2 + 1.1 * d),
        },
        "dive": {
            "timeBeginHunt": r(max(1.2, 2.2 - 0.8 * d)),
            "timeHunt": r(max(1.2, 2.2 - 0.8 * d)),
        },
    }


# ---------------------------------------------------------------------------------------------
# Bosses: the templates' own gun levels, scaled.

BOSS_HEALTH = {"hen": 0.7, "rooster": 0.85, "ufo": 1.0, "mech": 1.1, "king": 1.25}


def boss_health(kind, d):
    return round(BOSS_HEALTH[kind] * (250 + 1100 * d) / 10) * 10


def load_template(assets, name):
    with open(os.path.join(assets, "templates", name + ".json")) as f:
        return json.load(f)


def boss_guns(assets, kind):
    """(gun level name, [(BossShot fields), ...]) of the boss template."""
    root = load_template(assets, "boss_" + kind)
    control = next(c for c in root["children"] if c["name"] == "GunControl")
    return [(lvl["name"], [c for c in lvl["components"] if c["type"] == "BossShot"]) for lvl in control["children"]]


def boss_entry(assets, kind, d):
    """The boss template placed in a turn, stronger with the difficulty."""
    body = {"Heath": boss_health(kind, d), "speed": None}
    template = load_template(assets, "boss_" + kind)
    base_speed = next(c for c in next(ch for ch in template["children"] if ch["name"] == "Body")["components"]
                      if c["type"] == "MoveEnemy")["speed"]
    body["speed"] = round(base_speed * (1 + 0.2 * d), 2)
    sets = {"Body/MoveEnemy": body}
    for name, guns in boss_guns(assets, kind):
        first = guns[0]
        sets[f"GunControl/{name}/BossShot"] = {
            "fireRate": round(first["fireRate"] * (1 - 0.25 * min(d, 1.2)), 2),
            "speedBullet": round(first["speedBullet"] * (1 + 0.3 * min(d, 1.2)), 2),
        }
    return {"template": "boss_" + kind, "name": "Boss", "set": sets}


def boss_extra_guns(assets, kind, turn_path, d):
    """From difficulty 0.5 on (level 12) a boss also aims at the ship during its first gun level."""
    if d < 0.5:
        return []
    name, guns = boss_guns(assets, kind)[0]
    gun = {
        "type": "BossShot",
        "fireRate": round(max(0.6, 1.6 - 0.6 * d), 2),
        "speedBullet": round(4.0 + 2.0 * min(d, 1.2), 2),
        "bulletPrefab": guns[0]["bulletPrefab"],
        "bulletBossControl": f"{turn_path}/Boss/GunControl",
        "Boss": f"{turn_path}/Boss/Body",
        "totalBullet": 1000,
        "valueStypeGun": 12,
    }
    return [{"path": f"{turn_path}/Boss/GunControl/{name}", "components": [gun]}]


# ---------------------------------------------------------------------------------------------
# Writing a scene

def schedule(groups, time_spawn):
    """Start times: a group comes in half a second after the one before it, but never on the
    same side and curve as one that is still coming in there."""
    starts, t, free = [], None, {}
    for g in groups:
        lane = (g.entry, g.curve)
        t = 0.5 if t is None else t + 0.5
        t = max(t, free.get(lane, 0))
        starts.append(round(t, 2))
        free[lane] = t + len(g.slots) * time_spawn + 0.3
    return starts


def turn_entry(assets, turn, name, d, patches):
    tune = tuning(d)
    fire = tune["fire"]
    dive = tune["dive"]
    control = {"checkHunt": turn.dive, "willSpawnBullet": turn.fire,
               "timeBeginHunt": dive["timeBeginHunt"], "timeHunt": dive["timeHunt"]}
    sets = {"ChickenControl": control, "ChickenHouse/RandomBulletEnemy": dict(fire)}
    starts = schedule(turn.groups, tune["timeSpawn"])
    ends = [s + (len(g.slots) - 1) * tune["timeSpawn"] for s, g in zip(starts, turn.groups)]
    last = max(range(len(ends)), key=lambda i: (round(ends[i], 4), i))
    children = []
    if turn.boss:
        children.append(boss_entry(assets, turn.boss, d))
        patches += boss_extra_guns(assets, turn.boss, name, d)
    used = {}
    for g, start, i in zip(turn.groups, starts, range(len(starts))):
        base = g.label()
        used[base] = used.get(base, 0) + 1
        gname = base if used[base] == 1 and sum(x.label() == base for x in turn.groups) == 1 else f"{base}{used[base]}"
        spawner = {
            "type": "SpawnChicken",
            "waves": {"enemyPrefab": ["$" + KINDS[g.kind]] * len(g.slots),
                      "numberWave": list(range(1, len(g.slots) + 1))},
            "timeBeginWaves": start,
            "speedChicken": round(tune["speed"] * g.speed, 2),
            "HeathChicken": tune["health"][g.kind],
            "timeSpawn": tune["timeSpawn"],
            "ChickenHouse": f"{name}/ChickenHouse",
        }
        if g.loop:
            spawner["loop"] = True
        if g.hunt_alone:
            spawner["huntAlone"] = True
        if i == last:
            spawner["lastSpawnChicken"] = True
        paths = {"type": "FlightPaths", "entry": g.entry, "curve": g.curve, "slots": g.slots}
        if g.curve != "drop":
            paths["depth"] = g.depth
        children.append({"name": gname, "components": [paths, spawner]})
    assert turn.enemies() <= 40, f"{name}: {turn.enemies()} enemies; the flock list holds 40"
    return {"template": "turn", "name": name, "set": sets, "children": children}


def scene(assets, level):
    turns = level.turns
    objects = [
        {"name": "Background", "position": [0, 0, 10],
         "components": [{"type": "SpriteRenderer", "sprite": "background_space", "color": level.tint,
                         "sortingOrder": -100}]},
        {"template": "ship"},
        {"name": "LevelManager", "components": [
            {"type": "LevelStartMode", "gameState": 2} if level.number < 0 else {"type": "LevelStartMode"},
            {"type": "LevelManager", "Level": [f"Turn{i + 1}" for i in range(len(turns))]}]},
    ]
    patches = []
    for i, turn in enumerate(turns):
        d = level.difficulty(i) if level.difficulty else level_difficulty(level.number, i, len(turns))
        objects.append(turn_entry(assets, turn, f"Turn{i + 1}", d, patches))
    patches.insert(0, {"path": "GameManager", "set": {"GameManagerBehavior": {"scenesValue": level.number}}})
    if level.number < 0:
        # Endless shows no "/m" beside "WAVE n": the wave text stands alone in the middle of its panel.
        patches.insert(1, {"path": "Canvas/WaveLabel", "position": [0, 200],
                           "set": {"RectTransform": {"pivot": [0.5, 0.5]}, "Label": {"alignment": 4}}})
        patches += endless_coins_earned()
    return {"base": "Battle", "objects": objects, "patches": patches}


def endless_coins_earned():
    """A lost endless run pays a tenth of its coins: the failure panel shows them beside the wreck."""
    def rect(w, h):
        return {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [w, h]}
    board = "Canvas/panel_LevelFailed/Board"
    row = {"name": "CoinsEarned", "position": [150, 385],
           "components": [rect(320, 160), {"type": "EndlessCoinEarn", "CoinsEarnText": board + "/CoinsEarned/Pill/Amount"}],
           "children": [
               {"name": "Caption", "position": [0, 45], "components": [
                   rect(320, 60), {"type": "Label", "text": "COINS EARNED", "fontSize": 36, "color": "#c8d4ff"}]},
               {"name": "Pill", "position": [0, -25], "components": [
                   rect(260, 90), {"type": "Image", "sprite": "menu_gold_pill", "raycastTarget": False}],
                "children": [
                    {"name": "Icon", "position": [-90, 0], "components": [
                        rect(70, 70), {"type": "Image", "sprite": "icon_coin", "raycastTarget": False}]},
                    {"name": "Amount", "position": [30, 0], "components": [
                        rect(180, 80), {"type": "Label", "text": "0", "fontSize": 52, "color": "#ffe680"}]}]}]}
    return [{"path": board + "/Wreck", "position": [-170, 385]},
            {"path": board, "children": [row]}]


# ---------------------------------------------------------------------------------------------
# House-style JSON (as tools/format_json.py writes it)

def render(value, indent=0):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        flat = json.dumps(value)
        if all(not isinstance(v, (dict, list)) for v in value.values()) and len(flat) + len(pad) < 100:
            return flat
        items = [f'{pad}  {json.dumps(k)}: {render(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        flat = json.dumps(value)
        if len(flat) + len(pad) < 100 and all(not isinstance(v, dict) for v in value):
            return flat
        if not value:
            return "[]"
        return "[\n" + ",\n".join(pad + "  " + render(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


# ---------------------------------------------------------------------------------------------
# docs/levels.md, read back from the scene files themselves (levels 1-3 included)

def template_heath(assets, name, cache={}):
    if name not in cache:
        entry = load_template(assets, name)
        heath = None
        if "template" in entry:
            heath = entry.get("set", {}).get("MoveEnemy", {}).get("Heath")
            if heath is None:
                heath = template_heath(assets, entry["template"])
        else:
            for c in entry.get("components", []):
                if c["type"] == "MoveEnemy":
                    heath = c.get("Heath", 0)
        cache[name] = heath or 0
    return cache[name]


def summarise_turn(assets, entry):
    sets = entry.get("set", {})
    control = sets.get("ChickenControl", {})
    fire = sets.get("ChickenHouse/RandomBulletEnemy", {})
    turn_tpl = load_template(assets, "turn")
    defaults_fire = next(c for c in turn_tpl["children"][0]["components"] if c["type"] == "RandomBulletEnemy")
    defaults_control = turn_tpl["components"][0]
    enemies, healths, shapes, boss, speeds = 0, [], [], "", []
    for child in entry.get("children", []):
        if child.get("template", "").startswith("boss_"):
            heath = child.get("set", {}).get("Body/MoveEnemy", {}).get("Heath")
            if heath is None:
                body = next(c for c in load_template(assets, child["template"])["children"] if c["name"] == "Body")
                heath = next(c for c in body["components"] if c["type"] == "MoveEnemy")["Heath"]
            boss = f"{child['template'][5:]} ({heath})"
            continue
        comps = {c["type"]: c for c in child.get("components", [])}
        spawner = comps.get("SpawnChicken")
        if not spawner:
            continue
        prefabs = spawner["waves"]["enemyPrefab"]
        enemies += len(prefabs)
        for p in prefabs:
            h = template_heath(assets, p[1:])
            healths.append(h if h else spawner.get("HeathChicken", 0))
        speeds.append(spawner.get("speedChicken", 0))
        paths = comps.get("FlightPaths", {})
        tags = [child["name"]]
        if paths:
            tags.append(f"{paths.get('curve')} {paths.get('entry')}")
        if spawner.get("loop"):
            tags.append("looping")
        if spawner.get("huntAlone"):
            tags.append("hunting alone")
        shapes.append(" ".join(tags[:1]) + (" (" + ", ".join(tags[1:]) + ")" if len(tags) > 1 else ""))
    hunt = control.get("checkHunt", defaults_control.get("checkHunt"))
    fires = control.get("willSpawnBullet", defaults_control.get("willSpawnBullet"))
    tick = fire.get("timeSpawnBullet", defaults_fire["timeSpawnBullet"])
    rate = fire.get("rateSpawn", defaults_fire["rateSpawn"])
    lo = fire.get("minSpeedBullet", defaults_fire["minSpeedBullet"])
    hi = fire.get("maxSpeedBullet", defaults_fire["maxSpeedBullet"])
    dive = f"after {control.get('timeBeginHunt', 2.0)} s, {control.get('timeHunt', defaults_control['timeHunt'])} s" \
        if hunt else "off"
    return {
        "shapes": "; ".join(shapes),
        "enemies": enemies,
        "health": f"{min(healths)}-{max(healths)}" if healths and min(healths) != max(healths)
        else str(healths[0] if healths else "-"),
        "speed": f"{min(speeds)}-{max(speeds)}" if speeds and min(speeds) != max(speeds) else str(speeds[0] if speeds else "-"),
        "fire": f"{tick} s, {rate} %, eggs {lo}-{hi}" if fires else "off",
        "dive": dive,
        "boss": boss,
    }


def load_autoplay():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "autoplay.json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def autopilot_cell(autoplay, scene):
    runs = autoplay["levels"].get(scene[len("Level"):], []) if autoplay and scene.startswith("Level") else []
    if not runs:
        return "-"

    def span(key, unit=""):
        lo, hi = min(r[key] for r in runs), max(r[key] for r in runs)
        return f"{lo}{unit}" if lo == hi else f"{lo}-{hi}{unit}"
    won = sum(r["won"] for r in runs)
    return f"won {won}/{len(runs)}, {span('time', ' s')}, score {span('score')}, coins {span('coins')}"


def levels_doc(assets):
    names = [f"Level{n}" for n in range(1, 24)] + ["Endless"]
    scenes = [s for s in names if os.path.exists(os.path.join(assets, "scenes", s + ".json"))]
    out = ["# Levels", "",
           "Levels 4 to 23 and Endless are written by `tools/levelgen/levelgen.py` from the descriptions in",
           "`tools/levelgen/levels.py`; this page is written by the same program from the scene files",
           "(levels 1 to 3 included). Run `python3 tools/levelgen/levelgen.py` after changing a description.",
           "",
           "Difficulty rises through the content's values only. A turn's difficulty d runs from 0 (level 1)",
           "to 1 (level 23), a little more towards the end of each level; Endless runs from about 0.15 to",
           "1.3. From d come the chickens' speed and health (the `wave_*` templates have a health of 0, so",
           "the spawner's `HeathChicken` gives it), the formation's fire tick, fire rate and egg speeds, the",
           "dive delay and dive time, and the boss's health, speed and gun levels (each gun level's first",
           "gun fires faster and its bullets fly faster; from level 12 on a boss also aims at the ship during",
           "its first gun level).",
           "",
           "Columns: enemies and their health (hit points), the chickens' path speed, the formation's fire",
           "(tick, chance per tick, egg speed range), the dives (delay after the formation is complete,",
           "dive time), and the boss with its health.",
           ""]
    autoplay = load_autoplay()
    if autoplay:
        seeds = autoplay["seeds"]
        out += [f"The autopilot column is `tools/levelgen/autoplay.py`: every level played from the map by",
                f"`quorvex --headless --autoplay --levels 1-23` on seeds {seeds[0]} to {seeds[-1]} (one revive by a",
                "watched video allowed), as levels won, and the ranges of the run clock, score and coins picked",
                "up over those runs. Run it again after changing a level or the pilot.", ""]
    summary = ["| Level | Turns | Enemies | Health | Fire (hardest turn) | Boss | Autopilot |",
               "| --- | --- | --- | --- | --- | --- | --- |"]
    body = []
    for s in scenes:
        with open(os.path.join(assets, "scenes", s + ".json")) as f:
            data = json.load(f)
        turns = [o for o in data["objects"] if o.get("template") == "turn"]
        rows = [summarise_turn(assets, t) for t in turns]
        all_h = []
        for r in rows:
            all_h += [int(x) for x in r["health"].split("-") if x.isdigit()]
        bosses = [r["boss"] for r in rows if r["boss"]]
        fires = [r["fire"] for r in rows if r["fire"] != "off"]
        summary.append(f"| {s} | {len(turns)} | {sum(r['enemies'] for r in rows)} | "
                       f"{min(all_h)}-{max(all_h)} | {fires[-1] if fires else 'off'} | {', '.join(bosses)} | "
                       f"{autopilot_cell(autoplay, s)} |")
        body += [f"## {s}", "", "| Turn | Groups | Enemies | Health | Speed | Fire | Dives | Boss |",
                 "| --- | --- | --- | --- | --- | --- | --- | --- |"]
        for i, r in enumerate(rows):
            body.append(f"| {i + 1} | {r['shapes']} | {r['enemies']} | {r['health']} | {r['speed']} | "
                        f"{r['fire']} | {r['dive']} | {r['boss']} |")
        body.append("")
    return "\n".join(out + summary + [""] + body)


# ---------------------------------------------------------------------------------------------

def outputs(assets):
    files = {}
    for level in levels.all_levels():
        files[os.path.join(assets, "scenes", level.name + ".json")] = render(scene(assets, level)) + "\n"
    return files


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--docs", default=os.path.join(ROOT, "docs", "levels.md"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    files = outputs(args.assets)
    stale = []
    for path, text in files.items():
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale.append(path)
            if not args.check:
                with open(path, "w") as f:
                    f.write(text)
    if not args.check:
        doc = levels_doc(args.assets)
        with open(args.docs, "w") as f:
            f.write(doc)
    elif os.path.exists(args.docs) and open(args.docs).read() != levels_doc(args.assets):
        stale.append(args.docs)
    for path in stale:
        print(("stale: " if args.check else "wrote: ") + os.path.relpath(path, ROOT))
    return 1 if args.check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
