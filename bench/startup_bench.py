#!/usr/bin/env python3
"""Whole-process benchmarks of RuvaDid against the local backend, each beside the floor (a
minimal Qt Quick window of the same size, bench_floor_window):

  first frame  process start to the first frame of the root view (the splash page), and the
               peak RSS of a run that ends there; medians over N alternating runs
  home         process start to the home screen fully loaded (its three loading groups), on a
               later start (the splash leaves for home), and the peak RSS at that moment;
               medians over N runs
  splash look  the floor's host with the splash page's drawing as its root (bench_splash_look,
               when built): process start to its first frame and that run's peak RSS, run
               alternately with the two above; what the splash's look costs without the app
  idle         CPU time over S seconds with the window hidden (in the tray) and disconnected,
               after the home screen has loaded and settled; one run each

The home screen's loading writes a log line when its last group has ended (HOME_LOADED below);
without it the home figures are left out and the idle window starts after a fixed wait.

usage: bench/startup_bench.py [build/bin folder] [runs] [--idle SECONDS] [--skip-idle]
"""
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import uuid

HOME_LOADED = b"screen_home _initialize done"
FIRST_FRAME = b"first frame"
TICKS = os.sysconf("SC_CLK_TCK")


def parse_args():
    args = [a for a in sys.argv[1:]]
    idle_seconds, skip_idle = 60, False
    if "--skip-idle" in args:
        args.remove("--skip-idle")
        skip_idle = True
    if "--idle" in args:
        i = args.index("--idle")
        idle_seconds = int(args[i + 1])
        del args[i:i + 2]
    bin_dir = os.path.abspath(args[0] if args else "build/dev/bin")
    runs = int(args[1]) if len(args) > 1 else 15
    return bin_dir, runs, idle_seconds, skip_idle


class Run:
    """One process whose stdout lines are watched for markers while it runs."""

    def __init__(self, argv, extra_env):
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        env.update(extra_env)
        self.marks = {}
        self.start = time.perf_counter()
        self.proc = subprocess.Popen(argv, cwd=os.path.dirname(argv[0]), env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            now = (time.perf_counter() - self.start) * 1000.0
            for marker in (FIRST_FRAME, HOME_LOADED):
                if marker in line and marker not in self.marks:
                    with self.changed:
                        self.marks[marker] = now
                        self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def wait_for(self, marker, timeout):
        deadline = time.monotonic() + timeout
        with self.changed:
            while marker not in self.marks and self.proc.poll() is None:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                self.changed.wait(left)
            return self.marks.get(marker)

    def status_kib(self, field):
        with open(f"/proc/{self.proc.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.reader.join(5)


def first_frame_run(argv, extra_env):
    run = Run(argv, extra_env)
    _, status, usage = os.wait4(run.proc.pid, 0)
    run.proc.returncode = os.waitstatus_to_exitcode(status)
    run.reader.join(5)
    ms = run.marks.get(FIRST_FRAME)
    if ms is None or run.proc.returncode != 0:
        raise SystemExit(f"{argv[0]} did not reach its first frame (status {status})")
    return ms, usage.ru_maxrss / 1024.0  # ms, MiB


def app_env(data_dir, **extra):
    """A fresh installation in `data_dir` that has started before (the splash leaves for
    home), its own single-instance key, and the given hooks."""
    for name in ("data", "config", "cache"):
        os.makedirs(os.path.join(data_dir, name), exist_ok=True)
    prefs_dir = os.path.join(data_dir, "data", "Vove ZAZ")
    os.makedirs(prefs_dir, exist_ok=True)
    with open(os.path.join(prefs_dir, "preferences.json"), "w") as prefs:
        json.dump({"format": 1,
                   "values": {"launch_count": {"type": "int", "value": "5"}}}, prefs)
    env = {"XDG_DATA_HOME": os.path.join(data_dir, "data"),
           "XDG_CONFIG_HOME": os.path.join(data_dir, "config"),
           "XDG_CACHE_HOME": os.path.join(data_dir, "cache"),
           "RUVADID_INSTANCE_KEY": "bench-" + uuid.uuid4().hex}
    env.update(extra)
    return env


def median(samples, index):
    return statistics.median(s[index] for s in samples)


def p90(samples, index):
    """The 90th percentile (the tail beside the median); the largest value below 2 samples."""
    values = [s[index] for s in samples]
    if len(values) < 2:
        return max(values)
    return statistics.quantiles(values, n=10, method="inclusive")[8]


def main():
    bin_dir, runs, idle_seconds, skip_idle = parse_args()
    host = os.path.join(bin_dir, "RuvaDid")
    floor = os.path.join(bin_dir, "bench_floor_window")
    look = os.path.join(bin_dir, "bench_splash_look")
    if not os.path.exists(look):
        look = None
    backend = subprocess.Popen([os.path.join(bin_dir, "dev_backend"), "--port", "18080"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    scratch = tempfile.mkdtemp(prefix="vove_bench_")
    app_frames, floor_frames, look_frames, homes, idle = [], [], [], [], {}
    try:
        for i in range(runs):
            app_frames.append(first_frame_run([host], app_env(
                os.path.join(scratch, f"frame{i}"), RUVADID_QUIT_AFTER_FIRST_FRAME="1")))
            floor_frames.append(first_frame_run([floor], {}))
            if look:
                look_frames.append(first_frame_run([look], {}))

        for i in range(runs):
            run = Run([host], app_env(os.path.join(scratch, f"home{i}")))
            try:
                loaded = run.wait_for(HOME_LOADED, 30)
                if loaded is None:
                    break
                homes.append((loaded, run.status_kib("VmHWM") / 1024.0,
                              run.status_kib("VmRSS") / 1024.0))
            finally:
                run.end()

        if not skip_idle:
            app = Run([host], app_env(os.path.join(scratch, "idle"),
                                      RUVADID_HIDE_AFTER_FIRST_FRAME="1"))
            bare = Run([floor, "--idle"], {})
            try:
                if app.wait_for(HOME_LOADED, 30) is None:
                    time.sleep(10)  # no home marker: give the start-up a fixed time instead
                bare.wait_for(FIRST_FRAME, 30)
                time.sleep(5)
                before = (app.cpu_seconds(), bare.cpu_seconds())
                time.sleep(idle_seconds)
                after = (app.cpu_seconds(), bare.cpu_seconds())
                idle = {"RuvaDid": after[0] - before[0], "floor": after[1] - before[1],
                        "rss": app.status_kib("VmRSS") / 1024.0}
            finally:
                app.end()
                bare.end()
    finally:
        backend.terminate()
        backend.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"runs: {runs}, platform: {os.environ.get('QT_QPA_PLATFORM', 'offscreen')}")
    app_ms, floor_ms = median(app_frames, 0), median(floor_frames, 0)
    app_rss, floor_rss = median(app_frames, 1), median(floor_frames, 1)
    print(f"first frame (splash)   RuvaDid {app_ms:7.1f} ms  floor {floor_ms:7.1f} ms  "
          f"ratio {app_ms / floor_ms:5.2f}")
    print(f"peak RSS at it         RuvaDid {app_rss:7.1f} MiB floor {floor_rss:7.1f} MiB "
          f"ratio {app_rss / floor_rss:5.2f}  (90th percentile RuvaDid {p90(app_frames, 1):.1f} "
          f"MiB, {p90(app_frames, 1) / floor_rss:5.2f} times the floor's median; floor "
          f"{p90(floor_frames, 1):.1f} MiB)")
    if look_frames:
        look_ms, look_rss = median(look_frames, 0), median(look_frames, 1)
        print(f"splash look alone      look    {look_ms:7.1f} ms  floor {floor_ms:7.1f} ms  "
              f"ratio {look_ms / floor_ms:5.2f}  (peak RSS {look_rss:.1f} MiB, "
              f"ratio {look_rss / floor_rss:5.2f})")
    if homes:
        home_ms, home_rss = median(homes, 0), median(homes, 1)
        print(f"home loaded            RuvaDid {home_ms:7.1f} ms  floor {floor_ms:7.1f} ms  "
              f"ratio {home_ms / floor_ms:5.2f}  ({len(homes)} runs)")
        print(f"peak RSS, home loaded  RuvaDid {home_rss:7.1f} MiB floor {floor_rss:7.1f} MiB "
              f"ratio {home_rss / floor_rss:5.2f}  (90th percentile RuvaDid "
              f"{p90(homes, 1):.1f} MiB, {p90(homes, 1) / floor_rss:5.2f} times the floor's "
              f"median)")
    else:
        print("home loaded            no \"%s\" line within 30 s: not measured"
              % HOME_LOADED.decode())
    if idle:
        print(f"idle CPU over {idle_seconds} s, hidden, disconnected  RuvaDid "
              f"{idle['RuvaDid'] * 1000:7.0f} ms ({idle['RuvaDid'] / idle_seconds * 100:5.2f} %)  "
              f"floor {idle['floor'] * 1000:7.0f} ms ({idle['floor'] / idle_seconds * 100:5.2f} %)"
              f"  RSS then {idle['rss']:6.1f} MiB")


if __name__ == "__main__":
    main()
