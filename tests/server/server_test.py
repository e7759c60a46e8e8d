#!/usr/bin/env python3
"""The score server end to end: the real glintfall-scores on a free loopback port, spoken to through
real HTTP. Ranked games are recorded for the seeds its tickets give (glintfall_record_ranked).

Usage: server_test.py GAME_FOLDER RECORD_TOOL SOURCE_FOLDER
"""
import http.client
import json
import os
import re
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

GAME, RECORD, SOURCE = sys.argv[1:4]
SCORES = os.path.join(GAME, "glintfall-scores")
VERIFY = os.path.join(GAME, "glintfall-verify")
TMP = tempfile.mkdtemp(prefix="glintfall-server-test-")
EMPTY = os.path.join(TMP, "empty")
os.mkdir(EMPTY)
failures = []
started = []  # every server process, ended on the way out whatever happened


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return cond


class Server:
    def __init__(self, name, *args):
        self.name = name
        self.db = os.path.join(TMP, name + ".db")
        self.args = ["--db", "sqlite:" + self.db, "--listen", "127.0.0.1:0"] + list(args)
        self.log = os.path.join(TMP, name + ".log")
        self.start()

    def start(self, *extra):
        logf = open(self.log, "a")
        self.proc = subprocess.Popen([SCORES] + self.args + list(extra), stdout=subprocess.PIPE, stderr=logf,
                                     text=True)
        started.append(self.proc)
        line = self.proc.stdout.readline()
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", line)
        if not m:
            raise SystemExit("%s did not start: %r\n%s" % (self.name, line, open(self.log).read()))
        self.port = int(m.group(1))

    def kill9(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        code = self.proc.wait(timeout=30)
        check(code == 0, "%s ends with 0 on SIGTERM (got %s)" % (self.name, code))

    def request(self, method, path, body=None, headers=None, token=None):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        h = dict(headers or {})
        if token:
            h["Authorization"] = "Bearer " + token
        if isinstance(body, (dict, list)):
            body = json.dumps(body)
            h.setdefault("Content-Type", "application/json")
        if isinstance(body, str):
            body = body.encode()
        c.request(method, path, body=body, headers=h)
        r = c.getresponse()
        data = r.read()
        c.close()
        doc = None
        if r.getheader("Content-Type", "").startswith("application/json") and data:
            doc = json.loads(data)
        return r.status, doc, data, r

    def player(self, name):
        s, doc, _, _ = self.request("POST", "/api/v1/players", {"name": name})
        check(s == 201, "player %s made (%s)" % (name, s))
        return doc["token"]

    def ticket(self, token, board):
        s, doc, _, _ = self.request("POST", "/api/v1/tickets", {"board": board}, token=token)
        check(s == 201, "ticket for %s (%s %s)" % (board, s, doc))
        return doc

    def stamp(self, token, ticket, what):
        return self.request("POST", "/api/v1/tickets/%s/%s" % (ticket, what), token=token)[0]

    def submit(self, token, replay, ticket=None, headers=None):
        h = {"Content-Type": "text/plain"}
        if ticket:
            h["Ticket"] = ticket
        h.update(headers or {})
        return self.request("POST", "/api/v1/runs", replay, headers=h, token=token)

    def wait_run(self, run, timeout=120):
        end = time.time() + timeout
        while time.time() < end:
            s, doc, _, _ = self.request("GET", "/api/v1/runs/%d" % run)
            if s == 200 and doc["state"] != "queued":
                return doc
            time.sleep(0.05)
        check(False, "run %d judged within %d s" % (run, timeout))
        return self.request("GET", "/api/v1/runs/%d" % run)[1]


def record(board, seed, abort=60, skill="0.5", name=None):
    path = os.path.join(TMP, name or ("%s-%d-%d.gfreplay" % (board, seed, abort)))
    out = subprocess.run([RECORD, board, str(seed), path, skill, str(abort)], capture_output=True, text=True, check=True)
    return path, int(out.stdout.strip())


def read(path):
    with open(path, "rb") as f:
        return f.read()


def local_verify(data):
    p = os.path.join(TMP, "local.gfreplay")
    with open(p, "wb") as f:
        f.write(data)
    return subprocess.run([VERIFY, "--data", EMPTY, p], capture_output=True).returncode


def ranked_game(srv, token, board, abort=60, seed_offset=0, wait=True, finish=True, record_board=None):
    """A ticket, its game recorded from its seed, stamped start and finish the game's time apart."""
    t = srv.ticket(token, board)
    path, game_ms = record(record_board or board, t["seed"] + seed_offset, abort,
                           name="%s-%s.gfreplay" % (board, t["ticket"]))
    check(srv.stamp(token, t["ticket"], "start") == 204, "start stamped")
    if wait:
        time.sleep(game_ms / 1000.0)
    if finish:
        check(srv.stamp(token, t["ticket"], "finish") == 204, "finish stamped")
    return t, read(path)


def chromium_dom(url, name):
    """The page as headless Chromium has it after loading, with no script of ours to run."""
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--user-data-dir=" + os.path.join(TMP, "chromium-" + name)]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    out = subprocess.run(["chromium"] + flags + ["--dump-dom", url], capture_output=True, text=True, timeout=120)
    return out.stdout


def browse(srv, run, replay):
    """Headless Chromium opens the board and follows its links: a player's runs, a run's page with its
    chart, and the replay's download."""
    base = "http://127.0.0.1:%d" % srv.port
    board = chromium_dom(base + "/boards/hard", "board")
    links = re.findall(r'href="(/[^"]*)"', board)
    check("/runs/%d" % run in links and "/players/Ace" in links and "/boards/daily" in links,
          "the board links its runs, players and the other boards: %s" % links)
    seen = set()
    for link in links:
        if link in seen:
            continue
        seen.add(link)
        dom = chromium_dom(base + link, "link%d" % len(seen))
        check("<title>" in dom and "Glintfall scores" in dom, "Chromium opens %s" % link)
        if link == "/runs/%d" % run:
            check("<svg" in dom and "<polyline" in dom, "the run's page holds its chart")
            download = re.findall(r'href="(/api/v1/runs/\d+/replay)"', dom)
            check(download == ["/api/v1/runs/%d/replay" % run], "the run's page links its replay: %s" % download)
            for d in download:
                check(srv.request("GET", d)[2] == replay, "the linked replay is the file sent")
        if link == "/players/Ace":
            check("/runs/%d" % run in dom, "the player's page lists the run")


def main():
    # ---- the golden replays: glintfall-verify gives what glintfall --verify-replay gives -----------------
    game = os.path.join(GAME, "glintfall")
    for f in sorted(os.listdir(os.path.join(SOURCE, "tests/replays"))):
        if not f.endswith(".gfreplay"):
            continue
        p = os.path.join(SOURCE, "tests/replays", f)
        a = subprocess.run([game, "--verify-replay", p], capture_output=True, text=True,
                           env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
        b = subprocess.run([VERIFY, "--data", EMPTY, p], capture_output=True, text=True)
        check(a.returncode == b.returncode == 0 and a.stdout == b.stdout,
              "%s: glintfall-verify agrees with --verify-replay (%r %r)" % (f, a.stdout, b.stdout))

    srv = Server("main", "--workers", "2", "--runs-per-minute", "1000", "--address-runs-per-minute", "10000",
                 "--players-per-minute", "1000")
    secret_file = srv.db + ".secret"
    mode = stat.S_IMODE(os.stat(secret_file).st_mode)
    check(mode == 0o600, "the secret file is made with mode 0600 (got %o)" % mode)

    # ---- players ----------------------------------------------------------------------------------------
    s, doc, _, _ = srv.request("POST", "/api/v1/players", {"name": "Ace"})
    check(s == 201 and doc["name"] == "Ace" and re.fullmatch(r"[0-9a-f]{64}", doc["token"]), "player made: %s" % doc)
    ace = doc["token"]
    for body, status in [({"name": "aCE"}, 409), ({"name": ""}, 400), ({"name": "x" * 17}, 400),
                         ({"name": " Ace"}, 400), ({"name": "tab\there"}, 400), ({"name": 5}, 400), ("not json", 400),
                         ({}, 400)]:
        s, doc, _, _ = srv.request("POST", "/api/v1/players", body)
        check(s == status and doc and "error" in doc, "players %r -> %d (got %d %s)" % (body, status, s, doc))
    mira = srv.player("Mira")

    # ---- tickets ----------------------------------------------------------------------------------------
    s, doc, _, r = srv.request("POST", "/api/v1/tickets", {"board": "hard"})
    check(s == 401 and "error" in doc, "ticket without a token: 401")
    s, doc, _, _ = srv.request("POST", "/api/v1/tickets", {"board": "hard"}, token="0" * 64)
    check(s == 401, "ticket with an unknown token: 401")
    s, doc, _, _ = srv.request("POST", "/api/v1/tickets", {"board": "insane"}, token=ace)
    check(s == 400, "ticket for no board: 400")
    t = srv.ticket(ace, "hard")
    check(re.fullmatch(r"[0-9a-f]{32}", t["ticket"]) and isinstance(t["seed"], int) and t["board"] == "hard"
          and re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", t["expires"]), "ticket fields: %s" % t)
    d1, d2, h2 = srv.ticket(ace, "daily"), srv.ticket(mira, "daily"), srv.ticket(ace, "hard")
    check(d1["seed"] == d2["seed"], "the daily seed is the same for everyone")
    check(h2["seed"] != t["seed"], "other boards' seeds differ ticket to ticket")
    check(srv.stamp(mira, t["ticket"], "start") == 403, "another player's ticket cannot be started")
    check(srv.stamp(ace, "ab" * 16, "start") == 404, "an unknown ticket: 404")
    check(srv.stamp(ace, t["ticket"], "finish") == 409, "finish before start: 409")
    check(srv.stamp(ace, t["ticket"], "start") == 204, "start: 204")
    check(srv.stamp(ace, t["ticket"], "start") == 409, "a second start: 409")
    check(srv.stamp(ace, t["ticket"], "finish") == 204, "finish: 204")
    check(srv.stamp(ace, t["ticket"], "finish") == 409, "a second finish: 409")

    # ---- a ranked run, and what tampering with it does --------------------------------------------------
    t, replay = ranked_game(srv, ace, "hard")
    check(local_verify(replay) == 0, "the recorded game verifies locally")
    s, doc, _, _ = srv.submit(ace, replay)
    check(s == 400 and "ticket" in doc["error"], "a run without a ticket on a closed server: 400")
    s, doc, _, _ = srv.submit(mira, replay, t["ticket"])
    check(s == 403, "a run on another player's ticket: 403")
    s, doc, _, _ = srv.submit(None, replay, t["ticket"])
    check(s == 401, "a run without a token: 401")
    s, doc, _, _ = srv.submit(ace, replay, t["ticket"])
    check(s == 202 and doc["state"] == "queued" and isinstance(doc["run"], int), "run queued: %s %s" % (s, doc))
    run = doc["run"]
    s, doc, _, _ = srv.submit(ace, replay, t["ticket"])
    check(s == 202 and doc["run"] == run, "the same file sent twice is one run")
    got = srv.wait_run(run)
    claimed = int(re.search(rb"^score (-?\d+)$", replay, re.M).group(1))
    check(got["state"] == "verified" and got["reason"] == "" and got["player"] == "Ace" and got["board"] == "hard"
          and got["score"] == claimed and got["rank"] == 1 and set(got) == {"run", "state", "reason", "player", "board",
          "score", "rows", "colors", "rank", "date"}, "the untampered run is ranked: %s" % got)
    s, _, data, r = srv.request("GET", "/api/v1/runs/%d/replay" % run)
    check(s == 200 and data == replay and r.getheader("Content-Type").startswith("text/plain"),
          "the replay comes back as it was sent")
    dl = os.path.join(TMP, "downloaded.gfreplay")
    with open(dl, "wb") as f:
        f.write(data)
    v = subprocess.run([game, "--verify-replay", dl], capture_output=True,
                       env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    check(v.returncode == 0, "glintfall --verify-replay accepts the downloaded file")
    s, doc, _, _ = srv.request("GET", "/api/v1/boards/hard?limit=5")
    check(s == 200 and doc["board"] == "hard" and doc["entries"] and doc["entries"][0]["run"] == run and
          doc["entries"][0]["rank"] == 1 and doc["entries"][0]["player"] == "Ace" and
          set(doc["entries"][0]) == {"rank", "player", "score", "rows", "colors", "date", "run"}, "the board: %s" % doc)
    for q, status in [("/api/v1/boards/hard?limit=0", 400), ("/api/v1/boards/hard?limit=x", 400),
                      ("/api/v1/boards/hard?day=2026-13", 400), ("/api/v1/boards/nope", 404),
                      ("/api/v1/runs/999999", 404), ("/api/v1/runs/999999/replay", 404)]:
        s, doc, _, _ = srv.request("GET", q)
        check(s == status and "error" in doc, "%s -> %d (got %d)" % (q, status, s))
    s, doc, _, _ = srv.request("GET", "/api/v1/boards/hard?day=2000-01-01")
    check(s == 200 and doc["entries"] == [], "a day without runs has an empty board")

    # The claimed score raised by one, on a ticket of its own.
    t3, good3 = ranked_game(srv, ace, "hard")
    text3 = good3.decode()
    raised = re.sub(r"^score (-?\d+)$", lambda m: "score %d" % (int(m.group(1)) + 1), text3, count=1, flags=re.M)
    s, doc, _, _ = srv.submit(ace, raised, t3["ticket"])
    got = srv.wait_run(doc["run"])
    check(got["state"] == "refused" and "claims score %d" % (claimed3 := int(re.search(r"^score (-?\d+)$", text3, re.M).group(1)) + 1)
          in got["reason"] and "gives score %d" % (claimed3 - 1) in got["reason"], "the score raised by one is refused: %s" % got)
    s, doc, _, _ = srv.submit(ace, good3, t3["ticket"])
    check(s == 409, "a ticket serves one run: 409 (%s)" % s)

    # The ranking rules, one each.
    cases = []
    t5, r5 = ranked_game(srv, ace, "hard", seed_offset=1)
    cases.append((t5, r5, "did not start from its ticket's seed"))
    t6, r6 = ranked_game(srv, ace, "easy", record_board="hard")
    cases.append((t6, r6, "rule options are not the easy board's"))
    t7, r7 = ranked_game(srv, ace, "hard", abort=200, wait=False)
    cases.append((t7, r7, "longer than its ticket's time"))
    t8, r8 = ranked_game(srv, ace, "hard", finish=False)
    cases.append((t8, r8, "never finished"))
    t9, r9 = ranked_game(srv, ace, "medium", abort=10, wait=False, finish=False)
    time.sleep(5.5)
    check(srv.stamp(ace, t9["ticket"], "finish") == 204, "finish stamped late")
    cases.append((t9, r9, "shorter than its ticket's time"))
    # Carried over from an earlier game: a header line of the game before.
    t10, r10 = ranked_game(srv, ace, "hard")
    r10 = re.sub(rb"^carry 0 0 ", b"carry 0 3 ", r10, count=1, flags=re.M)
    cases.append((t10, r10, "carries over state"))
    for tk, data, reason in cases:
        s, doc, _, _ = srv.submit(ace, data, tk["ticket"])
        check(s == 202, "queued (%s)" % reason)
        got = srv.wait_run(doc["run"])
        check(got["state"] == "refused" and reason in got["reason"], "refused for %r: %s" % (reason, got))

    # A daily run counts on the day's board.
    td, rd = ranked_game(srv, mira, "daily")
    s, doc, _, _ = srv.submit(mira, rd, td["ticket"])
    got = srv.wait_run(doc["run"])
    check(got["state"] == "verified" and got["board"] == "daily", "the daily run is ranked: %s" % got)
    s, doc, _, _ = srv.request("GET", "/api/v1/boards/daily")
    check(s == 200 and doc["entries"] and doc["entries"][0]["player"] == "Mira", "today's daily board: %s" % doc)
    daily_run = doc["entries"][0]["run"]

    # ---- bounds: headers, compressed bodies, slow clients ------------------------------------------------
    s, doc, _, _ = srv.request("GET", "/api/v1/boards/hard", headers={"X-%d" % i: "1" for i in range(100)})
    check(s == 431, "too many header lines: 431 (%s)" % s)
    s, doc, _, _ = srv.submit(ace, replay, t["ticket"], headers={"Content-Encoding": "gzip"})
    check(s == 415, "a compressed body: 415 (%s)" % s)
    slow = socket.create_connection(("127.0.0.1", srv.port))
    slow.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
    slow.settimeout(15)
    t0 = time.time()
    try:
        closed = slow.recv(100) is not None
    except socket.timeout:
        closed = False
    check(closed and time.time() - t0 < 12, "a client that stops half way is let go (%.1f s)" % (time.time() - t0))
    slow.close()

    # ---- the operator's commands --------------------------------------------------------------------------
    out = subprocess.run([SCORES, "--db", "sqlite:" + srv.db, "remove", "run", str(daily_run)],
                         capture_output=True, text=True)
    check(out.returncode == 0, "remove run: %s" % out.stderr)
    s, doc2, _, _ = srv.request("GET", "/api/v1/runs/%d" % daily_run)
    check(s == 404, "a removed run is gone")
    out = subprocess.run([SCORES, "--db", "sqlite:" + srv.db, "remove", "run", "999999"], capture_output=True, text=True)
    check(out.returncode == 1 and "no run 999999" in out.stderr, "removing no run says so")
    zed = srv.player("Zed")
    tz, rz = ranked_game(srv, zed, "hard", abort=20)
    s, doc, _, _ = srv.submit(zed, rz, tz["ticket"])
    zrun = doc["run"]
    srv.wait_run(zrun)
    out = subprocess.run([SCORES, "--db", "sqlite:" + srv.db, "remove", "player", "ZED"], capture_output=True, text=True)
    check(out.returncode == 0, "remove player: %s" % out.stderr)
    check(srv.request("GET", "/api/v1/runs/%d" % zrun)[0] == 404, "a removed player's runs are gone")
    check(srv.request("POST", "/api/v1/tickets", {"board": "hard"}, token=zed)[0] == 401, "a removed player's token is dead")

    # ---- pages --------------------------------------------------------------------------------------------
    for path, needle in [("/", b"Glintfall"), ("/boards/hard", b"Ace"), ("/players/Ace", b"verified"),
                         ("/runs/%d" % run, b"<svg"), ("/runs/%d" % run, b"/api/v1/runs/%d/replay" % run)]:
        s, _, data, r = srv.request("GET", path)
        check(s == 200 and needle in data and r.getheader("Content-Type").startswith("text/html"), "page %s" % path)
    check(srv.request("GET", "/players/Nobody")[0] == 404, "an unknown player's page: 404")
    odd = srv.player("<b>&/x")
    s, _, data, _ = srv.request("GET", "/players/%3Cb%3E%26%2Fx")
    check(s == 200 and b"&lt;b&gt;&amp;/x" in data and b"<b>" not in data, "a name with markup is shown as text: %s" % s)
    browse(srv, run, replay)

    srv.stop()
    log = open(srv.log).read()
    secret = open(secret_file).read().strip()
    check(secret not in log and ace not in log and mira not in log, "no token or secret in the log")

    # ---- crafted files on an open server: refused, and it keeps answering ---------------------------------
    op = Server("open", "--open", "--workers", "2", "--runs-per-minute", "100000", "--address-runs-per-minute", "100000")
    tok = op.player("Fuzz")
    crafted = [os.path.join(SOURCE, "tools/fuzz/seeds/replay", f) for f in sorted(os.listdir(os.path.join(SOURCE, "tools/fuzz/seeds/replay")))]
    crafted += [os.path.join(SOURCE, "tests/badinput/files", f) for f in sorted(os.listdir(os.path.join(SOURCE, "tests/badinput/files")))]
    runs = {}
    for p in crafted:
        s, doc, _, _ = op.submit(tok, read(p))
        if not read(p):
            check(s == 400 and "no replay" in doc["error"], "an empty body: 400 (%s)" % s)
            continue
        check(s == 202, "%s queued (%s %s)" % (p, s, doc))
        if s == 202:
            runs[p] = doc["run"]
    for p, rid in runs.items():
        got = op.wait_run(rid)
        genuine = local_verify(read(p)) == 0
        check(got["state"] == ("verified" if genuine else "refused") and (genuine or got["reason"]),
              "%s judged as its own verifier does: %s" % (os.path.basename(p), got))
    check(op.request("GET", "/api/v1/boards/easy")[0] == 200, "the open server keeps answering")
    # An open server ranks a genuine replay on its own seed, without the time check; the same game with one
    # event changed (one the local verifier sees) is refused for its figures.
    golden = read(os.path.join(SOURCE, "tests/replays/easy.gfreplay"))
    s, doc, _, _ = op.submit(tok, golden)
    got = op.wait_run(doc["run"])
    check(got["state"] == "verified" and got["board"] == "easy", "an open server ranks a golden replay: %s" % got)
    head, events = golden.decode().split("\nevents\n")
    lines = events.split("\n")
    tampered = None
    for i in range(len(lines) // 2, len(lines) - 2, 97):
        m = re.fullmatch(r"(\d+)([UDLR]*)", lines[i])
        if not m:
            continue
        candidate = (head + "\nevents\n" + "\n".join(lines[:i] + [m.group(1) + "D"] + lines[i + 1:])).encode()
        if local_verify(candidate) == 1:
            tampered = candidate
            break
    if check(tampered is not None, "an event whose change alters the figures"):
        s, doc, _, _ = op.submit(tok, tampered)
        got = op.wait_run(doc["run"])
        check(got["state"] == "refused" and "its game gives" in got["reason"], "one event changed is refused: %s" % got)
    op.stop()

    # ---- tight limits: 413, 429, 503, expiry ---------------------------------------------------------------
    tight = Server("tight", "--workers", "0", "--max-replay-bytes", "4096", "--runs-per-minute", "4",
                   "--max-queue", "1", "--ticket-expiry", "1")
    tt = tight.player("Tight")
    s, doc, _, _ = tight.submit(tt, b"x" * 5000, "00")
    check(s == 413 and doc and "error" in doc, "past the replay cap: 413 (%s %s)" % (s, doc))
    k1, k2 = tight.ticket(tt, "hard"), tight.ticket(tt, "hard")
    s, doc, _, _ = tight.submit(tt, b"glintfall-replay 1\nfirst\n", k1["ticket"])
    check(s == 202, "first run queued (%s)" % s)
    s, doc, _, r = tight.submit(tt, b"glintfall-replay 1\nsecond\n", k2["ticket"])
    check(s == 503 and r.getheader("Retry-After"), "the queue full: 503 with Retry-After (%s)" % s)
    s, doc, _, r = tight.submit(tt, b"glintfall-replay 1\nthird\n", k2["ticket"])
    check(s == 429 and int(r.getheader("Retry-After", "0")) > 0, "past the player's rate: 429 with Retry-After (%s)" % s)
    time.sleep(1.3)
    check(tight.stamp(tt, k2["ticket"], "start") == 410, "a ticket not started within its time expires: 410")
    tight.stop()

    # ---- TLS with a certificate made here --------------------------------------------------------------------
    cert, key = os.path.join(TMP, "cert.pem"), os.path.join(TMP, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-days", "1",
                    "-keyout", key, "-out", cert], capture_output=True, check=True)
    logf = open(os.path.join(TMP, "tls.log"), "w")
    tls = subprocess.Popen([SCORES, "--db", "sqlite:" + os.path.join(TMP, "tls.db"), "--listen", "127.0.0.1:0",
                            "--tls-cert", cert, "--tls-key", key], stdout=subprocess.PIPE, stderr=logf, text=True)
    started.append(tls)
    m = re.search(r"listening on https://127\.0\.0\.1:(\d+)", tls.stdout.readline())
    if check(m, "the server answers HTTPS with --tls-cert/--tls-key"):
        import ssl
        ctx = ssl.create_default_context(cafile=cert)
        ctx.check_hostname = False
        c = http.client.HTTPSConnection("127.0.0.1", int(m.group(1)), context=ctx, timeout=30)
        c.request("GET", "/api/v1/boards/easy")
        r = c.getresponse()
        check(r.status == 200 and json.loads(r.read())["board"] == "easy", "a board read over TLS")
        c.close()
    tls.send_signal(signal.SIGTERM)
    check(tls.wait(timeout=30) == 0, "the TLS server ends with 0")

    # ---- a verifier that spins or hangs is stopped at its bounds, and the run refused ------------------------
    for kind, script, opts, reason in [("spin", "while :; do :; done", ["--verify-cpu", "1"], "stopped by signal"),
                                       ("hang", "sleep 30 & sleep 30", ["--verify-wall", "1"], "longer than 1 s")]:
        fake = os.path.join(TMP, "fake-" + kind)
        with open(fake, "w") as f:
            f.write("#!/bin/sh\n" + script + "\n")
        os.chmod(fake, 0o755)
        fs = Server("fake-" + kind, "--open", "--verifier", fake, *opts)
        ft = fs.player("F")
        t0 = time.time()
        s, doc, _, _ = fs.submit(ft, read(os.path.join(SOURCE, "tests/replays/aborted.gfreplay")))
        got = fs.wait_run(doc["run"], timeout=30)
        check(got["state"] == "refused" and reason in got["reason"] and time.time() - t0 < 10,
              "a verifier that does not end (%s) is stopped: %s" % (kind, got))
        fs.stop()

    # ---- kill -9: every acknowledged run survives and is verified after the restart ------------------------
    kk = Server("kill", "--open", "--workers", "0", "--runs-per-minute", "100000", "--address-runs-per-minute", "100000")
    tk = kk.player("Kill")
    acked = []
    for seed in range(1, 13):
        path, _ = record("easy", seed, abort=20)
        s, doc, _, _ = kk.submit(tk, read(path))
        if check(s == 202, "kill test run %d queued" % seed):
            acked.append(doc["run"])
    kk.kill9()
    kk.args[kk.args.index("--workers") + 1] = "2"
    kk.start()
    # Killed again in the middle of verifying: what it held goes back to the queue at the next start.
    time.sleep(0.3)
    kk.kill9()
    kk.start()
    states = [kk.wait_run(r)["state"] for r in acked]
    check(states == ["verified"] * len(acked), "every acknowledged run verified after kill -9: %s" % states)
    s, doc, _, _ = kk.request("GET", "/api/v1/boards/easy?limit=100")
    check(len(doc["entries"]) == 1, "one entry per player on the board")
    kk.stop()


try:
    main()
finally:
    for proc in started:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    shutil.rmtree(TMP, ignore_errors=True)
if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
print("all server checks passed")
