#!/usr/bin/env python3
"""Lists the include links of the source tree that break its layering (docs/layers.md).

- Library order: a source of one library (base, controls, documents_core, documents, app_data,
  app, the program) that includes a source of a library it does not link, directly or through
  the libraries it links. So base includes only base, controls only base, app_data only base and
  documents_core, and nothing below app includes app/ (an include from controls/ into app/main,
  or from app/data into a window folder, is one).
- Folder table: an include between two folders of app/ that the folder tables of docs/layers.md
  do not allow (each folder may include the folders its row names; a window folder may include
  any folder of app/data as well; "any" allows every folder, and so does the program's
  app/main.cpp).
- Folder cycles: groups of app/ folders (each folder on its own, so app/data/common and
  app/data/settings are two) that include each other, directly or round about.

Library membership and the links come from the CMakeLists files of base/, controls/, documents/
and app/ (target_sources, add_library, add_executable, target_link_libraries); a header that no
list names belongs to the library of its .cpp, else to that of its folder's listed files.

Prints each finding with one include line that makes it; exits 1 when there is any, 0 when the
tree is clean.

--root DIR checks another tree laid out like this one (the script's own by default);
--include FILE=HEADER adds the include of HEADER to FILE (both relative to the root) as though it
stood in FILE, so the check can be shown to fail (tests/layers/IncludeCases.py).
"""
import argparse
import re
import sys
from pathlib import Path

LIBRARY_FOLDERS = ("base", "controls", "documents", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = re.compile(r"target_sources\(\s*(\w+)\s+(?:PRIVATE|PUBLIC|INTERFACE)([^)]*)\)", re.S)
ADD_TARGET = re.compile(r"add_(?:library|executable)\(\s*(\w+)([^)]*)\)", re.S)
ALIAS = re.compile(r"add_library\(\s*([\w:]+)\s+ALIAS\s+(\w+)\s*\)")
LINKS = re.compile(r"target_link_libraries\(\s*(\w+)([^)]*)\)", re.S)


def cmake_text(path):
    return re.sub(r"#.*", "", path.read_text(encoding="utf-8"))


class Tree:
    def __init__(self, root, extra_includes):
        self.root = root
        self.app = root / "app"
        self.extra = extra_includes  # {Path: [header names]}
        self.files = sorted(p.resolve() for folder in LIBRARY_FOLDERS if (root / folder).is_dir()
                            for p in (root / folder).rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())
        self.owner, self.links = self._read_cmake()

    def _read_cmake(self):
        owner, links, aliases = {}, {}, {}
        lists = [p for folder in LIBRARY_FOLDERS if (self.root / folder).is_dir()
                 for p in (self.root / folder).rglob("CMakeLists.txt")]
        for cmake in lists:
            text = cmake_text(cmake)
            for alias, target in ALIAS.findall(text):
                aliases[alias] = target
        for cmake in lists:
            text = cmake_text(cmake)
            bodies = SOURCES.findall(text) + [(t, b) for t, b in ADD_TARGET.findall(text) if "ALIAS" not in b]
            for target, body in bodies:
                links.setdefault(target, set())
                for name in body.split():
                    if name.endswith((".h", ".cpp")):
                        owner[(cmake.parent / name).resolve()] = target
            for target, body in LINKS.findall(text):
                for name in body.split():
                    name = aliases.get(name, name)
                    if name.startswith("quendrel"):
                        links.setdefault(target, set()).add(name)
        return owner, links

    def library(self, path):
        if path in self.owner:
            return self.owner[path]
        if path.with_suffix(".cpp") in self.owner:
            return self.owner[path.with_suffix(".cpp")]
        for other, target in self.owner.items():
            if other.parent == path.parent:
                return target
        return None

    def reachable(self, target):
        seen, todo = {target}, [target]
        while todo:
            for dep in self.links.get(todo.pop(), ()):
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        return seen

    def includes(self, path):
        """The tree's files that path includes, each with the line that does it."""
        names = INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))
        names += self.extra.get(path, [])
        found = []
        for name in names:
            for candidate in (self.root / name, path.parent / name):
                if candidate.is_file():
                    found.append((candidate.resolve(), f'#include "{name}"'))
                    break
        return found

    def rel(self, path):
        return path.relative_to(self.root.resolve()).as_posix()

    def app_folder(self, path):
        """The folder of an app/ file relative to app/, e.g. "main" or "data/common"; None outside app/."""
        if self.app.resolve() not in path.parents:
            return None
        rel = path.parent.relative_to(self.app.resolve())
        return rel.as_posix() if rel.parts else "."


def folder_table(root):
    """The allowed includes between app/ folders from docs/layers.md: {folder: set or "any"}."""
    allowed = {}
    doc = root / "docs" / "layers.md"
    if not doc.is_file():
        return allowed
    section = None
    for line in doc.read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            section = "data" if "app/data/" in line else "app" if "app/" in line else None
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.startswith("|") else []
        if section is None or len(cells) < 3 or set(cells[0]) <= set("-: ") or cells[0] == "folder":
            continue
        prefix = "data/" if section == "data" else ""
        folders = [prefix + f for f in re.findall(r"`([\w/]+)`", cells[0])]
        last = cells[-1]
        if last == "any":
            targets = "any"
        else:
            targets = {prefix + t.strip() for t in re.split(r",", last) if re.fullmatch(r"\s*[\w/]+\s*", t)}
        for f in folders:
            allowed[f] = targets
    return allowed


def is_data(folder):
    return folder == "data" or folder.startswith("data/")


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


def check(root, extra_includes):
    tree = Tree(root, extra_includes)
    table = folder_table(root)
    findings = []
    graph = {}  # app folder -> {app folder: example}
    for f in tree.files:
        lib_f = tree.library(f)
        for target, line in tree.includes(f):
            example = f"{tree.rel(f)}: {line}"
            lib_t = tree.library(target)
            if lib_f and lib_t and lib_t not in tree.reachable(lib_f):
                findings.append(f"Library order: {lib_f} does not link {lib_t}: {example}")
            a, b = tree.app_folder(f), tree.app_folder(target)
            if a is None or b is None or a == b:
                continue
            graph.setdefault(a, {}).setdefault(b, example)
            allowed = "any" if a == "." else table.get(a)  # app/main.cpp, the program
            window_into_data = not is_data(a) and is_data(b)
            if allowed != "any" and not window_into_data and (allowed is None or b not in allowed):
                findings.append(f"Folder table: app/{a} may not include app/{b} (docs/layers.md): {example}")

    for component in strongly_connected(graph):
        members = set(component)
        findings.append(f"Folder cycle: {', '.join(component)}")
        for a in component:
            for b, example in sorted(graph.get(a, {}).items()):
                if b in members:
                    findings.append(f"  {a} -> {b}   ({example})")
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    parser.add_argument("--include", action="append", default=[], metavar="FILE=HEADER")
    args = parser.parse_args()
    root = args.root.resolve()
    extra = {}
    for item in args.include:
        file, _, header = item.partition("=")
        extra.setdefault((root / file).resolve(), []).append(header)
    findings = check(root, extra)
    for line in findings:
        print(line)
    if findings:
        return 1
    print("The tree follows docs/layers.md: the library order, the folder tables of app/, no folder cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
