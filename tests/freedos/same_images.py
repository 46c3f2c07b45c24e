#!/usr/bin/python3
"""Compares disk images byte for byte, as cmp does, reading only where either
file holds data: a hole reads as zeros, so where both have holes they agree.
A 16 MB hard disk of a case holds some hundred KB, and reading the rest
through its holes costs more than the case's DOS does.

    same_images.py A1 B1 [A2 B2 ...]

Prints one line for each pair: "same", "differ" or "missing".
"""
import os
import sys

CHUNK = 1 << 20


def data_runs(fd, size):
    """The [start, end) runs of FD that hold data."""
    runs, at = [], 0
    while at < size:
        try:
            at = os.lseek(fd, at, os.SEEK_DATA)
        except OSError:  # no data after AT
            break
        end = os.lseek(fd, at, os.SEEK_HOLE)
        runs.append((at, end))
        at = end
    return runs


def same(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        size = os.fstat(fa.fileno()).st_size
        if os.fstat(fb.fileno()).st_size != size:
            return False
        for start, end in data_runs(fa.fileno(), size) + data_runs(fb.fileno(), size):
            for at in range(start, end, CHUNK):
                length = min(CHUNK, end - at)
                if os.pread(fa.fileno(), length, at) != os.pread(fb.fileno(), length, at):
                    return False
        return True


def main():
    paths = sys.argv[1:]
    if not paths or len(paths) % 2:
        sys.exit("usage: same_images.py A1 B1 [A2 B2 ...]")
    for a, b in zip(paths[::2], paths[1::2]):
        try:
            print("same" if same(a, b) else "differ")
        except FileNotFoundError:
            print("missing")


if __name__ == "__main__":
    main()
