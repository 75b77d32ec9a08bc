#!/usr/bin/env python3
"""The strip tool (tools/strips.cpp) under Wine: join, check and sheet on a small table of
pictures written here, and its errors, after which nothing may have been written.

usage: strips_test.py --tool skinor-strips.exe --wine-run scripts/wine-run.sh --prefix DIR
                      --workdir DIR
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2e"))
from rig import read_png  # noqa: E402

# Frame colours (RGBA): one per state, the last with a half-transparent alpha that the join
# must keep as it is.
COLOURS = [(200, 40, 40, 255), (40, 200, 40, 255), (40, 40, 200, 255), (128, 128, 128, 255),
           (220, 220, 30, 255), (30, 220, 220, 255), (220, 30, 220, 255), (10, 20, 30, 128)]


def write_png(path, width, height, rgba):
    raw = b"".join(b"\0" + bytes(rgba) * width for _ in range(height))
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Tool:
    def __init__(self, args):
        self.args = args
        self.checks = 0

    def run(self, *words):
        """The tool's exit code, stdout and stderr. Its output goes through files outside the
        work folder: a pipe would stay open until the wineserver that inherited it exits."""
        outputs = [os.path.join(self.args.workdir, "..", f"strips.{n}") for n in ("out", "err")]
        with open(outputs[0], "w") as out, open(outputs[1], "w") as err:
            rc = subprocess.run(["bash", self.args.wine_run, self.args.prefix, self.args.tool,
                                 *words], cwd=self.args.workdir, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=err).returncode
        so, se = (open(o, errors="replace").read().replace("\r", "") for o in outputs)
        return rc, so, se

    def ok(self, cond, message, detail=""):
        if not cond:
            raise AssertionError(f"{message}\n{detail}")
        self.checks += 1
        print(f"ok {self.checks} - {message}", flush=True)


def frames_of(path, count):
    width, height, rows = read_png(path)
    fh = height // count
    return width, height, [tuple(rows[f * fh + fh // 2][:4]) for f in range(count)]


def main():
    p = argparse.ArgumentParser()
    for name in ("--tool", "--wine-run", "--prefix", "--workdir"):
        p.add_argument(name, required=True)
    args = p.parse_args()
    shutil.rmtree(args.workdir, ignore_errors=True)
    os.makedirs(args.workdir)
    os.chdir(args.workdir)
    t = Tool(args)

    states = [f"state{i}.png" for i in range(8)]
    for name, colour in zip(states, COLOURS):
        write_png(name, 12, 7, colour)
    write_png("taller.png", 12, 8, COLOURS[1])
    write_png("wider.png", 13, 7, COLOURS[1])
    write_png("strip90.png", 10, 90, COLOURS[0])
    with open("notes.png", "w") as f:
        f.write("not a picture\n")

    # Joins: the frames in the order given, each copied with its own alpha.
    for count, kind in ((4, "button"), (8, "checkbox")):
        out = f"joined{count}.png"
        rc, so, se = t.run("join", out, *states[:count])
        t.ok(rc == 0, f"join of {count} pictures succeeds", se)
        width, height, got = frames_of(out, count)
        t.ok((width, height) == (12, 7 * count), f"the {count}-frame strip is 12 x {7 * count}")
        t.ok(got == COLOURS[:count], f"its frames are the pictures in order, alpha kept: {got}")
        rc, so, se = t.run("check", out, kind, "12x7")
        t.ok(rc == 0 and so.count(" frame ") == count and "rows 7 to 13" in so,
             f"check of the joined {kind} strip lists {count} frames of 12 x 7", so + se)
        rc, so, se = t.run("sheet", out, kind, f"sheet{count}.png")
        width, height, rows = read_png(f"sheet{count}.png")
        flat = {tuple(r[i:i + 4]) for r in rows for i in range(0, len(r), 4)}
        opaque = [c for c in COLOURS[:count] if c[3] == 255]
        t.ok(rc == 0 and width > 4 * 12 and height > (count // 4) * 7 and
             all(c in flat for c in opaque),
             f"the {kind} sheet shows every opaque frame colour ({width} x {height})", se)

    rc, so, se = t.run("check", "strip90.png", "radio")
    t.ok(rc == 1 and "90 is not a whole number of 8 frames" in se and "88 or 96" in se,
         "a 90-pixel strip is no radio button strip", se)
    rc, so, se = t.run("check", "strip90.png", "4")
    t.ok(rc == 1 and "not a whole number of 4 frames" in se, "nor a button strip", se)
    rc, so, se = t.run("check", "joined4.png", "button", "12x8")
    t.ok(rc == 1 and "12 x 7, not 12 x 8" in se, "check names a frame size that differs", se)
    rc, so, se = t.run("check", "joined4.png", "slider")
    t.ok(rc == 1 and "slider: not a kind" in se, "check refuses an unknown kind", se)

    # Failures write nothing: a file already in the output's place stays as it was, and no
    # other file appears.
    failures = [
        (("join", "OUT", *states[:3]), "got 3", "three pictures"),
        (("join", "OUT", *states[:5]), "got 5", "five pictures"),
        (("join", "OUT", *states[:2], "taller.png", states[3]),
         "taller.png (pressed) is 12 x 8, but state0.png (normal) is 12 x 7", "a taller picture"),
        (("join", "OUT", "wider.png", *states[1:4]),
         "state1.png (hover) is 12 x 7, but wider.png (normal) is 13 x 7", "a wider picture"),
        (("join", "OUT", *states[:3], "notes.png"), "notes.png: not a picture",
         "a file that is not a picture"),
        (("join", "OUT", *states[:3], "missing.png"), "missing.png: cannot be read",
         "a missing file"),
        (("sheet", "strip90.png", "button", "OUT"), "not a whole number of 4 frames",
         "a sheet of a strip with a broken height"),
        (("sheet", "notes.png", "button", "OUT"), "notes.png: not a picture",
         "a sheet of a file that is not a picture"),
    ]
    for words, message, what in failures:
        with open("kept.png", "wb") as f:
            f.write(b"kept")
        before = sorted(os.listdir("."))
        rc, so, se = t.run(*["kept.png" if w == "OUT" else w for w in words])
        with open("kept.png", "rb") as f:
            kept = f.read()
        t.ok(rc == 1 and message in se and kept == b"kept" and sorted(os.listdir(".")) == before,
             f"{what}: fails with '{message}' and writes nothing", se)
    print(f"strips: {t.checks} checks")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as e:
        print(f"FAIL - {e}")
        sys.exit(1)
