#!/usr/bin/env python3
"""Plays every level with the game's autopilot on five seeds and keeps the results for the level
table of docs/levels.md.

Usage: tools/levelgen/autoplay.py [--game BUILD/quorvex] [--seeds 1-5]
Writes tools/levelgen/autoplay.json, then rewrites docs/levels.md (levelgen.py reads the file).
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RESULTS = os.path.join(HERE, "autoplay.json")
LINE = re.compile(r"level\s+(\d+)\s+(won|lost)\s+score\s+(\d+)\s+time\s+(\d+) s\s+coins\s+(\d+)\s+frames\s+(\d+)")


def play(game, seed):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([game, "--headless", "--autoplay", "--levels", "1-23", "--seed", str(seed),
                              "--data-dir", data], capture_output=True, text=True, check=True).stdout
    results = {}
    for m in LINE.finditer(out):
        results[int(m.group(1))] = {"won": m.group(2) == "won", "score": int(m.group(3)),
                                    "time": int(m.group(4)), "coins": int(m.group(5))}
    if len(results) != 23:
        sys.exit(f"seed {seed}: expected 23 result lines, got {len(results)}:\n{out}")
    return results


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "quorvex"))
    ap.add_argument("--seeds", default="1-5")
    args = ap.parse_args()
    first, last = (int(x) for x in args.seeds.split("-"))
    seeds = list(range(first, last + 1))
    per_level = {str(level): [] for level in range(1, 24)}
    for seed in seeds:
        print(f"seed {seed} ...", flush=True)
        for level, r in play(args.game, seed).items():
            per_level[str(level)].append(dict(seed=seed, **r))
    with open(RESULTS, "w") as f:
        json.dump({"seeds": seeds, "levels": per_level}, f, indent=1)
        f.write("\n")
    sys.path.insert(0, HERE)
    import levelgen
    with open(os.path.join(ROOT, "docs", "levels.md"), "w") as f:
        f.write(levelgen.levels_doc(os.path.join(ROOT, "assets")))
    print("wrote tools/levelgen/autoplay.json and docs/levels.md")


if __name__ == "__main__":
    main()
