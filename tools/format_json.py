#!/usr/bin/env python3
"""Rewrites JSON content files in the house style: two-space indents, short lists of plain values
on one line. Usage: tools/format_json.py FILE..."""
import json
import sys


def render(value, indent=0):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {render(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        flat = json.dumps(value)
        if all(not isinstance(v, (dict, list)) for v in value) and len(flat) + len(pad) < 100:
            return flat
        if not value:
            return "[]"
        return "[\n" + ",\n".join(pad + "  " + render(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    with open(path, "w") as f:
        f.write(render(data) + "\n")
