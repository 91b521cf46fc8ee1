#!/usr/bin/env python3
"""The next start of RuvaDid after a start that stored a list of many servers, against the
next start after a start that stored the backend's usual six.

For each case (stored M = 6 or 10,000; mix a: the backend's regular servers only, mix b: all
six of the backend's servers in turn, a third of them special: white-list, gaming), in fresh
XDG folders:

  1. the backend answers the subscription with M servers of the mix (a canned reply over
     `POST /__control/reply`, made from the backend's own list as `bench_server_list` makes
     it); one untimed start runs until the home screen has loaded (the list is stored by
     then: the home screen's first stage awaits the load, which awaits the store), and ends;
  2. the backend answers with six servers of the same mix; the next start, over the same
     folders, is timed: process start to the "screen_home _initialize done" line, and the
     peak RSS (VmHWM) read at that moment.

Rounds alternate the order of the four cases (one round forwards, the next backwards). The
load average is read at the start and end of every round and every timed run.

usage: next_start_bench.py [bin folder] [rounds] [--servers M] [--keep DIR]
It runs itself in a network namespace of its own (`unshare -rn`, loopback up) with its own
dev_backend on port 18080.
"""
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import HOME_LOADED, Run, app_env  # noqa: E402

BACKEND = "http://127.0.0.1:18080"
FLAGS = ["de", "nl", "fi", "se", "pl", "fr", "es", "it",
         "kz", "tr", "jp", "ca", "ch", "ee", "lv", "rs"]


def parse_args():
    args = sys.argv[1:]
    servers, keep = 10000, None
    if "--servers" in args:
        i = args.index("--servers")
        servers = int(args[i + 1])
        del args[i:i + 2]
    if "--keep" in args:
        i = args.index("--keep")
        keep = args[i + 1]
        del args[i:i + 2]
    bin_dir = os.path.abspath(args[0] if args else "build/dev/bin")
    rounds = int(args[1]) if len(args) > 1 else 8
    return bin_dir, rounds, servers, keep


def in_own_namespace():
    if os.environ.get("NEXT_START_NETNS") == "1":
        return
    env = dict(os.environ, NEXT_START_NETNS="1")
    argv = " ".join("'" + a.replace("'", "'\\''") + "'" for a in [sys.executable] + sys.argv)
    os.execvpe("unshare", ["unshare", "-rn", "sh", "-c", "ip link set lo up; exec " + argv], env)


def loadavg():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def http(method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(BACKEND + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=30) as reply:
        return json.loads(reply.read())


def subscription_with_servers(base, count, mix):
    """The backend's subscription reply with `count` servers made from its own servers of the
    mix in turn (as bench/server_list_bench.cpp's subscriptionWithServers)."""
    known = []
    for server in base["servers"]:
        name = server["name"].lower()
        special = "whitelist" in name or "gaming" in name
        if mix == "b" or not special:
            known.append(server)
    servers = []
    for i in range(count):
        server = dict(known[i % len(known)])
        name = f"{server['name']} {i}"
        server["name"] = name
        server["name_translations"] = {"en": name, "ru": name}
        server["location"] = f"loc-{i}"
        server["speed"] = i * 7919 % 1000
        server["icon"] = f"https://cdn.vovezaz.test/flags/{FLAGS[i % len(FLAGS)]}.svg"
        servers.append(server)
    reply = dict(base)
    reply["servers"] = servers
    return reply


def serve_subscription(body):
    http("POST", "/__control/reply",
         {"method": "GET", "path": "/subscription/{id}", "body": body})


def stored_rows(data_dir):
    """Rows of the stored server list (any table whose name holds "server", but the flags)."""
    for root, _, files in os.walk(data_dir):
        for name in files:
            if name.endswith(".db"):
                try:
                    db = sqlite3.connect(f"file:{os.path.join(root, name)}?mode=ro", uri=True)
                    tables = [r[0] for r in db.execute(
                        "select name from sqlite_master where type='table'")]
                    counts = {t: db.execute(f'select count(*) from "{t}"').fetchone()[0]
                              for t in tables if "server" in t and "flag" not in t}
                    db.close()
                    if counts:
                        return counts
                except sqlite3.Error:
                    pass
    return {}


def median(values):
    return statistics.median(values)


def p90(values):
    if len(values) < 2:
        return max(values)
    return statistics.quantiles(values, n=10, method="inclusive")[8]


SKIP = ("app_database.db", "config.json", "xray.log", "xray.pid", "vove_screenshots")


def own_bin(bin_dir, target):
    """The program's files hard-linked into a folder of the case's own: the app keeps its
    database (and the core's files) beside the executable, so each case starts without one and
    no other user of `bin_dir` shares it."""
    os.makedirs(target)
    for name in os.listdir(bin_dir):
        source = os.path.join(bin_dir, name)
        if name.startswith(SKIP) or name.startswith("bench_"):
            continue
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(target, name), copy_function=os.link)
        else:
            os.link(source, os.path.join(target, name))
    return os.path.join(target, "RuvaDid")


def one_case(bin_dir, scratch, tag, stored_reply, next_reply, keep):
    data_dir = os.path.join(scratch, tag)
    env = app_env(data_dir)
    host = own_bin(bin_dir, os.path.join(data_dir, "bin"))
    serve_subscription(stored_reply)
    first = Run([host], env)
    try:
        if first.wait_for(HOME_LOADED, 300) is None:
            raise SystemExit(f"{tag}: the first start did not load home")
        first_ms = first.marks[HOME_LOADED]
    finally:
        first.end()
    rows = stored_rows(os.path.dirname(host))
    http("POST", "/__control/reset")  # drops the recorded requests (and the canned reply)
    serve_subscription(next_reply)
    load_start = loadavg()
    run = Run([host], env)
    try:
        loaded = run.wait_for(HOME_LOADED, 300)
        if loaded is None:
            raise SystemExit(f"{tag}: the next start did not load home")
        peak = run.status_kib("VmHWM") / 1024.0
        rss = run.status_kib("VmRSS") / 1024.0
    finally:
        run.end()
    load_end = loadavg()
    subs = sum(1 for r in http("GET", "/__control/requests")
               if r["path"].startswith("/subscription/"))
    if keep:
        shutil.copytree(data_dir, os.path.join(keep, tag), dirs_exist_ok=True,
                        ignore=shutil.ignore_patterns("*.so", "RuvaDid", "xray", "fake_netsh",
                                                      "dev_backend"))
    shutil.rmtree(data_dir, ignore_errors=True)
    return {"ms": loaded, "peak": peak, "rss": rss, "first_ms": first_ms, "rows": rows,
            "load": (load_start, load_end), "subscription_requests": subs}


def main():
    in_own_namespace()
    bin_dir, rounds, many, keep = parse_args()
    backend = subprocess.Popen([os.path.join(bin_dir, "dev_backend"), "--port", "18080"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    scratch = tempfile.mkdtemp(prefix="vove_next_start_")
    results = {}
    try:
        for _ in range(100):
            try:
                base = http("GET", "/subscription/nextstartbench0000_0000?platform=windows")
                break
            except OSError:
                time.sleep(0.1)
        replies = {(m, mix): subscription_with_servers(base, m, mix)
                   for m in (6, many) for mix in "ab"}
        cases = [(6, "a"), (many, "a"), (6, "b"), (many, "b")]
        for r in range(rounds):
            order = cases if r % 2 == 0 else list(reversed(cases))
            load_start = loadavg()
            for m, mix in order:
                tag = f"r{r}_{m}_{mix}"
                result = one_case(bin_dir, scratch, tag, replies[(m, mix)], replies[(6, mix)], keep)
                results.setdefault((m, mix), []).append(result)
                print(f"round {r} after {m:5d} mix {mix}: home {result['ms']:8.1f} ms  peak "
                      f"{result['peak']:7.1f} MiB  rss {result['rss']:7.1f} MiB  (first start "
                      f"{result['first_ms']:8.1f} ms, stored {result['rows']}, subscription "
                      f"requests {result['subscription_requests']}, load "
                      f"{result['load'][0]:.2f} -> {result['load'][1]:.2f})", flush=True)
            print(f"round {r}: load {load_start:.2f} -> {loadavg():.2f}", flush=True)
    finally:
        backend.terminate()
        backend.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"\nrounds: {rounds}, platform: {os.environ.get('QT_QPA_PLATFORM', 'offscreen')}, "
          f"binaries: {bin_dir}")
    print("case                 home ms median (p90)   peak MiB median (p90)   "
          "ratio to after 6: time (p90)  peak (p90)")
    for mix in "ab":
        ms6 = [x["ms"] for x in results[(6, mix)]]
        pk6 = [x["peak"] for x in results[(6, mix)]]
        for m in (6, many):
            ms = [x["ms"] for x in results[(m, mix)]]
            pk = [x["peak"] for x in results[(m, mix)]]
            print(f"after {m:5d}, mix {mix}    {median(ms):8.1f} ({p90(ms):8.1f})     "
                  f"{median(pk):7.1f} ({p90(pk):7.1f})       "
                  f"{median(ms) / median(ms6):5.2f}x ({p90(ms) / p90(ms6):5.2f}x)   "
                  f"{median(pk) / median(pk6):5.2f}x ({p90(pk) / p90(pk6):5.2f}x)")
        pairs = [(x["ms"] / y["ms"], x["peak"] / y["peak"])
                 for x, y in zip(results[(many, mix)], results[(6, mix)])]
        print(f"  mix {mix}, each round's after {many} against its after 6: time "
              + ", ".join(f"{t:.2f}x" for t, _ in pairs)
              + f" (median {median([t for t, _ in pairs]):.2f}x, p90 "
              f"{p90([t for t, _ in pairs]):.2f}x); peak median "
              f"{median([k for _, k in pairs]):.2f}x, p90 {p90([k for _, k in pairs]):.2f}x")


if __name__ == "__main__":
    main()
