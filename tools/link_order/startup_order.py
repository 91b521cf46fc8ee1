#!/usr/bin/env python3
"""Writes src/app_startup_order.txt: the compiled QML files the program loads at its start,
then the functions of libapp.so it runs from its start to the splash's first frame, then those it
runs until a moment after the home screen has loaded. The link of libapp.so lays them out
in that order (see src/CMakeLists.txt), so the start touches a few pages side by side instead of
pages all over the library: the kernel maps up to 16 neighbouring pages with every page the
program touches first, so one function or file alone among unused ones costs 64 KiB.

It runs the built program against the local backend under valgrind's callgrind: once until the
first frame (the program quits there), then HOME_RUNS times until a moment after the home
screen's loading has ended (the profile is taken then, before the program is told to end). The
home runs differ in what arrives first from the backend, so their functions are joined. One
more run under gdb notes the compiled QML files the engine looks up. Run it again after changes
to what the start runs; names that no longer exist are skipped by the link, new ones are left
where the compiler put them.

usage: tools/link_order/startup_order.py [build/bin folder] [output file]
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

HOME_LOADED = "screen_home _initialize done"
HOME_RUNS = 3
# Seconds the runs go on after the home screen has loaded, for the start's popups and the ends
# of the loading's tasks (under callgrind, about a tenth of a second of a normal run).
AFTER_HOME = 5
LIBRARY = "/libapp.so"
CALL = re.compile(r"^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$")
# callgrind marks the deeper levels of a recursive function with 'N after its name.
RECURSION = re.compile(r"'\d+$")
# qmlcachegen's table of the compiled QML files in libapp.so: the engine asks it for each file
# it loads, and it answers with the file's unit, whose first field is the file's data.
UNIT_LOOKUP = "'(anonymous namespace)::Registry::lookupCachedUnit(QUrl const&)'"
UNIT_DATA = re.compile(r"QmlCacheGeneratedCode::(\w+)::qmlData")
# Run by gdb: writes the symbol of each compiled QML file's data as the engine looks it up.
GDB_SCRIPT = """
import gdb
gdb.execute("set pagination off")
out = open(OUTPUT, "w")

class Returned(gdb.FinishBreakpoint):
    def stop(self):
        unit = int(gdb.parse_and_eval("$rax"))
        if unit:
            data = int(gdb.parse_and_eval("*(unsigned long*)%d" % unit))
            out.write(gdb.execute("info symbol %d" % data, to_string=True))
            out.flush()
        return False

    def out_of_scope(self):
        pass

class Lookup(gdb.Breakpoint):
    def stop(self):
        Returned(gdb.newest_frame(), internal=True)
        return False

gdb.execute("break main")
gdb.execute("run")
Lookup(LOOKUP)
gdb.execute("continue")
"""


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
                function = RECURSION.sub("", functions[key])
                if function.startswith("0x"):
                    continue  # no symbol: an address the link cannot place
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


def run_until_home(argv, env, bin_dir, log_path):
    """Starts argv and returns it once the log says the home screen has loaded."""
    with open(log_path, "wb") as log:
        run = subprocess.Popen(argv, env=env, cwd=bin_dir, stdout=log, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 300
    while time.monotonic() < deadline and run.poll() is None:
        with open(log_path, errors="replace") as log:
            if HOME_LOADED in log.read():
                return run
        time.sleep(0.5)
    run.kill()
    raise SystemExit("startup_order: the home screen did not load")


def home_functions(host, bin_dir, scratch, index):
    """The functions of libapp.so one start runs until a moment after the home screen has
    loaded."""
    profile = os.path.join(scratch, f"home{index}.out")
    env = environment(os.path.join(scratch, f"home{index}"))
    run = run_until_home(callgrind(host, profile), env, bin_dir,
                         os.path.join(scratch, f"home{index}.log"))
    try:
        time.sleep(AFTER_HOME)
        # The profile up to here, without what the program runs when it ends.
        subprocess.run(["callgrind_control", "--dump", str(run.pid)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        run.terminate()
        run.wait(60)
    dumps = sorted(p for p in os.listdir(scratch) if p.startswith(f"home{index}.out."))
    if not dumps:
        raise SystemExit("startup_order: callgrind wrote no profile of the home screen")
    return library_functions(os.path.join(scratch, dumps[0]))


def loaded_qml_data(host, bin_dir, scratch):
    """The mangled names of the data of the compiled QML files that one start loads until a
    moment after the home screen has loaded, in the order the engine looks them up."""
    script = os.path.join(scratch, "units.py")
    listing = os.path.join(scratch, "units.txt")
    with open(script, "w") as out:
        out.write(f"OUTPUT = {listing!r}\nLOOKUP = {UNIT_LOOKUP!r}\n" + GDB_SCRIPT)
    env = environment(os.path.join(scratch, "units"))
    run = run_until_home(["gdb", "-q", "-batch", "-x", script, "--args", host], env, bin_dir,
                         os.path.join(scratch, "units.log"))
    time.sleep(AFTER_HOME)
    # gdb stops the program, its script ends, and a batch gdb kills the program as it exits.
    run.send_signal(signal.SIGINT)
    try:
        run.wait(60)
    except subprocess.TimeoutExpired:
        run.kill()
        run.wait()
    names = []
    with open(listing) as lines:
        for line in lines:
            match = UNIT_DATA.match(line.strip())
            if match:
                space = match.group(1)
                name = f"_ZN21QmlCacheGeneratedCode{len(space)}{space}7qmlDataE"
                if name not in names:
                    names.append(name)
    if not names:
        raise SystemExit("startup_order: gdb saw no compiled QML file loaded")
    return names


def main():
    bin_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/dev/bin")
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "src",
                                                                 "app_startup_order.txt")
    for tool in ("valgrind", "gdb"):
        if not shutil.which(tool):
            raise SystemExit(f"startup_order: {tool} is not installed")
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
        first_frame = library_functions(frame_profile)
        homes = [home_functions(host, bin_dir, scratch, index) for index in range(HOME_RUNS)]
        qml_data = loaded_qml_data(host, bin_dir, scratch)
    finally:
        backend.terminate()
        backend.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    listed = set(first_frame)
    later = []
    for home in homes:
        for name in home:
            if name not in listed:
                listed.add(name)
                later.append(name)
    with open(output, "w") as out:
        out.write("# The order of libapp.so's code and data: the compiled QML files the start\n"
                  "# loads, what runs up to the splash's first frame, then what runs until a\n"
                  "# moment after the home screen has loaded.\n"
                  "# Written by tools/link_order/startup_order.py; do not edit by hand.\n")
        out.write("\n".join(qml_data + first_frame + later) + "\n")
    print(f"startup_order: {len(qml_data)} QML files, {len(first_frame)} functions to the first "
          f"frame, {len(later)} more to home, written to {output}")


if __name__ == "__main__":
    main()
