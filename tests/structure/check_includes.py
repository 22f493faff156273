#!/usr/bin/env python3
"""Fails on an #include that hides its layer or reaches into one it must not
see.

Every quoted include names its file from the project's top
("archive/picture.h"), so the layer it reaches into reads off the text. The
layers, from the bottom: the core (archive/), the codecs (codecs/), packing
(packing/: pictures into an archive), the page's own C++ (web/), the
exporter's shared folders (app/extract/cli, output, reading), its commands
(one folder each), and on top the exporter's command line and the programs'
entries. Each file may include its own layer and those below; a command
folder no other command's. The core, the codecs and packing use neither Qt
nor the command-line parser, and packing, which the web page builds, neither
files by name nor threads. The window (viewer/) sees the core and the codecs
only; the page sees the core, packing and only the codecs it builds (the
sources of the page-buildable library in codecs/CMakeLists.txt). A header
and the source of the same name are one unit, and units never include one
another in a circle: a folder's part never reaches back to the table or the
entry that uses it. Tests, benchmarks, tools and fuzzers may include any file
that exists.

Usage: check_includes.py SOURCE_DIR
"""

import pathlib
import re
import sys

SHARED = {"cli", "output", "reading"}
FOREIGN_LIBRARIES = re.compile(r"<(Q[A-Za-z]+|CLI/)")
OPERATING_SYSTEM = re.compile(r"<(filesystem|thread|mutex|condition_variable|fstream)>")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
PAGE_LIBRARY = "codecs_core"
SEES = {
    "core": {"core"},
    "codecs": {"core", "codecs"},
    "packing": {"core", "codecs", "packing"},
    "web": {"core", "page codecs", "packing", "web"},
    "viewer": {"core", "codecs", "viewer"},
    "shared": {"core", "codecs", "packing", "shared"},
}


def layer_of(relative):
    """The layer a source file belongs to, or None for what is not checked."""
    parts = relative.parts
    if parts[0] == "archive":
        return ("core",)
    if parts[0] in ("codecs", "packing", "web", "viewer"):
        return (parts[0],)
    if parts[:2] == ("app", "extract") and len(parts) > 3:
        folder = parts[2]
        return ("shared", folder) if folder in SHARED else ("command", folder)
    if parts[0] == "app":
        return ("front",)
    return None


def page_codecs(root):
    """The units of the codecs the page builds."""
    listing = (root / "codecs" / "CMakeLists.txt").read_text()
    found = re.search(r"add_library\(" + PAGE_LIBRARY + r"\s+STATIC([^)]*)\)", listing)
    sources = found.group(1).split() if found else []
    return {pathlib.Path("codecs", s).with_suffix("") for s in sources}


def allowed(including, included, target, page):
    kind, layer = including[0], included[0]
    if kind == "web" and layer == "codecs":
        return target.with_suffix("") in page
    if kind in SEES:
        return layer in SEES[kind]
    if kind == "command":
        return layer in ("core", "codecs", "packing", "shared") or included == including
    return True


def circles(edges):
    """Each circle of units found by a walk of edges, as a list of units."""
    found, state = [], {}

    def visit(unit, path):
        state[unit] = "open"
        for nxt in sorted(edges.get(unit, ())):
            if state.get(nxt) == "open":
                found.append(path[path.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[unit] = "done"

    for unit in sorted(edges):
        if unit not in state:
            visit(unit, [unit])
    return found


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    page = page_codecs(root)
    faults = []
    edges = {}
    for source in sorted(root.glob("**/*")):
        relative = source.relative_to(root)
        if source.suffix not in (".h", ".cpp") or any(
            p.startswith(("build", "node_modules", ".")) for p in relative.parts
        ):
            continue
        including = layer_of(relative)
        for quote, name in INCLUDE.findall(source.read_text(errors="replace")):
            where = f"{relative}: #include {name}"
            if quote == "<":
                kind = including[0] if including else None
                if kind in ("core", "codecs", "packing") and FOREIGN_LIBRARIES.match("<" + name):
                    faults.append(f"{where}: the {kind} uses no Qt and no command line")
                if kind == "packing" and OPERATING_SYSTEM.match("<" + name + ">"):
                    faults.append(f"{where}: packing opens no files by name and starts no threads")
                continue
            target = pathlib.Path(name)
            if not (root / target).is_file():
                faults.append(f"{where}: names no file from the project's top")
                continue
            if including is None:
                continue
            if relative.with_suffix("") != target.with_suffix(""):
                edges.setdefault(relative.with_suffix(""), set()).add(target.with_suffix(""))
            included = layer_of(target)
            if included is not None and not allowed(including, included, target, page):
                faults.append(f"{where}: {' '.join(including)} may not include {' '.join(included)}")
    for circle in circles(edges):
        faults.append("units include one another in a circle: " + " -> ".join(map(str, circle)))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
