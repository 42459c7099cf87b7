#!/usr/bin/env python3
"""Reads the runs that bench-compare.sh writes (RUN-base-SEED.json and RUN-new-SEED.json,
Google Benchmark's JSON) and prints, per benchmark, how much the new revision's layouts
change against the base's: their fastest and their median runs, each averaged
geometrically over the layouts, with a 95 % interval (Welch's, on the logarithms).

    bench-compare.py RUNS_DIR [time | COUNTER | worst/median]

"time" is the time a benchmark reports; for the ones that give a real-time factor
(x_realtime) it is the time that factor gives for 10 s of audio."""
import collections
import glob
import json
import math
import re
import statistics
import sys

# Student's t at 97.5 % for the degrees of freedom Welch's formula gives.
T975 = {1: 12.71, 2: 4.30, 3: 3.18, 4: 2.78, 5: 2.57, 6: 2.45, 7: 2.36, 8: 2.31, 9: 2.26,
        10: 2.23, 12: 2.18, 14: 2.14, 16: 2.12, 20: 2.09, 30: 2.04, 60: 2.00}


def value(bench, metric):
    if metric == "time":
        if "x_realtime" in bench:
            return 10000.0 / bench["x_realtime"]
        return bench["real_time"]
    if metric == "worst/median":
        if "worst_ms" in bench and bench.get("median_ms"):
            return bench["worst_ms"] / bench["median_ms"]
        return None
    return bench.get(metric)


def change(base, new):
    """The change of new's geometric mean against base's, with a 95 % interval, in %."""
    lb, ln = [math.log(x) for x in base], [math.log(x) for x in new]
    diff = statistics.mean(ln) - statistics.mean(lb)
    if len(lb) < 2 or len(ln) < 2:
        return 100 * (math.exp(diff) - 1), float("nan"), float("nan")
    vb, vn = statistics.variance(lb) / len(lb), statistics.variance(ln) / len(ln)
    if vb + vn == 0:
        half = 0.0
    else:
        dof = (vb + vn) ** 2 / (vb ** 2 / (len(lb) - 1) + vn ** 2 / (len(ln) - 1))
        t = T975[min(T975, key=lambda k: abs(k - dof))]
        half = t * math.sqrt(vb + vn)
    return tuple(100 * (math.exp(x) - 1) for x in (diff, diff - half, diff + half))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    metric = sys.argv[2] if len(sys.argv) > 2 else "time"
    # runs[benchmark][revision][layout] = the values of that layout's runs
    runs = collections.defaultdict(lambda: {"base": collections.defaultdict(list),
                                            "new": collections.defaultdict(list)})
    for path in glob.glob(sys.argv[1] + "/*.json"):
        name = re.search(r"-(base|new)-(\d+)\.json$", path)
        if not name:
            continue
        try:
            with open(path) as f:
                benchmarks = json.load(f)["benchmarks"]
        except (OSError, ValueError, KeyError):
            print("skipped unreadable run %s" % path, file=sys.stderr)
            continue
        for bench in benchmarks:
            if bench.get("run_type") == "aggregate":
                continue
            v = value(bench, metric)
            if v is not None and v > 0:
                runs[bench["name"]][name.group(1)][name.group(2)].append(v)

    print("%-64s %6s  %-28s %-28s %s" % ("benchmark (%s)" % metric, "runs", "fastest: change [95 %]",
                                         "median: change [95 %]", "layouts apart base / new"))
    for bench in sorted(runs):
        revs = runs[bench]
        if not revs["base"] or not revs["new"]:
            continue
        count = min(len(v) for rev in revs.values() for v in rev.values())
        fastest = {r: [min(v) for v in revs[r].values()] for r in revs}
        median = {r: [statistics.median(v) for v in revs[r].values()] for r in revs}
        apart = lambda xs: 100 * (max(xs) / min(xs) - 1)
        row = change(fastest["base"], fastest["new"]) + change(median["base"], median["new"])
        print("%-64s %3dx%-2d  %+5.1f %% [%+5.1f, %+5.1f]     %+5.1f %% [%+5.1f, %+5.1f]     %4.1f %% / %4.1f %%"
              % ((bench[:64], count, len(fastest["base"])) + row
                 + (apart(fastest["base"]), apart(fastest["new"]))))


if __name__ == "__main__":
    main()
