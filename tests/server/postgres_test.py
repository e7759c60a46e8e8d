#!/usr/bin/env python3
"""Two score servers on one PostgreSQL: a cluster made here in a temporary folder (run as the postgres
user), runs submitted to both from several uploaders at once, one server killed with -9 in the middle.
Nothing acknowledged may be lost and nothing ranked twice.

Usage: postgres_test.py GAME_FOLDER RECORD_TOOL
"""
import concurrent.futures
import http.client
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

GAME, RECORD = sys.argv[1:3]
SCORES = os.path.join(GAME, "glintfall-scores")
PGBIN = "/usr/lib/postgresql/15/bin"
TMP = tempfile.mkdtemp(prefix="glintfall-pg-test-")
failures = []
started = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return cond


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def as_postgres(*cmd):
    prefix = ["runuser", "-u", "postgres", "--"] if os.geteuid() == 0 else []
    return subprocess.run(prefix + list(cmd), capture_output=True, text=True)


class Server:
    def __init__(self, name, db, *args):
        self.name, self.db, self.args = name, db, list(args)
        self.log = os.path.join(TMP, name + ".log")
        self.start()

    def start(self):
        self.proc = subprocess.Popen([SCORES, "--db", self.db, "--listen", "127.0.0.1:0"] + self.args,
                                     stdout=subprocess.PIPE, stderr=open(self.log, "a"), text=True)
        started.append(self.proc)
        m = re.search(r":(\d+)$", self.proc.stdout.readline().strip())
        if not m:
            raise SystemExit("%s did not start:\n%s" % (self.name, open(self.log).read()))
        self.port = int(m.group(1))

    def request(self, method, path, body=None, headers=None):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read()
        c.close()
        return r.status, (json.loads(data) if data and r.getheader("Content-Type", "").startswith("application/json") else None)


def main():
    data = os.path.join(TMP, "data")
    if os.geteuid() == 0:
        shutil.chown(TMP, "postgres")
    out = as_postgres(PGBIN + "/initdb", "-D", data, "-A", "trust", "-U", "glintfall")
    if not check(out.returncode == 0, "initdb: %s" % out.stderr):
        return
    port = free_port()
    out = as_postgres(PGBIN + "/pg_ctl", "-D", data, "-l", os.path.join(TMP, "pg.log"), "-o",
                      "-k %s -p %d -c listen_addresses=127.0.0.1" % (TMP, port), "-w", "start")
    if not check(out.returncode == 0, "pg_ctl start: %s" % out.stderr):
        return
    try:
        run_servers("postgresql://glintfall@127.0.0.1:%d/postgres" % port)
    finally:
        as_postgres(PGBIN + "/pg_ctl", "-D", data, "-m", "fast", "-w", "stop")


def run_servers(db):
    secret = os.path.join(TMP, "daily.secret")
    common = ["--secret-file", secret, "--open", "--workers", "2", "--runs-per-minute", "100000",
              "--address-runs-per-minute", "100000", "--max-queue", "100000"]
    # The secret is made by the first; the second starts on the same file (and the schema already there).
    a = Server("a", db, *common)
    b = Server("b", db, *common)
    s, doc = a.request("POST", "/api/v1/players", json.dumps({"name": "Load"}), {"Content-Type": "application/json"})
    check(s == 201, "player made on server a")
    token = doc["token"]
    s, _ = b.request("POST", "/api/v1/players", json.dumps({"name": "LOAD"}), {"Content-Type": "application/json"})
    check(s == 409, "the name is taken on the other server too")
    # Daily tickets on both servers give the same seed: the same secret, the same database.
    auth = {"Authorization": "Bearer " + token, "Content-Type": "application/json"}
    ta = a.request("POST", "/api/v1/tickets", json.dumps({"board": "daily"}), auth)[1]
    tb = b.request("POST", "/api/v1/tickets", json.dumps({"board": "daily"}), auth)[1]
    check(ta["seed"] == tb["seed"], "one daily seed across servers")

    replays = []
    for seed in range(1, 61):
        path = os.path.join(TMP, "r%d.gfreplay" % seed)
        subprocess.run([RECORD, "easy", str(seed), path, "0.5", "20"], capture_output=True, check=True)
        replays.append(open(path, "rb").read())

    import threading
    acked = {}
    lock_free_results = []
    answered = [0]
    count_lock = threading.Lock()
    halfway = threading.Event()

    def submit(i):
        srv = a if i % 2 == 0 else b
        try:
            s, doc = srv.request("POST", "/api/v1/runs", replays[i], {"Authorization": "Bearer " + token,
                                                                       "Content-Type": "text/plain"})
        except (ConnectionError, OSError):
            return i, None  # the killed server: no answer, so nothing was acknowledged
        with count_lock:
            answered[0] += 1
            if answered[0] == len(replays) // 3:
                halfway.set()
        return i, doc["run"] if s == 202 else None

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        futures = [pool.submit(submit, i) for i in range(len(replays))]
        halfway.wait(60)
        a.proc.send_signal(signal.SIGKILL)
        a.proc.wait()
        for f in futures:
            i, run = f.result()
            lock_free_results.append((i, run))
            if run is not None:
                acked[i] = run
    # What a lost (unacknowledged) upload means for the player: it is sent again, to the server left.
    first = len(acked)
    for i in range(len(replays)):
        if i not in acked:
            s, doc = b.request("POST", "/api/v1/runs", replays[i], {"Authorization": "Bearer " + token,
                                                                      "Content-Type": "text/plain"})
            if check(s == 202, "resubmitted to b"):
                acked[i] = doc["run"]
    a.start()
    end = time.time() + 300
    states = {}
    while time.time() < end:
        states = {i: b.request("GET", "/api/v1/runs/%d" % r)[1]["state"] for i, r in acked.items()}
        if all(v != "queued" for v in states.values()):
            break
        time.sleep(0.2)
    check(len(acked) == len(replays), "every upload acknowledged in the end (%d)" % len(acked))
    check(all(v == "verified" for v in states.values()), "every acknowledged run verified: %s" %
          {k: v for k, v in states.items() if v != "verified"})
    logs = open(a.log).read() + open(b.log).read()
    twice = [r for r in acked.values() if len(re.findall(r"run %d verified" % r, logs)) != 1]
    check(not twice, "no run ranked twice (judged more or less than once: %s)" % twice)
    check(len(set(acked.values())) == len(replays), "one run per file")
    released = re.findall(r"(\d+) run\(s\) of a server that stopped went back", open(a.log).read())
    print("pg: %d runs acknowledged before and across the kill, %d sent again after it; %d verified, %d judged "
          "twice; runs the killed server held, given back at its restart: %s" %
          (first, len(replays) - first, sum(v == "verified" for v in states.values()), len(twice), released or "none"))
    for srv in (a, b):
        srv.proc.send_signal(signal.SIGTERM)
        check(srv.proc.wait(timeout=30) == 0, "%s ends with 0" % srv.name)


try:
    main()
finally:
    for p in started:
        if p.poll() is None:
            p.kill()
            p.wait()
    shutil.rmtree(TMP, ignore_errors=True)
if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
print("all PostgreSQL checks passed")
