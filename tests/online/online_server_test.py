#!/usr/bin/env python3
"""Online play end to end: the game's scripts and its outbox worker against the real score server,
on a free port of 127.0.0.1 with an SQLite database in a temporary folder.

Usage: online_server_test.py GAME_DIR SEND_OUTBOX REPLAY_DIR
GAME_DIR holds glintfall and glintfall-scores (GLINTFALL_SCORES names another server binary)."""
import json, os, shutil, signal, socket, subprocess, sys, tempfile, time, urllib.request

game_dir, send_outbox, replay_dir = sys.argv[1:4]
scores_bin = os.environ.get("GLINTFALL_SCORES", os.path.join(game_dir, "glintfall-scores"))
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


work = tempfile.mkdtemp(prefix="glintfall-online-")
port = free_port()
base = "http://127.0.0.1:%d" % port
server = None


def start_server(*extra):
    global server
    log = open(os.path.join(work, "server.log"), "a")
    server = subprocess.Popen([scores_bin, "--db", "sqlite:" + os.path.join(work, "scores.db"), "--listen",
                               "127.0.0.1:%d" % port, "--secret-file", os.path.join(work, "secret"),
                               "--verifier", os.path.join(os.path.dirname(scores_bin), "glintfall-verify")]
                              + list(extra), stdout=log, stderr=log)
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.05)
    raise SystemExit("the server did not start; see " + work + "/server.log")


def stop_server():
    server.send_signal(signal.SIGTERM)
    server.wait(timeout=20)


def board(name):
    with urllib.request.urlopen(base + "/api/v1/boards/" + name, timeout=10) as r:
        return json.load(r)["entries"]


# The game in a folder of its own, so its configuration, token and outbox live there.
home = os.path.join(work, "game")
os.mkdir(home)
shutil.copy(os.path.join(game_dir, "glintfall"), home)
glintfall = os.path.join(home, "glintfall")


def configure(server_url):
    with open(os.path.join(home, "glintfall.ini"), "w") as f:
        f.write("[GamePlay]\nDifficulty=Hard\n[Online]\nServer=%s\n" % server_url)


def run(*args):
    p = subprocess.run([glintfall] + list(args), capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout + p.stderr


def claimed_score(path):
    for line in open(path):
        if line.startswith("score "):
            return int(line.split()[1])


try:
    # Off unless asked: without a server nothing is sent and the scripts say so.
    configure("")
    code, out = run("--online-status")
    check(code == 0 and "online play is off" in out and "outbox: 0" in out, "status without a server: " + out.strip())
    code, out = run("--register", "Ada")
    check(code == 2 and "no score server" in out, "register without a server exits 2")

    # A name is not a loopback address: plain http to it is never used.
    configure("http://localhost:%d" % port)
    code, out = run("--register", "Ada")
    check(code == 2 and "use https://" in out, "plain http to localhost refused: " + out.strip())

    configure(base)
    code, out = run("--register", "Ada")
    check(code == 2, "register with the server down exits 2: " + out.strip())

    start_server("--open")
    code, out = run("--register", "Ada")
    check(code == 0 and "registered" in out, "register: " + out.strip())
    token_file = os.path.join(home, "online-token")
    check(oct(os.stat(token_file).st_mode & 0o777) == "0o600", "the token file is for its owner alone")
    token = open(token_file).read().split("token ")[1].strip()
    ini = open(os.path.join(home, "glintfall.ini")).read()
    check("Name=Ada" in ini and token not in ini, "the name, never the token, in glintfall.ini")
    check(token not in out, "the token is never printed")
    code, out = run("--register", "ADA")
    check(code == 1 and "taken" in out, "a taken name exits 1: " + out.strip())
    code, out = run("--online-status")
    check(code == 0 and "name: Ada (registered)" in out and token not in out, "status: " + out.replace("\n", " | "))

    # A kept replay, ranked on an open server; sent again it is the same run.
    hard = os.path.join(replay_dir, "hard.gfreplay")
    code, out = run("--submit-replay", hard)
    check(code == 0 and "rank 1 on Hard" in out, "submit: " + out.strip())
    code, again = run("--submit-replay", hard)
    check(code == 0 and again.split(",")[0] == out.split(",")[0], "the same replay again is the same run")
    entries = board("hard")
    check(len(entries) == 1 and entries[0]["score"] == claimed_score(hard) and entries[0]["player"] == "Ada",
          "the hard board holds the run once with its score: %s" % entries)

    tampered = os.path.join(work, "tampered.gfreplay")
    with open(tampered, "w") as f:
        f.write(open(hard).read().replace("score %d" % claimed_score(hard), "score %d" % (claimed_score(hard) + 1), 1))
    code, out = run("--submit-replay", tampered)
    check(code == 1 and out.startswith("refused:") and "claims score" in out, "a raised score is refused: " + out.strip())
    code, out = run("--submit-replay", os.path.join(work, "missing.gfreplay"))
    check(code == 2 and "cannot read" in out, "an unreadable file exits 2")

    # The outbox: written with the server down, kept, and sent once it answers.
    stop_server()
    easy = os.path.join(replay_dir, "easy.gfreplay")
    p = subprocess.run([send_outbox, home, "3", easy], capture_output=True, text=True, timeout=60)
    check("does not answer" in p.stdout and "outbox 1 " in p.stdout, "down: the run waits in the outbox: " +
          p.stdout.replace("\n", " | "))
    stop_ms = int(p.stdout.split("stop-ms ")[1].split()[0])
    check(stop_ms <= 1000, "leaving waits %d ms for the worker" % stop_ms)
    code, out = run("--online-status")
    check("outbox: 1 waiting" in out, "status counts the waiting run")
    kept = [f for f in os.listdir(os.path.join(home, "outbox")) if f.endswith(".gfrun")]
    saved = open(os.path.join(home, "outbox", kept[0]), "rb").read()

    start_server("--open")
    p = subprocess.run([send_outbox, home, "30"], capture_output=True, text=True, timeout=60)
    check("Online: rank 1 on Easy" in p.stdout and "outbox 0 " in p.stdout,
          "at the next start the outbox is sent: " + p.stdout.replace("\n", " | "))
    # A crash between the server's answer and the removal leaves the entry: sending it again is the
    # same run, and the board still holds it once.
    with open(os.path.join(home, "outbox", kept[0]), "wb") as f:
        f.write(saved)
    p = subprocess.run([send_outbox, home, "30"], capture_output=True, text=True, timeout=60)
    check("outbox 0 " in p.stdout, "the entry left behind is taken and removed")
    entries = board("easy")
    check(len(entries) == 1 and entries[0]["score"] == claimed_score(easy), "the easy board holds it once: %s" % entries)

    # Without --open a run needs its ticket: refused for good, kept aside, never sent again.
    stop_server()
    start_server()
    p = subprocess.run([send_outbox, home, "10", os.path.join(replay_dir, "medium.gfreplay")], capture_output=True,
                       text=True, timeout=60)
    check("Online: refused: a run names its ticket" in p.stdout and "outbox 0 " in p.stdout,
          "a refused run leaves the outbox with its reason: " + p.stdout.replace("\n", " | "))
    check(len(os.listdir(os.path.join(home, "outbox", "refused"))) == 1, "and is kept in outbox/refused/")

    # A server that takes the connection and never answers: leaving still waits at most a second, and
    # the run stays in the outbox.
    hang = socket.socket()
    hang.bind(("127.0.0.1", 0))
    hang.listen(8)
    configure("http://127.0.0.1:%d" % hang.getsockname()[1])
    p = subprocess.run([send_outbox, home, "2", easy], capture_output=True, text=True, timeout=60)
    hang.close()
    stop_ms = int(p.stdout.split("stop-ms ")[1].split()[0])
    check(stop_ms <= 1000 and "outbox 1 " in p.stdout,
          "a silent server: leaving waited %d ms, the run kept: %s" % (stop_ms, p.stdout.replace("\n", " | ")))
finally:
    if server and server.poll() is None:
        stop_server()
    if failures:
        print("kept for a look: " + work)
    else:
        shutil.rmtree(work, ignore_errors=True)

print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
