#!/usr/bin/env python3
"""Writes src/app_startup_order.txt: the functions of libapp.so that the program runs from its
start to the splash's first frame, then those it runs until the home screen has loaded. The link
of libapp.so lays them out in that order (see src/CMakeLists.txt), so the start touches a few
code pages side by side instead of pages all over the library.

It runs the built program twice under valgrind's callgrind against the local backend: once until
the first frame (the program quits there), once until the home screen's loading has ended (the
profile is taken then, before the program is told to end). Run it again after changes to what
the start runs; names that no longer exist are skipped by the link, new ones are left where the
compiler put them.

usage: tools/link_order/startup_order.py [build/bin folder] [output file]
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

HOME_LOADED = "screen_home _initialize done"
LIBRARY = "/libapp.so"
CALL = re.compile(r"^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$")


def library_functions(profile):
    """The mangled names of the functions of libapp.so that ran, in the order the profile
    names them."""
    objects, functions, names, seen = {}, {}, [], set()
    current = None
    with open(profile, errors="replace") as lines:
        for line in lines:
            match = CALL.match(line)
            if not match:
                continue
            kind, key, name = match.groups()
            table = objects if kind in ("ob", "cob") else functions
            if name:
                table[key] = name
            if kind == "ob":
                current = objects[key]
            elif kind == "fn" and current and current.endswith(LIBRARY):
                function = functions[key]
                if function not in seen:
                    seen.add(function)
                    names.append(function)
    return names


def environment(folder, **extra):
    """A fresh installation that has started before (the splash leaves for home)."""
    for name in ("data", "config", "cache"):
        os.makedirs(os.path.join(folder, name), exist_ok=True)
    prefs = os.path.join(folder, "data", "Vove ZAZ")
    os.makedirs(prefs, exist_ok=True)
    with open(os.path.join(prefs, "preferences.json"), "w") as out:
        json.dump({"format": 1, "values": {"launch_count": {"type": "int", "value": "5"}}}, out)
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env.update({"XDG_DATA_HOME": os.path.join(folder, "data"),
                "XDG_CONFIG_HOME": os.path.join(folder, "config"),
                "XDG_CACHE_HOME": os.path.join(folder, "cache"),
                "RUVADID_INSTANCE_KEY": "order-" + uuid.uuid4().hex})
    env.update(extra)
    return env


def callgrind(host, profile):
    return ["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={profile}",
            host]


def main():
    bin_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/dev/bin")
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "src",
                                                                 "app_startup_order.txt")
    if not shutil.which("valgrind"):
        raise SystemExit("startup_order: valgrind is not installed")
    host = os.path.join(bin_dir, "RuvaDid")
    scratch = tempfile.mkdtemp(prefix="vove_order_")
    backend = subprocess.Popen([os.path.join(bin_dir, "dev_backend"), "--port", "18080"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        frame_profile = os.path.join(scratch, "frame.out")
        env = environment(os.path.join(scratch, "frame"), RUVADID_QUIT_AFTER_FIRST_FRAME="1")
        subprocess.run(callgrind(host, frame_profile), env=env, cwd=bin_dir,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       timeout=300)

        home_profile = os.path.join(scratch, "home.out")
        log_path = os.path.join(scratch, "home.log")
        env = environment(os.path.join(scratch, "home"))
        with open(log_path, "wb") as log:
            run = subprocess.Popen(callgrind(host, home_profile), env=env, cwd=bin_dir,
                                   stdout=log, stderr=subprocess.STDOUT)
        try:
            deadline = time.monotonic() + 300
            while time.monotonic() < deadline and run.poll() is None:
                with open(log_path, errors="replace") as log:
                    if HOME_LOADED in log.read():
                        break
                time.sleep(0.5)
            else:
                raise SystemExit("startup_order: the home screen did not load")
            # The profile up to here, without what the program runs when it ends.
            subprocess.run(["callgrind_control", "--dump", str(run.pid)], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            run.terminate()
            run.wait(60)
        dumps = sorted(p for p in os.listdir(scratch) if p.startswith("home.out."))
        if not dumps:
            raise SystemExit("startup_order: callgrind wrote no profile of the home screen")
        first_frame = library_functions(frame_profile)
        home = library_functions(os.path.join(scratch, dumps[0]))
    finally:
        backend.terminate()
        backend.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    listed = set(first_frame)
    later = [name for name in home if name not in listed]
    with open(output, "w") as out:
        out.write("# The order of libapp.so's code: what runs up to the splash's first frame,\n"
                  "# then what runs until the home screen has loaded.\n"
                  "# Written by tools/link_order/startup_order.py; do not edit by hand.\n")
        out.write("\n".join(first_frame + later) + "\n")
    print(f"startup_order: {len(first_frame)} functions to the first frame, "
          f"{len(later)} more to home, written to {output}")


if __name__ == "__main__":
    main()
