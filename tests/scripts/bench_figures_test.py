#!/usr/bin/env python3
"""A bench program's figure lines reach a script that reads its output through a pipe: every
figure is a clean line "figure <name> <value> <unit>", the first one too (the benchmark reporter's
colour codes once put an escape in front of it).

Usage: bench_figures_test.py BENCH_PROGRAM BENCHMARK_FILTER FIGURE_NAME..."""

import re
import subprocess
import sys

FIGURE = re.compile(r"^figure (\S+) (\S+) (\S+)$")


def main():
    program, bench_filter, expected = sys.argv[1], sys.argv[2], sys.argv[3:]
    run = subprocess.run([program, "--benchmark_filter=" + bench_filter, "--benchmark_min_time=0.001"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=240)
    out = run.stdout.decode("utf-8", "replace")
    if run.returncode != 0:
        print(out)
        print(f"{program} exited with {run.returncode}")
        return 1
    figures = {}
    for line in out.splitlines():
        m = FIGURE.match(line)
        if m:
            figures[m.group(1)] = m.group(2)
        elif "figure" in line or "\x1b" in line:
            print(f"not a clean line: {line!r}")
            return 1
    missing = [name for name in expected if name not in figures]
    if missing:
        print(out)
        print(f"no '^figure' line for: {', '.join(missing)}")
        return 1
    for name in expected:
        float(figures[name])  # a number
    print("figures: " + ", ".join(f"{k} {v}" for k, v in figures.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
