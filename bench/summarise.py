#!/usr/bin/env python3
"""Summarises the runs that scripts/bench.sh (or scripts/bench-windows.sh) collected: min, median
and max of each figure. Measurements that were not run are left out of the table; a figure that a
system does not report (a value that is not a number) shows no values."""
import json
import statistics
import sys
from pathlib import Path

# (file stem, key, label, unit, target text)
ROWS = [
    ("update-instant", "wall_ms", "Whole update, instant device: wall time", "ms", ""),
    ("update-instant", "cpu_ms", "Whole update, instant device: CPU time", "ms", ""),
    ("update-instant", "exchanges", "Whole update: exchanges", "", ""),
    ("update-instant", "per_exchange_ms", "Host time per exchange (1 ms poll floor)", "ms", "<= 1.2"),
    ("update-instant", "per_exchange_without_pause_ms", "Host time per exchange, without the run's 100 ms pause", "ms", ""),
    ("update-instant", "polls_per_exchange", "Instant device: 1 ms poll sleeps per exchange", "", ""),
    ("update-instant", "mean_poll_us", "Instant device: length of one 1 ms poll sleep", "us", ""),
    ("update-instant", "peak_kib", "Peak RSS after a whole update (with emulated device)", "KiB", ""),
    ("cli-update-instant", "wall_ms", "Command line, instant device: wall time (whole command)", "ms", ""),
    ("cli-update-instant", "cpu_ms", "Command line, instant device: CPU time", "ms", ""),
    ("cli-update-instant", "per_exchange_ms", "Command line, instant device: host time per exchange", "ms", ""),
    ("cli-update-instant", "polls_per_exchange", "Command line, instant device: polls per exchange", "", ""),
]
# The realistic device, for each front: how close each comes to what the device itself takes.
for stem, front in (("update-realistic", "Window"), ("cli-update-realistic", "Command line")):
    ROWS += [
        (stem, "wall_ms", f"{front}, realistic device: wall time", "ms", ""),
        (stem, "device_ms", f"{front}, realistic device: device-bound minimum", "ms", ""),
        (stem, "ratio", f"{front}, realistic device: wall / device-bound minimum", "", ""),
        (stem, "host_extra_per_exchange_ms", f"{front}, realistic device: host time beyond the device, per exchange", "ms", ""),
        (stem, "polls_per_exchange", f"{front}, realistic device: polls per exchange", "", ""),
        (stem, "mean_poll_us", f"{front}, realistic device: mean length of a poll", "us", ""),
    ]
ROWS += [
    ("update-bus-ceiling", "wall_ms", "Bus-ceiling wire: wall time", "ms", ""),
    ("update-bus-ceiling", "device_ms", "Bus-ceiling wire: device-bound minimum", "ms", ""),
    ("update-bus-ceiling", "ratio", "Bus-ceiling wire: wall / device-bound minimum", "", ""),
    ("update-bus-ceiling", "host_extra_per_exchange_ms", "Bus-ceiling wire: host time beyond the device, per exchange", "ms", ""),
    ("update-bus-ceiling", "mean_poll_us", "Bus-ceiling wire: length of one 1 ms poll sleep", "us", ""),
    ("startup", "load_ms", "Start-up: verify and load five images", "ms", "< 50"),
    ("startup", "load_cpu_ms", "Start-up: CPU time of those loads", "ms", ""),
    ("startup", "window_ms", "Start-up: window with panel (includes the loads)", "ms", ""),
    ("startup", "peak_kib", "Peak RSS after start-up", "KiB", ""),
    ("idle", "idle_cpu_percent", "Idle CPU after start-up, window on screen", "%", "0"),
    ("idle-off-screen", "idle_cpu_percent", "Idle CPU after start-up, panel off screen", "%", "0"),
    ("idle-after-update", "idle_cpu_percent", "Idle CPU after a completed update", "%", "0"),
    ("idle", "idle_wakeups_per_s", "Idle wake-ups after start-up, window on screen", "1/s", ""),
    ("idle-off-screen", "idle_wakeups_per_s", "Idle wake-ups after start-up, panel off screen", "1/s", ""),
    ("idle-after-update", "idle_wakeups_per_s", "Idle wake-ups after a completed update", "1/s", ""),
    ("idle-outside", "idle_cpu_percent", "Idle CPU, window on screen, read by Linux over the wake-ups' span", "%", ""),
    ("idle-outside", "wineserver_cpu_percent", "Wine server's CPU over that span", "%", ""),
]

CODECS = [
    ("BM_MemcpyCeiling", "memcpy of 4096 bytes (ceiling)", ""),
    ("BM_CalcCrc32", "CalcCrc32 over 4096 bytes", ">= 500"),
    ("BM_Convert87s", "Convert87s of 4096 bytes", ">= 500"),
    ("BM_Convert78", "Convert78 back to 4096 bytes", ""),
]


def runs_of(results: Path, stem: str):
    path = results / f"{stem}.txt"
    if not path.exists():
        return []
    runs = []
    for line in path.read_text().splitlines():
        pairs = dict(item.split("=", 1) for item in line.split() if "=" in item)
        numbers = {k: float(v) for k, v in pairs.items() if is_number(v)}
        if numbers:
            runs.append(numbers)
    return runs


def is_number(text: str) -> bool:
    try:
        float(text)
        return True
    except ValueError:
        return False


def codec_rates(results: Path):
    path = results / "codecs.json"
    if not path.exists():
        return {}
    rates = {}
    for entry in json.loads(path.read_text())["benchmarks"]:
        if entry.get("run_type") == "iteration":
            rates.setdefault(entry["run_name"], []).append(entry["bytes_per_second"] / 1e6)
    return rates


def cell(value: float) -> str:
    return f"{value:.0f}" if abs(value) >= 1000 else f"{value:.4g}"


def row(label, unit, target, values):
    if not values:
        return f"| {label} | {unit} | - | - | - | 0 | {target} |"
    return (f"| {label} | {unit} | {cell(min(values))} | {cell(statistics.median(values))} | "
            f"{cell(max(values))} | {len(values)} | {target} |")


def main():
    results = Path(sys.argv[1])
    lines = ["| figure | unit | min | median | max | runs | target |",
             "| --- | --- | ---: | ---: | ---: | ---: | --- |"]
    for stem, key, label, unit, target in ROWS:
        if not (results / f"{stem}.txt").exists():
            continue
        values = [run[key] for run in runs_of(results, stem) if key in run]
        lines.append(row(label, unit, target, values))
    if (results / "codecs.json").exists():
        rates = codec_rates(results)
        for name, label, target in CODECS:
            lines.append(row(label, "MB/s", target, rates.get(name, [])))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
