"""The memory rara.convert_frame takes beyond the frame it returns: the data
set repeated, converted once in a fresh process, the peak resident size
during the call against the size of the returned frame.

  PYTHONPATH=build/python python3 bench/python_frame_memory.py \
      [--data ../shared/data/matches.csv] [--repeat 10] [--jobs 2] [--text]

The peak is the kernel's high-water mark of this process (VmHWM), reset just
before the call, less the resident size then; freed memory is handed back to
the system first (malloc_trim), so that the call cannot hide its growth in
memory an earlier step left behind. The frame's size is pandas'
memory_usage: shallow (its arrays, which the call makes) and deep (with the
Python objects its cells point to, most of which the input already held).
tracemalloc's peak, which sees numpy's and Python's allocations but not
C++'s, is printed beside it.
"""

import argparse
import ctypes
import gc
import time
import tracemalloc

import pandas

import rara

ODDS_COLUMNS = ("odds_home", "odds_draw", "odds_away")
MIB = 1 << 20


def status_kib(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field} in /proc/self/status")


def settle():
    """Frees what can be freed and resets the high-water mark; returns the
    resident size in bytes."""
    gc.collect()
    ctypes.CDLL("libc.so.6").malloc_trim(0)
    with open("/proc/self/clear_refs", "w") as clear:
        clear.write("5")
    return status_kib("VmRSS") * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default="../shared/data/matches.csv")
    parser.add_argument("--repeat", type=int, default=10)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--text", action="store_true", help="read every cell as text (dtype=str)")
    arguments = parser.parse_args()
    read = {"dtype": str, "keep_default_na": False} if arguments.text else {}
    frame = pandas.read_csv(arguments.data, **read)
    frame = pandas.concat([frame] * arguments.repeat, ignore_index=True)

    tracemalloc.start()
    before = settle()
    tracemalloc.reset_peak()
    started = time.perf_counter()
    converted = rara.convert_frame(frame, ODDS_COLUMNS, jobs=arguments.jobs)
    seconds = time.perf_counter() - started
    growth = status_kib("VmHWM") * 1024 - before
    traced = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()

    shallow = converted.memory_usage(index=False, deep=False).sum()
    deep = converted.memory_usage(index=False, deep=True).sum()
    print(f"{len(frame)} rows ({'text' if arguments.text else 'typed'} cells), -j {arguments.jobs}, {seconds:.2f} s")
    print(f"returned frame: {shallow / MIB:.1f} MiB shallow, {deep / MIB:.1f} MiB deep")
    print(f"peak growth:    {growth / MIB:.1f} MiB resident, {traced / MIB:.1f} MiB traced")
    print(f"growth / frame: {growth / shallow:.2f} of shallow, {growth / deep:.2f} of deep")


if __name__ == "__main__":
    main()
