#!/usr/bin/env python3
"""Load program of the score server: measures the verifier alone, the server's verified runs a second,
submit-to-ranked latency under a steady offered load, board reads, and submissions across a kill -9.
The server (and the verifiers it starts, which inherit it) runs pinned to the CPUs given (--cpus, default
"0,1": two cores); this client runs beside it on the others.

Usage: bench/server_load.py GAME_FOLDER [--db URL] [--cpus 0,1] [--only NAME ...] [--kill-runs N]
  GAME_FOLDER holds glintfall-scores and glintfall-verify (a Release build's game/ folder).
  Names: verify, throughput, latency, boards, kill.
"""
import argparse
import concurrent.futures
import http.client
import json
import os
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ap = argparse.ArgumentParser()
ap.add_argument("game")
ap.add_argument("--db", default="")
ap.add_argument("--cpus", default="0,1")
ap.add_argument("--only", nargs="*", default=["verify", "throughput", "latency", "boards", "kill"])
ap.add_argument("--kill-runs", type=int, default=10000)
ap.add_argument("--replays", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "replays"))
args = ap.parse_args()
SCORES = os.path.join(args.game, "glintfall-scores")
VERIFY = os.path.join(args.game, "glintfall-verify")
TMP = tempfile.mkdtemp(prefix="glintfall-bench-")
EMPTY = os.path.join(TMP, "empty")
os.mkdir(EMPTY)
started = []


def copies(name, n, tag):
    """n files of one golden game, each its own run: only the date line (which the game never reads) differs."""
    text = open(os.path.join(args.replays, name + ".gfreplay")).read()
    return [re.sub(r"^date .*$", "date 2026-12-29 %s%07d" % (tag, i), text, count=1, flags=re.M).encode()
            for i in range(n)]


class Server:
    def __init__(self, name, *extra):
        db = args.db or "sqlite:" + os.path.join(TMP, name + ".db")
        self.cmd = ["taskset", "-c", args.cpus, SCORES, "--db", db, "--listen", "127.0.0.1:0", "--open",
                    "--secret-file", os.path.join(TMP, "secret"), "--runs-per-minute", "1000000",
                    "--address-runs-per-minute", "10000000", "--max-queue", "1000000", "--players-per-minute",
                    "1000000"] + list(extra)
        self.log = os.path.join(TMP, name + ".log")
        self.start()

    def start(self):
        self.proc = subprocess.Popen(self.cmd, stdout=subprocess.PIPE, stderr=open(self.log, "a"), text=True)
        started.append(self.proc)
        self.port = int(re.search(r":(\d+)$", self.proc.stdout.readline().strip()).group(1))

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait()


local = threading.local()


def call(srv, method, path, body=None, headers=None):
    conn = getattr(local, "conn", None)
    if conn is None or getattr(local, "port", None) != srv.port:
        conn = local.conn = http.client.HTTPConnection("127.0.0.1", srv.port, timeout=60)
        local.port = srv.port
    try:
        conn.request(method, path, body=body, headers=headers or {})
        r = conn.getresponse()
        data = r.read()
    except (ConnectionError, OSError, http.client.HTTPException):
        local.conn = None
        raise
    return r.status, json.loads(data) if data else None


def player(srv, name):
    return call(srv, "POST", "/api/v1/players", json.dumps({"name": name}), {"Content-Type": "application/json"})[1]["token"]


def submit(srv, token, body):
    return call(srv, "POST", "/api/v1/runs", body, {"Authorization": "Bearer " + token, "Content-Type": "text/plain"})


def wait_all(srv, runs, timeout=3600):
    end = time.time() + timeout
    pending = set(runs)
    while pending and time.time() < end:
        for r in list(pending):
            if call(srv, "GET", "/api/v1/runs/%d" % r)[1]["state"] != "queued":
                pending.discard(r)
        if pending:
            time.sleep(0.05)
    return not pending


def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(round(p / 100.0 * (len(v) - 1))))]


def bench_verify():
    for name in ("easy", "medium", "hard", "classic"):
        path = os.path.join(args.replays, name + ".gfreplay")
        game_s = sum(int(m.group(1)) for m in re.finditer(r"^(\d+)[UDLR]*$", open(path).read(), re.M)) * 0.005
        times, rss = [], 0
        for _ in range(5):
            t0 = time.perf_counter()
            subprocess.run(["taskset", "-c", args.cpus.split(",")[0], VERIFY, "--data", EMPTY, "--report", path],
                           capture_output=True, check=True)
            times.append(time.perf_counter() - t0)
            rss = max(rss, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
        best = min(times)
        print("verify %-8s game %6.1f s: process %.3f s (median %.3f s), %.0f x real time, peak RSS %.1f MB" %
              (name, game_s, best, statistics.median(times), game_s / best, rss / 1024.0), flush=True)


def bench_throughput(n=200):
    files = copies("easy", n, "t")
    paths = []
    for i, f in enumerate(files[:n]):
        p = os.path.join(TMP, "t%d.gfreplay" % i)
        open(p, "wb").write(f)
        paths.append(p)
    # The verifier alone, two at a time (one per core), back to back on the same files.
    t0 = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        list(pool.map(lambda p: subprocess.run(["taskset", "-c", args.cpus, VERIFY, "--data", EMPTY, "--report", p],
                                               capture_output=True), paths))
    alone = n / (time.perf_counter() - t0)
    srv = Server("throughput", "--workers", "2")
    token = player(srv, "Through")
    t0 = time.perf_counter()
    runs = [submit(srv, token, f)[1]["run"] for f in files]
    wait_all(srv, runs)
    server = n / (time.perf_counter() - t0)
    srv.stop()
    print("throughput, %d runs of the 7-minute easy game: glintfall-verify alone %.1f runs/s, server %.1f runs/s "
          "(%.2f of the verifier alone)" % (n, alone, server, server / alone), flush=True)


def bench_latency(rate=16.0, uploaders=32, seconds=30):
    files = copies("easy", int(rate * seconds) + uploaders, "l")
    srv = Server("latency", "--workers", "2")
    tokens = [player(srv, "Up%d" % i) for i in range(uploaders)]
    latencies, lock = [], threading.Lock()
    start = time.perf_counter() + 0.5

    def uploader(k):
        # Each offers rate/uploaders runs a second, at fixed times, and waits for its run's verdict.
        period = uploaders / rate
        i = k
        while True:
            at = start + (i // uploaders) * period + (k * period / uploaders)
            if at > start + seconds or i >= len(files):
                return
            time.sleep(max(0, at - time.perf_counter()))
            t0 = time.perf_counter()
            run = submit(srv, tokens[k], files[i])[1]["run"]
            while call(srv, "GET", "/api/v1/runs/%d" % run)[1]["state"] == "queued":
                time.sleep(0.005)
            with lock:
                latencies.append(time.perf_counter() - t0)
            i += uploaders

    with concurrent.futures.ThreadPoolExecutor(max_workers=uploaders) as pool:
        list(pool.map(uploader, range(uploaders)))
    srv.stop()
    print("latency, %.0f runs/s offered by %d uploaders for %d s (%d runs): submit-to-ranked p50 %.3f s, "
          "p95 %.3f s, max %.3f s" % (rate, uploaders, seconds, len(latencies), pct(latencies, 50),
                                      pct(latencies, 95), max(latencies)), flush=True)


def board_reader(job):
    """One client process (no lock shared with the others): reads the board until the end time."""
    port, end = job
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    mine = []
    while time.time() < end:
        t0 = time.perf_counter()
        conn.request("GET", "/api/v1/boards/easy?limit=10")
        r = conn.getresponse()
        r.read()
        mine.append(time.perf_counter() - t0)
    return mine


def bench_boards(clients=16, seconds=10):
    import multiprocessing
    srv = Server("boards", "--workers", "2")
    toks = [player(srv, "B%d" % i) for i in range(50)]
    runs = [submit(srv, toks[i], f)[1]["run"] for i, f in enumerate(copies("easy", 50, "b"))]
    wait_all(srv, runs)
    with multiprocessing.Pool(clients) as pool:
        parts = pool.map(board_reader, [(srv.port, time.time() + seconds)] * clients)
    times = [t for p in parts for t in p]
    srv.stop()
    print("boards, %d client processes for %d s, a board of 50 players: %.0f reads/s, p50 %.1f ms, p99 %.1f ms" %
          (clients, seconds, len(times) / seconds, pct(times, 50) * 1000, pct(times, 99) * 1000), flush=True)


def bench_kill(n):
    files = copies("aborted", n, "k")
    srv = Server("kill", "--workers", "2")
    token = player(srv, "Kill")
    acked, lock, answered = {}, threading.Lock(), [0]
    killed = threading.Event()

    def one(i):
        try:
            s, doc = submit(srv, token, files[i])
        except (ConnectionError, OSError, http.client.HTTPException):
            return
        if s == 202:
            with lock:
                acked[i] = doc["run"]
                answered[0] += 1
                if answered[0] == n // 2 and not killed.is_set():
                    killed.set()
                    srv.proc.send_signal(signal.SIGKILL)

    t0 = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(max_workers=32) as pool:
        list(pool.map(one, range(n)))
    srv.proc.wait()
    first = len(acked)
    srv.start()
    for i in range(n):
        if i not in acked:
            s, doc = submit(srv, token, files[i])
            if s == 202:
                acked[i] = doc["run"]
    wait_all(srv, acked.values())
    elapsed = time.perf_counter() - t0
    states = {}
    for i, r in acked.items():
        s, doc = call(srv, "GET", "/api/v1/runs/%d" % r)
        states[i] = doc["state"] if s == 200 else "lost"
    srv.stop()
    log = open(srv.log).read()
    judged = {}
    for m in re.finditer(r"run (\d+) (verified|refused)", log):
        judged[int(m.group(1))] = judged.get(int(m.group(1)), 0) + 1
    lost = sum(1 for v in states.values() if v != "verified")
    twice = sum(1 for r in acked.values() if judged.get(r, 0) > 1)
    print("kill -9, %d submissions by 32 uploaders, the server killed after %d acknowledgements and started again: "
          "%d acknowledged before the kill, %d sent again after it; %d lost, %d ranked twice, %d distinct runs; %.0f s"
          % (n, n // 2, first, n - first, lost, twice, len(set(acked.values())), elapsed), flush=True)


def cpu_list(text):
    out = set()
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.update(range(int(a), int(b or a) + 1))
    return out


# The client keeps off the server's CPUs when the machine has others.
others = set(os.sched_getaffinity(0)) - cpu_list(args.cpus)
if others:
    os.sched_setaffinity(0, others)

try:
    print("server pinned to CPUs %s; database %s" % (args.cpus, args.db or "SQLite"), flush=True)
    if "verify" in args.only:
        bench_verify()
    if "throughput" in args.only:
        bench_throughput()
    if "latency" in args.only:
        bench_latency()
    if "boards" in args.only:
        bench_boards()
    if "kill" in args.only:
        bench_kill(args.kill_runs)
finally:
    for p in started:
        if p.poll() is None:
            p.kill()
            p.wait()
    shutil.rmtree(TMP, ignore_errors=True)
