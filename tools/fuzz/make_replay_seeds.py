#!/usr/bin/env python3
# Writes the crafted replays of tools/fuzz/seeds/replay/ (committed; rerun only to change them): each is
# a short recorded game with one line made to hurt the program, the way a replay from anyone may be.
# Usage: tools/fuzz/make_replay_seeds.py
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(ROOT, "tests", "replays", "aborted.gfreplay")
OUT = os.path.join(ROOT, "tools", "fuzz", "seeds", "replay")


def line(text, key, new):
    """The text with the header line that starts with key replaced."""
    out, n = re.subn(r"(?m)^" + re.escape(key) + r" .*$", new.replace("\\", "\\\\"), text, count=1)
    assert n == 1, key
    return out


def after_start(text, extra, events=20):
    """The text with extra inserted after the first events (the game under way)."""
    head, body = text.split("\nevents\n", 1)
    lines = body.split("\n")
    return head + "\nevents\n" + "\n".join(lines[:events]) + "\n" + extra + "\n".join(lines[events:])


def before_end(text, extra):
    return text[: text.rindex("end\n")] + extra + "end\n"


def main():
    with open(SOURCE) as f:
        good = f.read()
    random = re.search(r"(?m)^random (.*)$", good).group(1).split()
    crafted = {
        # The generator's significant bits all zero: it gives zeros for ever.
        "crafted_random_zeros": line(good, "random", "random " + "0 " * 624 + "624"),
        "crafted_random_low_bits_only": line(good, "random", "random 2147483647 " + "0 " * 623 + "624"),
        "crafted_random_position_far": line(good, "random", "random " + " ".join(random[:-1]) + " 4000000000"),
        # Carried values no game produces.
        "crafted_bonus_overflow": good.replace("\nrandom ", "\nbonus 1000000000 1000000 X\nrandom ", 1),
        "crafted_bonus_counted_often": good.replace("\nrandom ", "\nbonus 500000 1000000 X\nrandom ", 1),
        "crafted_chain_level": line(good, "carry", "carry 0 100000 0 0 0 0"),
        # Names that are paths.
        "crafted_skin_climbs": line(good, "option.Skin", "option.Skin ../../.."),
        "crafted_skin_nul": line(good, "option.Skin", "option.Skin Default%00/../../x"),
        "crafted_soundset_climbs": line(good, "option.SoundSet", "option.SoundSet ../../tmp"),
        "crafted_dialog_skin_path": before_end(good, "o1 1 0 0 0 Easy ../../../etc\n"),
        # Ticks of the largest lag: a little over 31 days of game time.
        "crafted_month_of_stalls": before_end(good, "1000000\n" * 536),
        # Stalls at the idle screen, within the limit.
        "crafted_idle_stalls": before_end(good, "1000000\n" * 200),
        # The forged top score: a carried bonus worth 10^11 points, the score claimed, ticks for the tally.
        "crafted_forged_top_score": before_end(
            line(good, "score", "score 2147483647").replace("\nrandom ", "\nbonus 1000000 100000 X\nrandom ", 1),
            "100\n" * 8),
        # The configuration dialog opened and confirmed (and the abort question declined) again and again
        # during the game, and opened and cancelled as often.
        "crafted_dialog_pairs": after_start(good, "k114\no1 1 0 0 0 Medium default\nc0\n" * 200 + "k114\no0\n" * 200),
    }
    os.makedirs(OUT, exist_ok=True)
    for name, text in crafted.items():
        with open(os.path.join(OUT, name + ".gfreplay"), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
