#!/usr/bin/env python3
"""The connect button's press on the real program with a window, beside its floor.

RuvaDid runs against the local backend (dev_backend, a process of its own, on port 18080) on an
X display (its own Xvfb unless DISPLAY is set), with the home screen loaded and settled. The
floor, bench_floor_press, is a plain Qt Quick window of the same size with a round button that
on its click makes the requests the app's connect made (the local backend's requests between
the app's first release and its core's exec), writes the same config.json and starts the same core. The
mouse's press and release are sent to the middle of each button through XTest; both programs
run with bench_press_probe preloaded, which notes the core's exec and each frame sent to the
display (see bench/press_probe.c), with the main thread's CPU time.

Each round starts a fresh RuvaDid (and a fresh floor), so a round's first press on each is the
first press of a freshly started program. Each pair is a connect press on each of the two, 0.7 s
apart, then the floor's core ended and the app disconnected, with a pause for the app's 2 s
debounce; which of the two is pressed first alternates from pair to pair (and the first pair's
side from round to round), so neither always meets the other still settling. For each connect
press:

  exec      the button's release to the core's exec
  frame     the release to the first frame sent to the display after it
  cpu       the main thread's CPU time from the release to that frame

Per round and over all rounds: for exec, the ratio of the app's median to the floor's and the
median of the pairs' own ratios (each app press against the floor's press of the same pair, under
the same load), with the spread of the rounds' figures and each order's pairs on their own; for
the first frame, its tail beside the median (the 90th percentile, the share over 50 ms, the
largest), over all presses and over each fresh process's first press on its own. The load is read
from /proc/loadavg at each round's start and end. The first round's first press is the app's: the
floor makes the requests that press made and starts the core with the configuration it wrote.

usage: bench/press_bench.py [bin folder] [rounds] [--presses N]
Set QT_QUICK_BACKEND=software for the software renderer (the default is OpenGL).
"""
import ctypes
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import HOME_LOADED, Run, app_env  # noqa: E402


class Backend:
    """The local backend as a process, with no notice or update to offer (their popups would
    cover home), and the requests it was asked so far."""

    BASE = "http://127.0.0.1:18080"

    def __init__(self, bin_dir):
        self.proc = subprocess.Popen([os.path.join(bin_dir, "dev_backend"), "--port", "18080"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while True:
            try:
                self.requests()
                break
            except OSError:
                if time.monotonic() > deadline or self.proc.poll() is not None:
                    raise SystemExit("the local backend did not start (port 18080 taken?)")
                time.sleep(0.1)
        self.control("reply", {"method": "GET", "path": "/notifications/{user}", "body": []})
        self.control("reply", {"method": "GET", "path": "/app/check-updates",
                               "body": {"latest_version": "0.0.1", "link": "", "comment": ""}})

    def control(self, command, body):
        request = urllib.request.Request(f"{self.BASE}/__control/{command}",
                                         data=json.dumps(body).encode(), method="POST",
                                         headers={"Content-Type": "application/json"})
        urllib.request.urlopen(request, timeout=5).read()

    def requests(self):
        with urllib.request.urlopen(f"{self.BASE}/__control/requests", timeout=5) as reply:
            return json.load(reply)

    def end(self):
        self.proc.terminate()
        self.proc.wait()


class Display:
    """XTest on the display in DISPLAY: a click whose release time is known."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XFlush", "XSync"):
            getattr(self.x11, name).argtypes = [ctypes.c_void_p] + (
                [ctypes.c_int] if name == "XSync" else [])
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("no X display")

    def click(self, x, y):
        """Presses and releases the left button at (x, y); answers the monotonic ns at the
        release."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.x11.XSync(self.display, 0)
        time.sleep(0.05)
        released = time.monotonic_ns()
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)
        return released


def window_of(pid, timeout=20):
    """The geometry (x, y, width, height) of the visible window of process `pid`."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               capture_output=True, text=True).stdout.split()
        for window in found:
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                   capture_output=True, text=True).stdout
            values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
            if int(values.get("WIDTH", 0)) > 200:
                return (window, int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                        int(values["HEIGHT"]))
        time.sleep(0.2)
    raise SystemExit(f"no window for process {pid}")


def main_thread_cpu_ns(pid):
    with open(f"/proc/{pid}/task/{pid}/schedstat") as stat:
        return int(stat.read().split()[0])


class Probe:
    """The lines bench_press_probe appends to one file."""

    def __init__(self, path):
        self.path = path
        open(path, "w").close()

    def lines(self):
        with open(self.path) as probe:
            return [line.split() for line in probe if line.strip()]

    def after(self, released, timeout=10):
        """(exec ns, first frame ns, main thread CPU at that frame) after `released`; the frame
        None when none came within a second of the exec."""
        deadline = time.monotonic() + timeout
        exec_seen = None
        while time.monotonic() < deadline:
            lines = self.lines()
            execs = [int(l[1]) for l in lines if l[0] == "exec" and int(l[1]) > released]
            frames = [(int(l[1]), int(l[2])) for l in lines
                      if l[0] == "frame" and int(l[1]) > released]
            if execs and frames:
                return execs[0], frames[0][0], frames[0][1]
            if execs:
                exec_seen = exec_seen or time.monotonic()
                if time.monotonic() - exec_seen > 1:
                    return execs[0], None, None
            time.sleep(0.02)
        return None


def press(display, geometry, pid, probe):
    _, x, y, width, height, across, down = geometry
    cx, cy = x + int(across * width), y + int(down * height)
    released = display.click(cx, cy)
    cpu_before = main_thread_cpu_ns(pid)
    seen = probe.after(released)
    if seen is None:
        return None
    exec_ns, frame_ns, frame_cpu = seen
    if frame_ns is None:
        return ((exec_ns - released) / 1e6, float("nan"), float("nan"))
    return ((exec_ns - released) / 1e6, (frame_ns - released) / 1e6,
            (frame_cpu - cpu_before) / 1e6 if frame_cpu >= 0 else float("nan"))


def start_display():
    if os.environ.get("DISPLAY"):
        return None
    number = 90 + os.getpid() % 100
    xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1920x1080x24", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = f":{number}"
    time.sleep(1.0)
    return xvfb


def seen_sign_in(data_dir):
    """Marks the sign-in offer as shown today, so the start leaves home uncovered."""
    path = os.path.join(data_dir, "data", "Vove ZAZ", "preferences.json")
    with open(path) as prefs:
        stored = json.load(prefs)
    stored["values"]["auth_popup_shown_date"] = {"type": "int", "value": str(int(time.time()))}
    with open(path, "w") as prefs:
        json.dump(stored, prefs)


def start_floor(bin_dir, scratch, index, recorded, probe_lib):
    floor_probe = Probe(os.path.join(scratch, f"floor{index}.probe"))
    floor_env = {"QT_QPA_PLATFORM": "xcb", "LD_PRELOAD": probe_lib,
                 "PRESS_PROBE_FILE": floor_probe.path}
    core_dir = os.path.join(scratch, f"core{index}")
    os.makedirs(core_dir, exist_ok=True)
    core = os.path.join(core_dir, "xray")
    shutil.copy(os.path.join(bin_dir, "xray"), core)
    floor = Run([os.path.join(bin_dir, "bench_floor_press"), "--press", Backend.BASE, core,
                 recorded["config"]] + recorded["requests"], floor_env)
    floor.wait_for(b"first frame", 30)
    window = window_of(floor.proc.pid)
    subprocess.run(["xdotool", "windowmove", window[0], "1000", "0"])
    time.sleep(0.5)
    return floor, floor_probe, window_of(floor.proc.pid) + (0.5, 0.5)


def record(backend, asked_before, bin_dir, scratch, recorded):
    """The requests the app's first connect made and the configuration it wrote: the floor's."""
    asked = backend.requests()[asked_before:]
    recorded["requests"] = [f"{r['method']} {r['path']}" + (f"?{r['query']}" if r["query"] else "")
                            for r in asked]
    print(f"  the connect's requests: {[r.split('?')[0][:40] for r in recorded['requests']]}")
    recorded["config"] = os.path.join(scratch, "config.json")
    shutil.copy(os.path.join(bin_dir, "config.json"), recorded["config"])


def middle(geometry):
    _, x, y, width, height, across, down = geometry
    return x + int(across * width), y + int(down * height)


def one_round(bin_dir, backend, scratch, index, presses, recorded):
    """A round's presses: {"app": [...], "floor": [...]}, each a row (exec ms, frame ms, cpu ms,
    pressed first in its pair, the process's first press), pair by pair."""
    probe_lib = os.path.join(bin_dir, "libbench_press_probe.so")
    data_dir = os.path.join(scratch, f"app{index}")
    app_probe = Probe(os.path.join(scratch, f"app{index}.probe"))
    env = app_env(data_dir, QT_QPA_PLATFORM="xcb", LD_PRELOAD=probe_lib,
                  PRESS_PROBE_FILE=app_probe.path)
    seen_sign_in(data_dir)
    app = Run([os.path.join(bin_dir, "RuvaDid")], env)
    floor = None
    try:
        if app.wait_for(HOME_LOADED, 60) is None:
            raise SystemExit("RuvaDid did not load home")
        if recorded:
            floor, floor_probe, floor_geometry = start_floor(bin_dir, scratch, index, recorded,
                                                             probe_lib)
        time.sleep(3)
        display = Display()
        # The connect button's middle (the ring's, in the left half).
        app_geometry = window_of(app.proc.pid) + (0.257, 0.467)
        results = {"app": [], "floor": []}
        for i in range(presses):
            app_first = (index + i) % 2 == 0
            for side in ("app", "floor") if app_first else ("floor", "app"):
                if side == "app":
                    asked_before = len(backend.requests()) if not recorded else 0
                    seen = press(display, app_geometry, app.proc.pid, app_probe)
                else:
                    seen = press(display, floor_geometry, floor.proc.pid, floor_probe)
                if seen is None:
                    raise SystemExit(f"the {side}'s press started no core")
                results[side].append(seen + (side == ("app" if app_first else "floor"), i == 0))
                time.sleep(0.7 if side != ("floor" if app_first else "app") else 0.3)
                if side == "app" and not recorded:
                    record(backend, asked_before, bin_dir, scratch, recorded)
                    floor, floor_probe, floor_geometry = start_floor(bin_dir, scratch, index,
                                                                     recorded, probe_lib)
            display.click(*middle(floor_geometry))  # the floor's core ends
            time.sleep(1.5)  # past the app's debounce since its connect
            display.click(*middle(app_geometry))  # disconnect
            time.sleep(1.5)
        return results
    finally:
        app.end()
        if floor:
            floor.end()


def med(rows, k):
    return statistics.median(r[k] for r in rows)


def pairs_ratio(app, floor):
    """The median of each pair's ratio of the release to the exec."""
    return statistics.median(a[0] / f[0] for a, f in zip(app, floor))


def percentile(values, share):
    """The nearest-rank percentile: the least value that `share` of `values` do not pass."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)]


def tail(rows):
    """The first frame after the release over `rows`: median, 90th percentile, share over 50 ms
    and the largest, in one line."""
    frames = [r[1] for r in rows if not math.isnan(r[1])]
    if not frames:
        return "no frame"
    over = sum(1 for f in frames if f > 50) / len(frames)
    return (f"median {statistics.median(frames):5.1f} p90 {percentile(frames, 0.9):5.1f} "
            f"over 50 ms {100 * over:3.0f} % largest {max(frames):5.1f} ms ({len(frames)})")


def spread(values):
    return f"{min(values):.2f}x to {max(values):.2f}x"


def by_order(app, floor, app_first):
    """The pairs of one order, as (app rows, floor rows)."""
    kept = [(a, f) for a, f in zip(app, floor) if a[3] == app_first]
    return [a for a, _ in kept], [f for _, f in kept]


def main():
    args = list(sys.argv[1:])
    presses = 10
    if "--presses" in args:
        i = args.index("--presses")
        presses = int(args[i + 1])
        del args[i:i + 2]
    bin_dir = os.path.abspath(args[0] if args else "build/dev/bin")
    rounds = int(args[1]) if len(args) > 1 else 3
    xvfb = start_display()
    backend = Backend(bin_dir)
    time.sleep(0.5)
    scratch = tempfile.mkdtemp(prefix="vove_press_")
    try:
        print(f"renderer: {os.environ.get('QT_QUICK_BACKEND', 'default (OpenGL)')}, "
              f"{presses} presses a round")
        every = {"app": [], "floor": []}
        medians_ratios, pairs_ratios, loads = [], [], []
        recorded = {}
        for index in range(rounds):
            load_before = open("/proc/loadavg").read().split()[0]
            results = one_round(bin_dir, backend, scratch, index, presses, recorded)
            load_after = open("/proc/loadavg").read().split()[0]
            loads += [float(load_before), float(load_after)]
            app = results["app"]
            floor = results["floor"]
            every["app"] += app
            every["floor"] += floor
            medians_ratios.append(med(app, 0) / med(floor, 0))
            pairs_ratios.append(pairs_ratio(app, floor))
            print(f"round {index + 1} (load {load_before} to {load_after}): "
                  f"release to exec app {med(app, 0):6.1f} ms floor {med(floor, 0):6.1f} ms "
                  f"ratio of the medians {medians_ratios[-1]:5.2f}x pairs' ratio "
                  f"{pairs_ratios[-1]:5.2f}x")
            print(f"  first frame after the release: app {tail(app)}; floor {tail(floor)}; "
                  f"first press app {app[0][1]:.1f} ms floor {floor[0][1]:.1f} ms")
            print("  app exec:   " + " ".join(f"{r[0]:.1f}" for r in app))
            print("  floor exec: " + " ".join(f"{r[0]:.1f}" for r in floor))
            print("  app frame:  " + " ".join(f"{r[1]:.1f}/{r[2]:.1f}" for r in app))
            print("  floor frame: " + " ".join(f"{r[1]:.1f}/{r[2]:.1f}" for r in floor))
            sys.stdout.flush()
        app, floor = every["app"], every["floor"]
        print(f"all {len(app)} pairs of {rounds} rounds (load {min(loads):.1f} to "
              f"{max(loads):.1f}): release to exec app {med(app, 0):.1f} ms floor "
              f"{med(floor, 0):.1f} ms")
        print(f"  ratio of the medians {med(app, 0) / med(floor, 0):.2f}x (rounds "
              f"{spread(medians_ratios)}), pairs' ratio {pairs_ratio(app, floor):.2f}x (rounds "
              f"{spread(pairs_ratios)})")
        for app_first, name in ((True, "app pressed first"), (False, "floor pressed first")):
            a, f = by_order(app, floor, app_first)
            if a:
                print(f"  {name} ({len(a)} pairs): ratio of the medians "
                      f"{med(a, 0) / med(f, 0):.2f}x, pairs' ratio {pairs_ratio(a, f):.2f}x")
        print(f"  first frame after the release, every press: app {tail(app)}; floor "
              f"{tail(floor)}")
        firsts = [r for r in app if r[4]]
        print(f"  first press of each fresh app: {tail(firsts)}: "
              + " ".join(f"{r[1]:.1f}" for r in firsts))
        floor_firsts = [r for r in floor if r[4]]
        print(f"  first press of each fresh floor: {tail(floor_firsts)}")
        print(f"  the app's later presses: {tail([r for r in app if not r[4]])}")
    finally:
        backend.end()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
