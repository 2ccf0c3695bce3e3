#!/usr/bin/env python3
"""The table of scripts/bench-load.sh: each front's wall time / device-bound minimum against the
realistic device, without load and with stress-ng on every core, every pass's figure and the
median, and the page's start on localhost; the machine's load average sampled in each pass."""
import statistics
import sys
from pathlib import Path

FRONTS = (("window", "update-realistic", "Window"), ("cli", "cli-update-realistic", "qtr4-cli"), ("page", "page-update-realistic", "Page (Chromium)"))
LOADS = (("none", "without load"), ("stress", "with stress-ng on every core"))


def values(path: Path, key: str, tag: str = ""):
    """The numbers of `key` in the file's key=value lines (those that begin with `tag`, if given)."""
    if not path.exists():
        return []
    found = []
    for line in path.read_text().splitlines():
        if tag and not line.startswith(tag + " "):
            continue
        pairs = dict(item.split("=", 1) for item in line.split() if "=" in item)
        if key in pairs:
            found.append(float(pairs[key]))
    return found


def numbers_in(path: Path):
    """A file of plain numbers, one a line."""
    return [float(word) for word in path.read_text().split()] if path.exists() else []


def cell(numbers, digits):
    if not numbers:
        return "(none)"
    each = ", ".join(f"{n:.{digits}f}" for n in numbers)
    return f"{statistics.median(numbers):.{digits}f} ({each})"


def main():
    results, cores = Path(sys.argv[1]), sys.argv[2]
    print(f"Realistic device, {cores} cores: wall / device-bound minimum, median (each pass)\n")
    print("| front | " + " | ".join(name for _, name in LOADS) + " |")
    print("| --- | " + " | ".join("---:" for _ in LOADS) + " |")
    for stem, tag, name in FRONTS:
        tag = tag if stem == "page" else ""
        print(f"| {name} | " + " | ".join(cell(values(results / f"{stem}-{load}.txt", "ratio", tag), 4) for load, _ in LOADS) + " |")
    starts = [cell(values(results / f"page-{load}.txt", "ready_ms", "page-start"), 0) for load, _ in LOADS]
    print("| Page's start on localhost to its lists, ms | " + " | ".join(starts) + " |")
    loads = [cell(numbers_in(results / f"loadavg-{load}.txt"), 1) for load, _ in LOADS]
    print("| 1-minute load average, 60 s into each pass | " + " | ".join(loads) + " |")


if __name__ == "__main__":
    main()
