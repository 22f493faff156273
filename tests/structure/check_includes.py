#!/usr/bin/env python3
"""Fails on an #include that reaches into a layer it must not see.

The layers, from the bottom: the core (archive/), the codecs (codecs/),
packing (packing/: pictures into an archive, which sees the core and the
codecs only), the exporter's shared folders (app/extract/cli, output,
reading), its commands (one folder each), and on top the exporter's command
line and the programs' entries. Each file may include its own layer and
those below; a command folder no other command's; the core, the codecs and
packing neither Qt nor the command-line parser, and packing, which the web
page builds, neither files by name nor threads. The window (viewer/) sees
the core and the codecs only.
Tests, benchmarks, tools and fuzzers may include anything.

Usage: check_includes.py SOURCE_DIR
"""

import pathlib
import re
import sys

SHARED = {"cli", "output", "reading"}
INCLUDE_ROOTS = ["archive", "codecs", "packing", "app/extract", "app", "viewer"]
FOREIGN_LIBRARIES = re.compile(r"<(Q[A-Za-z]+|CLI/)")
OPERATING_SYSTEM = re.compile(r"<(filesystem|thread|mutex|condition_variable|fstream)>")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
FORMAT_TABLE = pathlib.Path("codecs/picture_formats.h")


def layer_of(relative):
    """The layer a source file belongs to, or None for what is not checked."""
    parts = relative.parts
    if parts[0] == "archive":
        return ("core",)
    if parts[0] == "codecs":
        return ("codecs",)
    if parts[0] == "packing":
        return ("packing",)
    if parts[0] == "viewer":
        return ("viewer",)
    if parts[:2] == ("app", "extract") and len(parts) > 3:
        folder = parts[2]
        return ("shared", folder) if folder in SHARED else ("command", folder)
    if parts[0] == "app":
        return ("front",)
    return None


def allowed(including, included):
    kind, target = including[0], included[0]
    if kind == "core":
        return target == "core"
    if kind == "codecs":
        return target in ("core", "codecs")
    if kind == "packing":
        return target in ("core", "codecs", "packing")
    if kind == "viewer":
        return target in ("core", "codecs", "viewer")
    if kind == "shared":
        return target in ("core", "codecs", "packing", "shared")
    if kind == "command":
        return target in ("core", "codecs", "packing", "shared") or included == including
    return True


def resolve(source, name, root):
    """Where a quoted include lands, as the compiler looks: beside the file,
    then in the include roots, which must not both hold it."""
    beside = source.parent / name
    if beside.is_file():
        return beside, None
    found = [root / r / name for r in INCLUDE_ROOTS if (root / r / name).is_file()]
    if len(found) > 1:
        return None, "is found in " + " and ".join(str(f.relative_to(root)) for f in found)
    return (found[0] if found else None), None


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    faults = []
    for source in sorted(root.glob("**/*")):
        if source.suffix not in (".h", ".cpp") or any(p.startswith("build") for p in source.relative_to(root).parts):
            continue
        relative = source.relative_to(root)
        including = layer_of(relative)
        if including is None:
            continue
        for quote, name in INCLUDE.findall(source.read_text(errors="replace")):
            where = f"{relative}: #include {name}"
            if quote == "<":
                if including[0] in ("core", "codecs", "packing") and FOREIGN_LIBRARIES.match("<" + name):
                    faults.append(f"{where}: the {including[0]} uses no Qt and no command line")
                if including[0] == "packing" and OPERATING_SYSTEM.match("<" + name + ">"):
                    faults.append(f"{where}: packing opens no files by name and starts no threads")
                continue
            target, ambiguity = resolve(source, name, root)
            if ambiguity:
                faults.append(f"{where} {ambiguity}")
                continue
            if target is None:
                continue
            target = target.resolve().relative_to(root)
            if target == FORMAT_TABLE and len(relative.parts) > 2 and relative.parts[0] == "codecs":
                faults.append(f"{where}: a format's part may not include the table that dispatches to it")
            included = layer_of(target)
            if included is not None and not allowed(including, included):
                faults.append(f"{where}: {' '.join(including)} may not include {' '.join(included)}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
