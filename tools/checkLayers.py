#!/usr/bin/env python3
"""Checks that the includes under src/ respect the layers.

The layers, from the bottom up, each a folder (or a set of folders):

    platform/            the layers that stand in for the original platform
    model/               the game model
    history/ formulas/ evaluation/ results/ search/ zone/ trends/
                         the core features, in that order
    app/                 the session, shared state, database and settings
    ui/<feature>/        the windows
    games/, games/shared/, games/<game>/
                         the registry, what several games share, each game

An include of a file under src/, written "..." or <...>, may point down the
list, never up. A game's data and procedures
need no more than the core: only each game's main.cpp, which starts its
program, may include app/, ui/ or platform/widgets/. Between the core features it
may point only to a feature earlier in their order, so they never form a
cycle. platform/widgets/ is the widget part of the platform: only ui/ and
a game's main.cpp may include it. A game's folder includes no other game's folder (only
games/shared/ and the registry). Whatever the rules allow, no two folders
may include each other, directly or through others.

Usage: checkLayers.py [SRC_DIR]   (exit status 1 on any violation)
"""

import os
import re
import sys

FEATURES = ["history", "formulas", "evaluation", "results", "search", "zone", "trends", "bets"]
RANKS = {"platform": 0, "model": 1, **{f: 2 for f in FEATURES}, "app": 3, "ui": 4, "games": 5}
WIDGETS = "platform/widgets"
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCES = (".h", ".cpp", ".inc")


def folder_of(path):
    """The folder of a path relative to src/, with '/' separators."""
    return os.path.dirname(path).replace(os.sep, "/")


def top(folder):
    return folder.split("/")[0]


def rule_violation(src, dst, name):
    """Why an include from folder `src` (in file `name`) into folder `dst` breaks the layers, or None."""
    if src == dst:
        return None
    s, d = top(src), top(dst)
    if s not in RANKS or d not in RANKS:
        return f"{src or '.'} or {dst or '.'} lies in no layer"
    if s == "games" and name != "main.cpp" and (d in ("app", "ui") or dst.startswith(WIDGETS)):
        return f"a game's data and procedures include only the core; {d}/ is for its main.cpp"
    if dst == WIDGETS or dst.startswith(WIDGETS + "/"):
        if s in ("ui", "games") or src.startswith(WIDGETS):
            return None
        return "only ui/ and a game's main.cpp may include platform/widgets/"
    if RANKS[d] > RANKS[s]:
        return f"points up from {s}/ to {d}/"
    if RANKS[d] < RANKS[s]:
        return None
    if s in FEATURES and s != d and FEATURES.index(d) > FEATURES.index(s):
        return f"core feature {s}/ includes {d}/, which comes after it ({' < '.join(FEATURES)})"
    if s == "games" and dst not in ("games", "games/shared") and not src.startswith(dst + "/"):
        return f"{src}/ includes another game's folder {dst}/"
    return None


def include_edges(src_dir):
    """(file, line, including folder, included folder, include as written) of every include of a file under src/."""
    edges = []
    for root, _, files in os.walk(src_dir):
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src_dir)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    quoted = m.group(1) is not None
                    text = m.group(1) if quoted else m.group(2)
                    # As the compiler does: a quoted name next to the file first, then
                    # either form from src/, which is on the include path. An angle
                    # include that names no file under src/ is a system or Qt header.
                    beside = os.path.normpath(os.path.join(root, text))
                    if quoted and os.path.isfile(beside):
                        target = os.path.relpath(beside, src_dir)
                    elif os.path.isfile(os.path.join(src_dir, text)):
                        target = os.path.normpath(text)
                    else:
                        continue  # generated (moc, ui_), system or outside src/
                    shown = f'"{text}"' if quoted else f"<{text}>"
                    edges.append((rel, number, folder_of(rel), folder_of(target), shown))
    return edges


def cycles(graph):
    """The strongly connected sets of more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def check(src_dir):
    """Every violation as a message line; empty when the layers hold."""
    problems = []
    graph = {}
    witness = {}
    for rel, number, src, dst, text in include_edges(src_dir):
        why = rule_violation(src, dst, os.path.basename(rel))
        if why:
            problems.append(f"src/{rel}:{number}: #include {text}: {why}")
        if src != dst:
            graph.setdefault(src, set()).add(dst)
            witness.setdefault((src, dst), f"src/{rel}:{number}")
    for component in cycles(graph):
        members = set(component)
        arrows = [f"{a}/ -> {b}/ ({witness[(a, b)]})" for a in component for b in sorted(graph[a]) if b in members]
        problems.append("folders include each other: " + "; ".join(arrows))
    return problems


def main(argv):
    src_dir = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    problems = check(os.path.abspath(src_dir))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layers")
        return 1
    print("layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
