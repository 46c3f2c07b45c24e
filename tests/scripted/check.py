"""Counting checks and failures for the scripted tests; finish() sets the exit status."""
import sys


def shorten(value, most=240):
    text = repr(value)
    return text if len(text) <= most else text[:most] + f"... ({len(text)} characters)"


class Checks:
    def __init__(self, name):
        self.name, self.count, self.failures = name, 0, []

    def equal(self, what, expected, actual):
        self.count += 1
        if expected != actual:
            if isinstance(expected, list) and isinstance(actual, list) and len(expected) == len(actual):
                at = next(i for i, (e, a) in enumerate(zip(expected, actual)) if e != a)
                what, expected, actual = f"{what} (item {at} of {len(expected)})", expected[at], actual[at]
            self.failures.append(f"{what}: expected {shorten(expected)}, got {shorten(actual)}")

    def true(self, what, condition):
        self.equal(what, True, bool(condition))

    def finish(self):
        for failure in self.failures[:60]:
            print("FAIL:", failure)
        if len(self.failures) > 60:
            print(f"... and {len(self.failures) - 60} more")
        print(f"{self.name}: {self.count} checks, {len(self.failures)} failed")
        if self.count == 0:
            print("FAIL: no check ran")
        sys.exit(1 if self.failures or self.count == 0 else 0)


def pool_map(function, tasks):
    """Runs independent cases across the processors this process may run on
    (taskset's, not the machine's)."""
    import multiprocessing
    import os
    processors = len(os.sched_getaffinity(0))
    with multiprocessing.get_context("fork").Pool(processors) as pool:
        return pool.map(function, tasks, chunksize=max(1, len(tasks) // (8 * processors)))
