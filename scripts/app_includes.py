#!/usr/bin/env python3
"""Lists the include links of app/ that break its layering.

- Folder cycles: groups of app/ folders (each folder on its own, so app/data/common and
  app/data/settings are two) that include each other, directly or round about.
- Headless into windows: a source of the headless library (quendrel_app_data) that includes a
  source of the window library (quendrel_app).

Library membership comes from the target_sources() blocks of the app/ CMakeLists files. Prints
each finding with one include line that makes it; exits 1 when there is any, 0 when app/ is clean.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
APP = ROOT / "app"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = re.compile(r"target_sources\(\s*(\w+)\s+(?:PRIVATE|PUBLIC|INTERFACE)([^)]*)\)", re.S)


def app_files():
    return sorted(p for p in APP.rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())


def includes(path):
    """The app/ files that path includes, each with the line that does it."""
    text = path.read_text(encoding="utf-8", errors="replace")
    found = []
    for m in INCLUDE.finditer(text):
        name = m.group(1)
        for candidate in (ROOT / name, path.parent / name):
            if candidate.is_file() and APP in candidate.resolve().parents:
                found.append((candidate.resolve(), f'#include "{name}"'))
                break
    return found


def folder(path):
    """The folder of an app/ file relative to app/, e.g. "main" or "data/common"."""
    rel = path.parent.relative_to(APP)
    return rel.as_posix() if rel.parts else "."


def library_of_files():
    owner = {}
    for cmake in APP.rglob("CMakeLists.txt"):
        text = re.sub(r"#.*", "", cmake.read_text(encoding="utf-8"))
        for target, body in SOURCES.findall(text):
            for name in body.split():
                owner[(cmake.parent / name).resolve()] = target
    return owner


def strongly_connected(graph):
    """Tarjan's algorithm; returns the components of more than one node."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in graph.get(v, {}):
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
                result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return result


def main():
    files = app_files()
    owner = library_of_files()
    graph = {}  # folder -> {folder: example}
    headless_into_windows = []
    for f in files:
        for target, line in includes(f):
            a, b = folder(f), folder(target)
            if a != b:
                graph.setdefault(a, {}).setdefault(b, f"{f.relative_to(ROOT)}: {line}")
            # A header belongs to the library that lists it, or else to its .cpp's library.
            lib_f = owner.get(f) or owner.get(f.with_suffix(".cpp"))
            lib_t = owner.get(target) or owner.get(target.with_suffix(".cpp"))
            if lib_f == "quendrel_app_data" and lib_t == "quendrel_app":
                headless_into_windows.append(f"{f.relative_to(ROOT)}: {line}")

    cycles = strongly_connected(graph)
    for component in cycles:
        members = set(component)
        print(f"Folder cycle: {', '.join(component)}")
        for a in component:
            for b, example in sorted(graph.get(a, {}).items()):
                if b in members:
                    print(f"  {a} -> {b}   ({example})")
    for line in headless_into_windows:
        print(f"Headless library includes a window source: {line}")
    if not cycles and not headless_into_windows:
        print("app/: no folder cycle, no include from the headless library into the window library")
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
