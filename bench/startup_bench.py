#!/usr/bin/env python3
"""Whole-process start-up benchmark: time from process start to the first frame of the root
view, and peak resident memory, for RuvaDid (against the local backend) and for a minimal Qt
Quick window of the same size (the floor). Prints medians over N alternating runs.

usage: bench/startup_bench.py [build/bin folder] [runs]
"""
import os
import statistics
import subprocess
import sys
import time
import uuid

bin_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/dev/bin")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15


def measure(argv, extra_env):
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env.update(extra_env)
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=os.path.dirname(argv[0]), env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    first_frame = None
    for line in proc.stdout:
        if b"first frame" in line:
            first_frame = (time.perf_counter() - start) * 1000.0
            break
    proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if first_frame is None or os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{argv[0]} did not reach its first frame (status {status})")
    return first_frame, usage.ru_maxrss / 1024.0  # ms, MiB


def main():
    host = os.path.join(bin_dir, "RuvaDid")
    floor = os.path.join(bin_dir, "bench_floor_window")
    backend = subprocess.Popen([os.path.join(bin_dir, "dev_backend"), "--port", "18080"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    results = {"RuvaDid": [], "floor (minimal Qt Quick window)": []}
    try:
        for _ in range(runs):
            results["RuvaDid"].append(measure([host], {
                "RUVADID_QUIT_AFTER_FIRST_FRAME": "1",
                "RUVADID_INSTANCE_KEY": "bench-" + uuid.uuid4().hex}))
            results["floor (minimal Qt Quick window)"].append(measure([floor], {}))
    finally:
        backend.terminate()
        backend.wait()
    print(f"runs: {runs}, platform: {os.environ.get('QT_QPA_PLATFORM', 'offscreen')}")
    for name, samples in results.items():
        ms = statistics.median(s[0] for s in samples)
        rss = statistics.median(s[1] for s in samples)
        print(f"{name:34s} first frame median {ms:7.1f} ms   peak RSS median {rss:6.1f} MiB")


if __name__ == "__main__":
    main()
