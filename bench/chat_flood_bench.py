#!/usr/bin/env python3
"""A flood of support messages into the open chat of the real program, then its exit.

RuvaDid runs offscreen against the local backend (dev_backend, a process of its own, on port
18080), started with a link to the support chat, so the chat is open and its socket joined. Then
worker processes post operator messages through the backend's control path (each one pushed
over the chat socket) at a steady rate for S seconds; the program is left alone ten seconds more
and then sent SIGTERM.

  rss        the program's RSS before the flood, at its end, ten seconds later, and its peak
  stretch    the main thread's longest busy stretch from the flood's start to the SIGTERM: the
             thread's CPU time (/proc/<pid>/task/<pid>/schedstat) read every 2 ms, a stretch
             being consecutive readings in which it ran for at least 80 % of the time between
             them (so a figure is at least as long as the real stretch less one reading)
  busy       the main thread's CPU time over the flood's wall time
  sigterm    the SIGTERM to the program's exit

usage: bench/chat_flood_bench.py [bin folder] [--messages N] [--seconds S]
Run it in a network namespace of its own (`unshare -rn`; it brings the loopback up) where another
backend may be listening.
"""
import http.client
import json
import multiprocessing
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import HOME_LOADED, Run, app_env  # noqa: E402
from press_bench import Backend  # noqa: E402

CHAT_LINK = "vovezaz://lost/link/x9nyscqk/support_chat"
WORKERS = 4


def post_operator(connection, conversation, content):
    body = json.dumps({"conversation_id": conversation, "content": content})
    connection.request("POST", "/chat/__control/operator_message", body,
                       {"Content-Type": "application/json"})
    reply = connection.getresponse()
    reply.read()
    return reply.status


def flood_worker(worker, conversation, count, seconds):
    """Posts `count` messages spread evenly over `seconds` on one kept-alive connection."""
    connection = http.client.HTTPConnection("127.0.0.1", 18080, timeout=30)
    start = time.monotonic()
    for i in range(count):
        due = start + seconds * i / count
        left = due - time.monotonic()
        if left > 0:
            time.sleep(left)
        post_operator(connection, conversation,
                      f"Operator answer {worker}-{i}: please restart the app and try again.")
    connection.close()


def rss_mib(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


class StretchWatch:
    """The main thread's longest busy stretch while it runs (see the module's text)."""

    def __init__(self, pid):
        self.path = f"/proc/{pid}/task/{pid}/schedstat"
        self.longest_ms = 0.0
        self.longest_at = 0.0
        self.long_ones = []  # (start s after the watch began, length ms) of stretches >= 50 ms
        self.stopped = False
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def cpu_ns(self):
        return self._read()

    def _read(self):
        with open(self.path) as schedstat:
            return int(schedstat.read().split()[0])

    def _watch(self):
        try:
            last_cpu, last_wall = self._read(), time.monotonic_ns()
            began = last_wall
            stretch = 0
            while not self.stopped:
                time.sleep(0.002)
                cpu, wall = self._read(), time.monotonic_ns()
                if cpu - last_cpu >= 0.8 * (wall - last_wall):
                    if stretch == 0:
                        stretch_start = last_wall
                    stretch += wall - last_wall
                    if stretch / 1e6 > self.longest_ms:
                        self.longest_ms = stretch / 1e6
                        self.longest_at = (stretch_start - began) / 1e9
                else:
                    if stretch >= 50e6:
                        self.long_ones.append(((stretch_start - began) / 1e9, stretch / 1e6))
                    stretch = 0
                last_cpu, last_wall = cpu, wall
        except OSError:
            pass

    def stop(self):
        self.stopped = True
        self.thread.join(2)


def loopback_up():
    """A fresh network namespace (`unshare -rn`) starts with its loopback down. Setting it up
    where it is up already changes nothing; where it may not be changed, it is up."""
    subprocess.run(["ip", "link", "set", "lo", "up"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)


def main():
    args = sys.argv[1:]
    messages, seconds = 29_800, 40
    if "--messages" in args:
        i = args.index("--messages")
        messages = int(args[i + 1])
        del args[i:i + 2]
    if "--seconds" in args:
        i = args.index("--seconds")
        seconds = float(args[i + 1])
        del args[i:i + 2]
    bin_dir = os.path.abspath(args[0] if args else "build/dev/bin")

    loopback_up()
    data_dir = tempfile.mkdtemp(prefix="chat-flood-")
    backend = Backend(bin_dir)
    run = None
    try:
        run = Run([os.path.join(bin_dir, "RuvaDid"), CHAT_LINK], app_env(data_dir))
        if run.wait_for(HOME_LOADED, 120) is None:
            raise SystemExit("the program did not load home")
        # The chat opens its conversation (the backend's first) and joins its socket.
        connection = http.client.HTTPConnection("127.0.0.1", 18080, timeout=30)
        deadline = time.monotonic() + 60
        while post_operator(connection, 1, "Hello from support") != 200:
            if time.monotonic() > deadline:
                raise SystemExit("the chat did not open its conversation")
            time.sleep(0.2)
        connection.close()
        time.sleep(3)
        before = rss_mib(run.proc.pid)
        load_before = open("/proc/loadavg").read().split()[:3]

        watch = StretchWatch(run.proc.pid)
        workers = [multiprocessing.Process(target=flood_worker,
                                           args=(w, 1, messages // WORKERS, seconds))
                   for w in range(WORKERS)]
        started = time.monotonic()
        cpu_started = watch.cpu_ns()
        for worker in workers:
            worker.start()
        for worker in workers:
            worker.join()
        flood_s = time.monotonic() - started
        busy = (watch.cpu_ns() - cpu_started) / 1e9 / flood_s
        at_end = rss_mib(run.proc.pid)
        time.sleep(10)
        later = rss_mib(run.proc.pid)
        peak = rss_mib(run.proc.pid, "VmHWM")
        watch.stop()
        load_after = open("/proc/loadavg").read().split()[:3]

        signalled = time.monotonic()
        run.proc.send_signal(signal.SIGTERM)
        exited = None
        deadline = signalled + 60
        while time.monotonic() < deadline:
            if run.proc.poll() is not None:
                exited = time.monotonic() - signalled
                break
            time.sleep(0.01)
        print(f"messages        {WORKERS * (messages // WORKERS)} in {flood_s:.1f} s")
        print(f"main thread     busy {busy * 100:.0f} % of the flood's time")
        print(f"rss before      {before:.0f} MiB")
        print(f"rss at the end  {at_end:.0f} MiB")
        print(f"rss 10 s later  {later:.0f} MiB (peak {peak:.0f} MiB)")
        print(f"longest stretch {watch.longest_ms:.0f} ms (main thread busy), from "
              f"{watch.longest_at:.1f} s after the flood's start; {len(watch.long_ones)} of "
              f"50 ms or more" + "".join(f"\n                {at:6.1f} s  {ms:4.0f} ms"
                                       for at, ms in watch.long_ones[:20]))
        print("sigterm to exit " + (f"{exited * 1000:.0f} ms" if exited is not None
                                    else "more than 60 s"))
        print(f"load            {' '.join(load_before)} before, {' '.join(load_after)} after")
    finally:
        if run is not None and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
        backend.end()
        shutil.rmtree(data_dir, ignore_errors=True)


if __name__ == "__main__":
    main()
