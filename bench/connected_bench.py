#!/usr/bin/env python3
"""What a state of the app costs while nothing happens, each beside its floor in the same round:
bench_connected (the app root over the whole app logic, the local backend and the stand-in
core) is brought to a state, and from the moment it prints "ready" its CPU time and the times it
was woken are read from /proc (summed over its threads) for S seconds, while the floor runs
beside it over the same seconds:

  hidden     connected, window hidden (as in the tray); floor: bench_floor_window --idle
  hidden-quiet   the same without the local backend's chat pings (every 3 s; the backend runs
             in the app's process, so its own work would count as the app's)
  home       connected, window shown on home (the ring turning); floor: bench_floor_window
             --turn (one item of the ring's size turning at the ring's speed)
  settings   connected, window shown on Settings (home kept behind it); floor: --turn
  home-off, settings-off   the same pages disconnected; floor: --turn

Wake-ups are the time slices the scheduler gave the process's threads (schedstat), so a thread
woken by a timer and put back to sleep counts one. The threads are read every half second, so a
thread that ends within the window (a thread pool's idle thread expiring) still counts. Medians over the rounds; the floors' figures
come from the same rounds.

Each state runs under each Qt Quick renderer named by --renderers, app and floor under the same
one, one after the other within each round: "default" (what Qt picks: OpenGL on a window system,
as most users run it) and "software" (QT_QUICK_BACKEND=software). The default is both, for a
window system (QT_QPA_PLATFORM=xcb, under Xvfb); the offscreen platform draws in software only.

usage: bench/connected_bench.py [bin folder] [rounds] [--seconds S] [--states a,b,...]
                                [--renderers default,software]
"""
import os
import signal
import statistics
import subprocess
import sys
import threading
import time

STATES = {
    "hidden": (["--hidden"], ["--idle"]),
    "hidden-quiet": (["--hidden", "--no-chat-ping"], ["--idle"]),
    "home": ([], ["--turn"]),
    "settings": (["--page", "settings"], ["--turn"]),
    "home-off": (["--disconnected"], ["--turn"]),
    "settings-off": (["--disconnected", "--page", "settings"], ["--turn"]),
}


def parse_args():
    args = list(sys.argv[1:])
    seconds, states = 60, ["hidden", "home", "settings", "home-off", "settings-off"]
    if "--seconds" in args:
        i = args.index("--seconds")
        seconds = float(args[i + 1])
        del args[i:i + 2]
    if "--states" in args:
        i = args.index("--states")
        states = args[i + 1].split(",")
        del args[i:i + 2]
    renderers = ["default", "software"]
    if "--renderers" in args:
        i = args.index("--renderers")
        renderers = args[i + 1].split(",")
        del args[i:i + 2]
    bin_dir = os.path.abspath(args[0] if args else "build/dev/bin")
    rounds = int(args[1]) if len(args) > 1 else 12
    return bin_dir, rounds, seconds, states, renderers


def usage(pid):
    """CPU nanoseconds and time slices of each live thread of `pid`, by thread id."""
    threads = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                run_ns, _, count = stat.read().split()
        except (FileNotFoundError, ProcessLookupError, ValueError):
            continue
        threads[task] = (int(run_ns), int(count))
    return threads


class Window:
    """What the threads of `pid` did over a window, read every half second from outside (which
    wakes nothing in the process): a thread that ends within the window (a pool's idle thread
    expiring) keeps what was last read of it instead of leaving the sum, and a thread that
    starts within it counts from zero."""

    def __init__(self, pid):
        self.pid = pid
        self.first = usage(pid)
        self.last = dict(self.first)

    def read(self):
        try:
            self.last.update(usage(self.pid))
        except FileNotFoundError:
            pass

    def totals(self):
        cpu = slices = 0
        for task, (run_ns, count) in self.last.items():
            start_ns, start_count = self.first.get(task, (0, 0))
            cpu += run_ns - start_ns
            slices += count - start_count
        return cpu, slices


class Proc:
    def __init__(self, argv, marker, renderer):
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        env.pop("QT_QUICK_BACKEND", None)
        if renderer != "default":
            env["QT_QUICK_BACKEND"] = renderer
        self.proc = subprocess.Popen(argv, cwd=os.path.dirname(argv[0]), env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.ready = threading.Event()
        self.marker = marker
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            if self.marker in line:
                self.ready.set()
        self.ready.set()

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def one_round(bin_dir, state, seconds, renderer):
    app_args, floor_args = STATES[state]
    app = Proc([os.path.join(bin_dir, "bench_connected")] + app_args, b"ready", renderer)
    floor = Proc([os.path.join(bin_dir, "bench_floor_window")] + floor_args, b"first frame",
                 renderer)
    try:
        if not app.ready.wait(120) or app.proc.poll() is not None:
            raise SystemExit(f"bench_connected {' '.join(app_args)} did not get ready")
        floor.ready.wait(30)
        time.sleep(2)
        windows = (Window(app.proc.pid), Window(floor.proc.pid))
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(min(0.5, max(0.0, end - time.monotonic())))
            for window in windows:
                window.read()
        totals = [window.totals() for window in windows]
    finally:
        app.end()
        floor.end()
    return [(cpu / 1e6, slices) for cpu, slices in totals]


def main():
    bin_dir, rounds, seconds, states, renderers = parse_args()
    runs = [(state, renderer) for state in states for renderer in renderers]
    results = {run: [] for run in runs}
    loads = []
    for _ in range(rounds):
        for state, renderer in runs:
            results[(state, renderer)].append(one_round(bin_dir, state, seconds, renderer))
            loads.append(os.getloadavg()[0])
    print(f"rounds: {rounds}, {seconds:g} s each, platform "
          f"{os.environ.get('QT_QPA_PLATFORM', 'offscreen')}, load average "
          f"{min(loads):.1f} to {max(loads):.1f}")
    for state, renderer in runs:
        samples = results[(state, renderer)]
        app_ms = statistics.median(s[0][0] for s in samples)
        app_wakes = statistics.median(s[0][1] for s in samples)
        floor_ms = statistics.median(s[1][0] for s in samples)
        floor_wakes = statistics.median(s[1][1] for s in samples)
        per_minute = 60.0 / seconds
        ratio = f"{app_ms / floor_ms:5.2f}x" if floor_ms > 0 else "  -  "
        print(f"{state:13s} {renderer:8s} app {app_ms * per_minute:8.1f} ms CPU/min "
              f"({app_ms / seconds / 10:5.1f} % of a core), {app_wakes / seconds:6.2f} wake-ups/s"
              f" | floor {floor_ms * per_minute:8.1f} ms CPU/min "
              f"({floor_ms / seconds / 10:5.1f} %), {floor_wakes / seconds:6.2f} wake-ups/s"
              f" | {ratio}")


if __name__ == "__main__":
    main()
