#!/usr/bin/env python3
# Writes the largest replay the reader accepts, to time --verify-replay on it: a recorded game
# (tests/replays/medium.gfreplay) followed by idle-screen ticks up to the event limit (20,000,000 events)
# and the size limit (64 MiB), within the game-time limit (31 days).
# Usage: scripts/largest_replay.py <out.gfreplay>
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAX_BYTES = 64 << 20
MAX_EVENTS = 20_000_000


def main():
    with open(os.path.join(ROOT, "tests", "replays", "medium.gfreplay")) as f:
        game = f.read()
    head = game[: game.rindex("end\n")]
    events = head[head.index("\nevents\n") + 8 :].count("\n")
    left = MAX_EVENTS - events
    room = MAX_BYTES - len(head) - len("end\n")
    # Lines of four bytes ("9LR\n") and of two ("1\n") in the mix that fills the room.
    four = min(left, (room - 2 * left) // 2)
    assert four >= 0, "the game alone leaves no room"
    with open(sys.argv[1], "w") as out:
        out.write(head)
        block = 100000
        written = 0
        while written < left:
            n = min(block, left - written)
            fours = max(0, min(n, four - written))
            out.write("9LR\n" * fours + "1\n" * (n - fours))
            written += n
        out.write("end\n")
    print(f"{sys.argv[1]}: {os.path.getsize(sys.argv[1])} bytes, {events + left} events")


if __name__ == "__main__":
    main()
