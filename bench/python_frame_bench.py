"""rara.convert_frame over the whole data set against rara-cli --batch on the
same file with the same number of jobs, repeated and interleaved so that a
busy machine slows both alike. Prints wall and CPU time per repetition and
the medians; the frame is read once, before the timing.

  PYTHONPATH=build/python python3 bench/python_frame_bench.py \
      [--cli build/bin/rara-cli] [--data ../shared/data/matches.csv] [--jobs 2] [--repetitions 5]
"""

import argparse
import resource
import statistics
import subprocess
import time

import pandas

import rara

ODDS_COLUMNS = ("odds_home", "odds_draw", "odds_away")


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def time_cli(cli, data, jobs):
    command = [cli, "--batch", data, "--columns", ",".join(ODDS_COLUMNS), "-j", str(jobs), "-o", "/dev/null"]
    cpu, wall = children_cpu(), time.perf_counter()
    subprocess.run(command, check=False, stderr=subprocess.DEVNULL)
    return time.perf_counter() - wall, children_cpu() - cpu


def time_frame(frame, jobs):
    # process_time counts the CPU time of every thread of this process.
    cpu, wall = time.process_time(), time.perf_counter()
    rara.convert_frame(frame, ODDS_COLUMNS, jobs=jobs)
    return time.perf_counter() - wall, time.process_time() - cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", default="build/bin/rara-cli")
    parser.add_argument("--data", default="../shared/data/matches.csv")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--repetitions", type=int, default=5)
    arguments = parser.parse_args()
    frame = pandas.read_csv(arguments.data, dtype=str, keep_default_na=False)
    times = {"rara-cli --batch": [], "rara.convert_frame": []}
    for repetition in range(arguments.repetitions):
        for name, measure in (("rara-cli --batch", lambda: time_cli(arguments.cli, arguments.data, arguments.jobs)),
                              ("rara.convert_frame", lambda: time_frame(frame, arguments.jobs))):
            wall, cpu = measure()
            times[name].append((wall, cpu))
            print(f"{repetition + 1}  {name:20} wall {wall:7.3f} s  cpu {cpu:7.3f} s", flush=True)
    medians = {name: (statistics.median(w for w, _ in runs), statistics.median(c for _, c in runs))
               for name, runs in times.items()}
    for name, (wall, cpu) in medians.items():
        print(f"median {name:20} wall {wall:7.3f} s  cpu {cpu:7.3f} s")
    cli, frame_times = medians["rara-cli --batch"], medians["rara.convert_frame"]
    print(f"convert_frame / batch: wall {frame_times[0] / cli[0]:.3f}  cpu {frame_times[1] / cli[1]:.3f}"
          f"  ({len(frame)} rows, -j {arguments.jobs}, {arguments.repetitions} repetitions)")


if __name__ == "__main__":
    main()
