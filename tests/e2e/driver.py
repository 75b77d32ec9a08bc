#!/usr/bin/env python3
"""Runs an Inno Setup installer that uses Skinor.dll under Wine on a private Xvfb display,
drives the real pointer with xdotool, and checks what the script's callbacks log, the pixels
of screenshots, the window's position and a clean exit.

usage: driver.py SCENARIO --installer Setup.exe --prefix WINEPREFIX --workdir DIR
                 --pictures DIR --repo DIR [--shots DIR]

Each run has its own Xvfb (so its pointer and screen belong to it alone) and uses the Wine
prefix given, which it creates once and shares with the other runs one at a time (a lock
file). It ends every process it started: `wineserver -k` on that prefix, then its Xvfb.
"""
import argparse
import contextlib
import fcntl
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

SCREEN_W, SCREEN_H = 1280, 1024
DEBUG_STRING = re.compile(r'OutputDebugStringA "(.*)"\s*$')
CRASH_MARKERS = ("Unhandled exception", "Unhandled page fault", "starting debugger",
                 "wine: Call from", "Backtrace:")


class Failure(Exception):
    pass


def wait_for(pred, what, timeout=20.0):
    """Polls pred until it returns a true value, which is returned; fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = pred()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.05)


# ---- pictures ----------------------------------------------------------------------------

def read_png(path):
    """Decodes an 8-bit RGB or RGBA PNG (what GDI+ writes) into (width, height, RGBA rows)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, ctype, _, _, interlace = header
    if depth != 8 or ctype not in (2, 6) or interlace:
        raise Failure(f"{path}: unsupported PNG layout {header}")
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        prev = line
        if bpp == 3:
            line = bytearray(b for i in range(width)
                             for b in (*line[i * 3:i * 3 + 3], 255))
        rows.append(bytes(line))
    return width, height, rows


class Picture:
    def __init__(self, path, frames=1):
        self.width, self.height, self.rows = read_png(path)
        self.frames = frames

    def rgba(self, x, y, frame=0):
        """Pixel (x, y) of frame `frame` of the strip."""
        row = self.rows[int(frame * self.height / self.frames) + y]
        return tuple(row[x * 4:x * 4 + 4])


class StatePictures:
    """The frames of a strip read from the separate state pictures it was joined from."""

    def __init__(self, paths):
        self.frames = [Picture(p) for p in paths]

    def rgba(self, x, y, frame=0):
        return self.frames[frame].rgba(x, y)


def over(src, dst):
    """src (RGBA) blended over the opaque dst (RGB)."""
    a = src[3] / 255.0
    return tuple(round(s * a + d * (1 - a)) for s, d in zip(src[:3], dst))


def close_to(a, b, tol=3):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


# ---- the X side: display, screen, pointer ------------------------------------------------

class Display:
    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.name = ":" + number

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Shot:
    def __init__(self, raw):
        self.raw = raw

    def pixel(self, x, y):
        i = (y * SCREEN_W + x) * 3
        return tuple(self.raw[i:i + 3])

    def count(self, rect, color, tol=40):
        """Pixels of rect (x, y, w, h) within tol of color on every channel."""
        x0, y0, w, h = rect
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                   if close_to(self.pixel(x, y), color, tol))


class X:
    def __init__(self, display, workdir):
        self.env = dict(os.environ, DISPLAY=display)
        self.workdir = workdir

    def run(self, *args):
        return subprocess.run(args, env=self.env, check=True, capture_output=True,
                              text=True).stdout

    def grab(self):
        path = os.path.join(self.workdir, "screen.rgb")
        self.run("import", "-window", "root", "-depth", "8", "rgb:" + path)
        with open(path, "rb") as f:
            return Shot(f.read())

    def save(self, path, rect=None):
        args = ["import", "-window", "root"]
        if rect:
            args += ["-crop", "%dx%d+%d+%d" % (rect[2], rect[3], rect[0], rect[1]), "+repage"]
        self.run(*args, path)

    def move(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def down(self):
        self.run("xdotool", "mousedown", "1")

    def up(self):
        self.run("xdotool", "mouseup", "1")

    def key(self, *keys):
        """Keys go to the window under the pointer (no window manager, no focus of X's own)."""
        self.run("xdotool", "key", "--delay", "60", *keys)

    def windows(self):
        """Visible top-level windows that have a name: {id: name}."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                             env=self.env, capture_output=True, text=True).stdout
        found = {}
        for wid in out.split():
            name = subprocess.run(["xdotool", "getwindowname", wid], env=self.env,
                                  capture_output=True, text=True).stdout.strip()
            if name:
                found[wid] = name
        return found

    def geometry(self, wid):
        out = self.run("xdotool", "getwindowgeometry", "--shell", wid)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


# ---- the Wine side: prefix and installer run ---------------------------------------------

class Wine:
    def __init__(self, prefix, repo, display):
        self.prefix = prefix
        self.env = dict(os.environ, DISPLAY=display, WINEPREFIX=prefix, WINEARCH="win32",
                        WINEDEBUG="-all,+debugstr", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.wine_env = os.path.join(repo, "scripts", "wine-env.sh")

    def prepare(self):
        # The project's prefix recipe (unmanaged windows, no crash dialog), made once.
        subprocess.run(["bash", "-c", 'source "$1" "$2"', "_", self.wine_env, self.prefix],
                       env=self.env, check=True)
        self.kill()

    def set_dpi(self, dpi):
        """The screen's dpi for this prefix's programs, as Windows' display setting keeps it."""
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(dpi), "/f"], env=self.env, check=True,
                       capture_output=True)
        self.kill()

    def kill(self):
        # -k only signals the server; a run started before it is gone connects to a dying
        # server and Setup fails at once ("A call to an OS function failed"). -w waits.
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        with contextlib.suppress(subprocess.TimeoutExpired):
            subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL,
                           timeout=30)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Installer:
    """One run of Setup.exe; the script appends lines to the log named by /e2elog."""

    def __init__(self, wine, exe, workdir, extra=()):
        self.log_path = os.path.join(workdir, "script.log")
        for name in ("script.log", "setup.log", "wine.out", "wine.err"):
            with contextlib.suppress(FileNotFoundError):
                os.remove(os.path.join(workdir, name))
        self.err_path = os.path.join(workdir, "wine.err")
        self.setup_log = os.path.join(workdir, "setup.log")
        self.proc = subprocess.Popen(
            ["wine", exe, "/e2elog=" + windows_path(self.log_path),
             "/LOG=" + windows_path(self.setup_log), *extra],
            env=wine.env, stdin=subprocess.DEVNULL,
            stdout=open(os.path.join(workdir, "wine.out"), "w"),
            stderr=open(self.err_path, "w"))
        self.seen = 0

    def lines(self):
        try:
            with open(self.log_path, encoding="latin-1") as f:
                return [line.rstrip("\r\n") for line in f]
        except FileNotFoundError:
            return []

    def next_line(self, pattern, timeout=20.0):
        """The next line the script logged, which must match pattern; returns the match."""
        lines = wait_for(lambda: (l := self.lines()) and len(l) > self.seen and l,
                         f"the script to log /{pattern}/", timeout)
        line = lines[self.seen]
        self.seen += 1
        m = re.fullmatch(pattern, line)
        if not m:
            raise Failure(f"script logged {line!r}, expected /{pattern}/")
        return m

    def no_more_lines(self):
        extra = self.lines()[self.seen:]
        if extra:
            raise Failure(f"unexpected script log lines {extra}")

    def stderr(self):
        with open(self.err_path, errors="replace") as f:
            return f.read()

    def diagnostics(self):
        """The DLL's debug-output lines ("Skinor: ..."), which WINEDEBUG=+debugstr puts in
        Wine's output, unescaped."""
        lines = []
        for line in self.stderr().splitlines():
            m = DEBUG_STRING.search(line)
            if m:
                text = re.sub(r"\\(x[0-9a-fA-F]{2}|.)", lambda e: chr(int(e[1][1:], 16))
                              if e[1][0] == "x" and len(e[1]) == 3 else
                              {"n": "\n", "t": "\t", "r": "\r"}.get(e[1], e[1]), m[1])
                if text.startswith("Skinor: "):
                    lines.append(text)
        return lines


# ---- checks ------------------------------------------------------------------------------

class Session:
    def __init__(self, args):
        self.args = args
        self.checks = 0
        os.makedirs(args.workdir, exist_ok=True)

    def ok(self, cond, message):
        if not cond:
            raise Failure(message)
        self.checks += 1
        print(f"ok {self.checks} - {message}", flush=True)

    def pic(self, name, frames=1):
        return Picture(os.path.join(self.args.pictures, name), frames)

    def frame_at(self, x, y, want, what, tol=3):
        """Waits until screen pixel (x, y) shows colour want."""
        got = []

        def matches():
            got[:] = [self.x.grab().pixel(x, y)]
            return close_to(got[0], want, tol)
        try:
            wait_for(matches, what, timeout=10)
        except Failure as e:
            raise Failure(f"{e}: pixel ({x}, {y}) is {got[0]}, expected {want}")
        self.ok(True, what)

    def only_wizard(self):
        """No message box or error window next to the wizard (a script error or an access
        violation caught by Setup shows one). Hosts before Inno Setup 6.4 also map their
        application window (the hidden owner of the wizard, "Setup") at 1 x 1 pixel: it shows
        nothing and is set aside."""
        others, hidden = {}, []
        for w, n in self.x.windows().items():
            if n.startswith("Setup - "):
                continue
            if self.x.geometry(w)[2:] == (1, 1):
                hidden.append(n)
            else:
                others[w] = n
        aside = f"; the host's 1 x 1 application window {hidden} set aside" if hidden else ""
        self.ok(not others, f"no other window is open ({sorted(others.values())}){aside}")

    def no_diagnostics(self, run):
        lines = run.diagnostics()
        self.ok(not lines, "the DLL wrote no diagnostic" + (f": {lines}" if lines else ""))

    def finish(self, run, code, timeout=30):
        """Setup's exit: its code, Wine's output and Setup's own log, which names a
        temporary folder it could not remove: a picture file held open would keep it."""
        try:
            rc = run.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"Setup did not exit within {timeout} s; windows open: "
                          f"{sorted(self.x.windows().values())}")
        self.ok(rc == code, f"Setup exits with code {code} (got {rc})")
        err = run.stderr()
        crash = [m for m in CRASH_MARKERS if m in err]
        self.ok(not crash, "no crash or unhandled exception in Wine's output"
                + (f": {crash}\n{err}" if crash else ""))
        with open(run.setup_log, encoding="utf-8-sig", errors="replace") as f:
            kept = [l.strip() for l in f if "Failed to remove temporary directory" in l]
        self.ok(not kept, "Setup removed its temporary folder: no picture file was held open"
                + (f" ({kept})" if kept else ""))


# ---- scenarios ---------------------------------------------------------------------------

class Host:
    """The layout of the scripts built on common.iss: layer corners in client coordinates."""
    BTN = (20, 20)
    BOX = (20, 80)
    RADIOS = [(140, 20), (140, 60), (140, 100)]
    DISABLED = (20, 130)
    FADED = (260, 20)
    CAPTIONED = (260, 100)
    HIDE_SHOW = (140, 160)
    CLOSE = (260, 200)
    BG_POINT = (400, 280)  # on the background, away from every layer

    def __init__(self, s, run):
        self.s, self.run = s, run
        # The button's strip is joined by the strip tool at build time: what the screen
        # shows is compared with the four pictures it was joined from.
        self.button = StatePictures([os.path.join(s.args.pictures, f"e2e_button_{state}.png")
                                     for state in ("normal", "hover", "pressed", "disabled")])
        self.toggle = s.pic("e2e_toggle.png", 8)
        self.bg = s.pic("e2e_bg.png")
        run.next_line(r"attach 1", timeout=90)  # Setup unpacks itself first
        run.next_line(r"background 1")
        self.origin = (0, 0)

    def start(self, *lines):
        """Reads what the script logs up to the first showing of the wizard."""
        for pattern in lines:
            self.run.next_line(pattern)
        m = self.run.next_line(r"shown 1 wnd 1 at (-?\d+) (-?\d+)(.*)")
        self.origin = (int(m[1]), int(m[2]))
        self.s.ok(True, f"OnShow ran once with the wizard's handle, at {self.origin}")
        # Wine believes the cursor is in the middle of the screen until the pointer moves
        # over one of its windows, and a new window is hit-tested there.
        self.park()
        return m[3]

    def at(self, layer, dx, dy):
        return self.origin[0] + layer[0] + dx, self.origin[1] + layer[1] + dy

    def expect_button(self, layer, frame, what, dx=50, dy=20):
        self.s.frame_at(*self.at(layer, dx, dy), self.button.rgba(dx, dy, frame)[:3], what)

    def expect_toggle(self, layer, frame, what, dx=50, dy=15):
        self.s.frame_at(*self.at(layer, dx, dy), self.toggle.rgba(dx, dy, frame)[:3], what)

    def park(self):
        """Moves the pointer onto the background, away from every layer."""
        self.s.x.move(*self.at(self.BG_POINT, 0, 0))

    def click(self, layer, expect, frames, name, dx=50, dy=20):
        """Hover, press, release on `layer`, checking the frame under the pointer at each
        step (frames: hover, pressed and, if given, after the release)."""
        s = self.s
        s.x.move(*self.at(layer, dx, dy))
        expect(layer, frames[0], f"{name}: hover frame under the pointer", dx, dy)
        s.x.down()
        expect(layer, frames[1], f"{name}: pressed frame under the pointer", dx, dy)
        s.x.up()
        if len(frames) > 2:
            expect(layer, frames[2], f"{name}: frame after the release", dx, dy)

    def drag(self, wid):
        """Drags the window `wid` by the background, 80 right and 40 down, in four steps."""
        s, start = self.s, self.origin
        # Bring the pointer onto the background: the button it leaves shows when Wine has
        # seen it.
        s.x.move(*self.at(self.BTN, 50, 20))
        self.expect_button(self.BTN, 1, "pointer over the button before the drag")
        self.park()
        self.expect_button(self.BTN, 0, "pointer on the background")
        s.x.down()
        # The DLL reads the cursor position when it handles the press, so the press must be
        # handled before the pointer moves on. The pace is not checked: the positions are.
        time.sleep(0.3)
        px, py = self.at(self.BG_POINT, 0, 0)
        for step in range(1, 5):
            s.x.move(px + 20 * step, py + 10 * step)
            want = (start[0] + 20 * step, start[1] + 10 * step)
            wait_for(lambda: s.x.geometry(wid)[:2] == want, f"the window to reach {want}")
        s.ok(True, "the window follows the pointer while the background is dragged")
        s.x.up()
        self.origin = (start[0] + 80, start[1] + 40)
        self.expect_button(self.BTN, 0, "the skin is painted at the new place")

    def close(self, index):
        self.click(self.CLOSE, self.expect_button, (1, 2), "close button")
        self.run.next_line(rf"click {index} wnd 1 checked 0")

    def close_and_tear_down(self):
        """The end of a skin_host.iss run: no other window, the close button (layer 9),
        the script's UninitSkinor in DeinitializeSetup, and Setup's exit."""
        self.s.only_wizard()
        self.close(9)
        self.run.next_line(r"uninit 1")
        self.run.next_line(r"after apply 0 checked 0")
        self.s.finish(self.run, 2)
        self.run.no_more_lines()


def scenario_buttons(s, run):
    h = Host(s, run)
    h.start(r"text 1", r"layers 0 1 2 3 4 5 6 7 8 9", r"apply 1")

    h.expect_button(h.BTN, 0, "button: normal frame before the pointer comes")
    h.expect_button(h.DISABLED, 3, "disabled button: disabled frame")
    h.click(h.BTN, h.expect_button, (1, 2, 1), "button")
    run.next_line(r"click 0 wnd 1 checked 0")
    h.park()
    h.expect_button(h.BTN, 0, "button: normal frame once the pointer has left")

    # A press and release on the disabled button, then a click on the first one: Wine
    # handles them in order, so once that click is logged the disabled button has had its
    # press and release, and neither gave a callback or another frame.
    s.x.move(*h.at(h.DISABLED, 50, 20))
    s.x.down()
    s.x.up()
    h.click(h.BTN, h.expect_button, (1, 2, 1), "button after the disabled one")
    run.next_line(r"click 0 wnd 1 checked 0")  # not "click 5"
    h.expect_button(h.DISABLED, 3, "disabled button kept its disabled frame under the click")

    # Caption colours come from the TCaptionColor block, one per state.
    yellow, magenta, cyan = (255, 255, 0), (255, 0, 255), (0, 255, 255)
    rect = (*h.at(h.CAPTIONED, 0, 0), 100, 40)

    def caption(state, colour, others):
        def shows():
            shot = s.x.grab()
            return shot.count(rect, colour) >= 40 and all(shot.count(rect, o) < 5
                                                          for o in others)
        wait_for(shows, f"the {state} caption colour")
        s.ok(True, f"caption drawn in its {state} colour only")
    h.park()
    caption("normal", yellow, (magenta, cyan))
    s.x.move(*h.at(h.CAPTIONED, 5, 5))
    caption("hover", magenta, (yellow, cyan))
    s.x.down()
    caption("pressed", cyan, (yellow, magenta))
    s.x.up()
    run.next_line(r"click 7 wnd 1 checked 0")

    h.close_and_tear_down()


def scenario_toggles(s, run):
    h = Host(s, run)
    h.start(r"text 1", r"layers 0 1 2 3 4 5 6 7 8 9", r"apply 1")

    h.expect_toggle(h.BOX, 0, "check box: unchecked normal frame")
    h.click(h.BOX, h.expect_toggle, (1, 2, 5), "check box, first click", 50, 15)
    run.next_line(r"click 1 wnd 1 checked 1")
    h.park()
    h.expect_toggle(h.BOX, 4, "check box: checked normal frame once the pointer has left")
    h.click(h.BOX, h.expect_toggle, (5, 6, 1), "check box, second click", 50, 15)
    run.next_line(r"click 1 wnd 1 checked 0")

    r0, r1, r2 = h.RADIOS
    h.expect_toggle(r0, 4, "radio 0: checked by the script at start")
    h.expect_toggle(r1, 0, "radio 1: unchecked")
    h.click(r1, h.expect_toggle, (1, 2, 5), "radio 1", 50, 15)
    run.next_line(r"click 3 wnd 1 checked 1")
    run.next_line(r"radios 0 1 0")
    h.expect_toggle(r0, 0, "radio 0: unchecked by the script's OnClick")
    h.click(r2, h.expect_toggle, (1, 2, 5), "radio 2", 50, 15)
    run.next_line(r"click 4 wnd 1 checked 1")
    run.next_line(r"radios 0 0 1")
    h.expect_toggle(r1, 0, "radio 1: unchecked by the script's OnClick")
    h.click(r2, h.expect_toggle, (5, 6, 5), "radio 2 again", 50, 15)
    run.next_line(r"click 4 wnd 1 checked 1")  # a checked radio button stays checked
    run.next_line(r"radios 0 0 1")

    # The faded picture: white drawn with alpha 0.5 over the background.
    want = over((255, 255, 255, 128), h.bg.rgba(290, 50)[:3])
    s.frame_at(*h.at(h.FADED, 30, 30), want, "faded picture: half its alpha over the background")

    h.close_and_tear_down()


def scenario_drag(s, run):
    h = Host(s, run)
    h.start(r"text 1", r"layers 0 1 2 3 4 5 6 7 8 9", r"apply 1")
    start = h.origin

    wizard = [w for w, n in s.x.windows().items() if n.startswith("Setup - Skinor E2E")]
    s.ok(len(wizard) == 1, "one wizard window on the display")
    wid = wizard[0]
    s.ok(s.x.geometry(wid)[:2] == start, f"the X window lies where the script says, {start}")

    h.drag(wid)
    run.next_line(r"click -1 wnd 1 checked 0")  # the release on the background is a click
    s.frame_at(start[0] + 5, start[1] + 5, (0, 0, 0), "the old place is empty")

    # With the button up, moving over the background moves nothing. Hiding and showing the
    # window (handled after that move) runs OnShow again, at the new place.
    s.x.move(h.origin[0] + 5, h.origin[1] + 5)
    h.click(h.HIDE_SHOW, h.expect_button, (1, 2), "hide-and-show button")
    run.next_line(r"click 8 wnd 1 checked 0")
    run.next_line(rf"shown 2 wnd 1 at {h.origin[0]} {h.origin[1]}")
    s.ok(True, "OnShow ran a second time after the window was shown again")
    s.ok(s.x.geometry(wid)[:2] == h.origin, "the window stayed where the drag left it")

    h.close_and_tear_down()


def scenario_no_uninit(s, run):
    h = Host(s, run)
    h.start(r"layers 0", r"apply 1")
    h.expect_button(h.CLOSE, 0, "close button: normal frame")
    s.only_wizard()
    h.close(0)
    run.next_line(r"deinit")
    # Without UninitSkinor the skin's objects live on, but no picture file is held open:
    # Setup removes its temporary folder all the same.
    s.finish(run, 2)
    run.no_more_lines()


def scenario_resize(s, run):
    h = Host(s, run)
    m = run.next_line(r"init size (\d+) (\d+)")
    init = (int(m[1]), int(m[2]))
    rest = h.start(r"layers 0", r"apply 1")
    m = re.fullmatch(r" size (\d+) (\d+)", rest)
    w, hgt = int(m[1]), int(m[2])
    s.ok(w > init[0] and hgt > init[1],
         f"the wizard grew from {init} to {(w, hgt)} after InitializeWizard")
    s.frame_at(*h.at((0, 0), w - 3, hgt - 3), (0, 255, 0),
               "the fill colour reaches the corner of the grown window")
    s.frame_at(*h.at((0, 0), 10, 10), h.bg.rgba(10, 10)[:3], "the background is drawn")
    h.expect_button(h.CLOSE, 0, "close button: normal frame")
    s.only_wizard()
    h.close(0)
    run.next_line(r"teardown 1")
    run.next_line(r"after apply 0")
    s.finish(run, 2)
    run.no_more_lines()


def scenario_unicode(s, run):
    """Captions in Cyrillic, Greek and Chinese and a button picture from a folder named in
    Cyrillic and Chinese, all through the include's String helpers."""
    h = Host(s, run)
    h.start(r"folder 1", r"button 0 text 1", r"label 1 text 1", r"label 2 text 1", r"apply 1")
    h.park()
    # The button's corner, away from its caption: its picture was found under the folder.
    h.expect_button(h.BTN, 0, "button picture loaded from the Cyrillic and Chinese folder",
                    dx=4, dy=4)
    shot = s.x.grab()
    yellow = (255, 255, 0)
    for name, (lx, ly, w, hgt), least in (("Cyrillic caption (GDI+)", (20, 20, 100, 40), 40),
                                           ("Greek caption (GDI)", (140, 80, 300, 40), 80),
                                           ("Chinese caption (GDI+)", (140, 140, 300, 40), 80)):
        x0, y0 = h.at((lx, ly), 0, 0)
        n = shot.count((x0, y0, w, hgt), yellow, tol=60)
        s.ok(n >= least, f"{name} drawn: {n} caption pixels")
    path = os.path.join(s.args.shots or s.args.workdir, "unicode-wizard.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    s.x.save(path, (h.origin[0], h.origin[1], 480, 320))
    print(f"screenshot: {path}", flush=True)
    s.only_wizard()
    h.close(3)
    run.next_line(r"uninit 1")
    s.finish(run, 2)
    s.no_diagnostics(run)
    run.no_more_lines()


def scenario_broken(s, run):
    """broken.iss: every mistake reaches the author as a result, a diagnostic line of the
    DLL or a line of Setup's log, and the wizard still works."""
    h = Host(s, run)
    run.next_line(r"stray attach 0")
    run.next_line(r"misspelled background 0")
    run.next_line(r"folder background 0")
    run.next_line(r"layers 0 1 2")
    run.next_line(r"misspelled font 1")
    run.next_line(r"caption off its element 1")
    run.next_line(r"index 0")
    h.start(r"apply 1")
    s.frame_at(*h.at(h.BG_POINT, 0, 0), h.bg.rgba(*h.BG_POINT)[:3],
               "the background is the one set before the failed calls")
    shot = s.x.grab()
    x0, y0 = h.at(h.CLOSE, 0, 0)
    n = shot.count((x0, y0, 100, 40), (255, 255, 0), tol=60)
    s.ok(n >= 40, f"the caption with the misspelled font is drawn all the same ({n} pixels)")
    path = os.path.join(s.args.workdir, "broken-wizard.png")
    s.x.save(path, (h.origin[0], h.origin[1], 480, 320))
    s.only_wizard()
    # Pressed away from the caption, whose colour covers the frame.
    h.click(h.CLOSE, h.expect_button, (1, 2), "close button", dx=4, dy=4)
    run.next_line(r"click 1 wnd 1 checked 0")
    run.next_line(r"uninit 1")
    s.finish(run, 2)
    run.no_more_lines()
    tmp = r'C:\\[^"]*\\is-[^"\\]+\.tmp'
    status = r"\(GDI\+ status \d+, \w+\)"
    expected = [
        r"Skinor: AttachSkinor: 0x3039 names no window",
        rf'Skinor: SetBGImage: picture "{tmp}\\e2e_gb\.png" did not load: no such file {status}; '
        r"the call fails, the background is unchanged",
        rf'Skinor: SetBGImage: picture "{tmp}" did not load: a folder {status}; '
        r"the call fails, the background is unchanged",
        rf'Skinor: AddImgToLayers: picture "{tmp}\\e2e_fade\.png" is 60 pixels high, not a whole '
        r"number of 8 frames \(each frame 7\.50 pixels high\)",
        rf'Skinor: AddImgToLayers: picture "{tmp}\\e2e_buton\.png" did not load: no such file '
        rf"{status}; the layer is made without a picture",
        r'Skinor: SetImgText: font family "Liberation Snas" is not installed; the caption is drawn '
        r'in "Liberation Sans" instead',
        r"Skinor: SetImgText: caption rectangle \(150, 0, 100 x 20\) lies wholly outside element 0 "
        r"\(60 x 8\); the caption does not show",
        r"Skinor: SetImgChecked: index 7 names no element of window 0x[0-9A-F]+ \(it has -1 and 0 "
        r"to 2\)",
    ]
    lines = run.diagnostics()
    print("diagnostics:\n  " + "\n  ".join(lines), flush=True)
    s.ok(len(lines) == len(expected), f"{len(expected)} diagnostic lines, one per mistake "
         f"(got {len(lines)})")
    for pattern, line in zip(expected, lines):
        s.ok(re.fullmatch(pattern, line), f"diagnostic: {line}")
    with open(run.setup_log, encoding="utf-8-sig", errors="replace") as f:
        logged = [l.split(" ", 2)[-1].strip() for l in f if "Skinor: " in l]
    print("Setup's log:\n  " + "\n  ".join(logged), flush=True)
    says = r"\(the DLL's debug output says why\)"
    expected_log = [
        rf"Skinor: SetBGImage: no such file: {tmp}\\e2e_gb\.png",
        rf"Skinor: SetBGImage failed for {tmp}\\e2e_gb\.png {says}",
        rf"Skinor: SetBGImage: a folder, not a picture file: {tmp}",
        rf"Skinor: SetBGImage failed for {tmp} {says}",
        rf"Skinor: AddImgToLayers: no such file: {tmp}\\e2e_buton\.png",
    ]
    s.ok(len(logged) == len(expected_log), f"{len(expected_log)} lines of the include's helpers "
         f"in Setup's log (got {len(logged)})")
    for pattern, line in zip(expected_log, logged):
        s.ok(re.fullmatch(pattern, line), f"Setup's log: {line}")


def scenario_no_callbacks(s, run):
    """A script without callbacks, as Inno Setup 5 runs it: hover, press, toggles and the drag
    work by themselves; the script reads GetImgChecked when the wizard's own Next button is
    pressed, and tears down in DeinitializeSetup after the wizard's own Cancel."""
    h = Host(s, run)
    run.next_line(r"layers 0 1 2 3")
    # The wizard's own buttons: left, top, width, height in client coordinates.
    nxt, cancel = ([int(v) for v in run.next_line(what + r" at (\d+) (\d+) (\d+) (\d+)").groups()]
                   for what in ("next", "cancel"))
    run.next_line(r"apply 1")

    def wizard():
        return [w for w, n in s.x.windows().items()
                if n.startswith("Setup - Skinor E2E No Callbacks")]
    wid = wait_for(wizard, "the wizard", 30)[0]
    h.origin = s.x.geometry(wid)[:2]
    s.ok(True, f"the wizard is shown at {h.origin}")
    h.park()

    h.expect_button(h.BTN, 0, "button: normal frame before the pointer comes")
    h.click(h.BTN, h.expect_button, (1, 2, 1), "button")
    h.click(h.BOX, h.expect_toggle, (1, 2, 5), "check box", 50, 15)
    r0, r1 = h.RADIOS[:2]
    h.expect_toggle(r0, 4, "radio 0: checked by the script at start")
    h.click(r1, h.expect_toggle, (1, 2, 5), "radio 1", 50, 15)
    h.park()
    h.expect_toggle(r0, 4, "radio 0 stays checked: without a callback nothing unchecks it")
    h.drag(wid)

    def press(rect):
        s.x.move(*h.at(rect, rect[2] // 2, rect[3] // 2))
        s.x.down()
        s.x.up()
    press(nxt)
    run.next_line(r"next button 0 box 1 radios 1 1")
    s.ok(True, "GetImgChecked at Next: the check box and both radio buttons checked")
    s.only_wizard()
    press(cancel)
    run.next_line(r"teardown 1")
    run.next_line(r"after apply 0")
    s.finish(run, 2)
    run.no_more_lines()


def demo_wizard(s):
    """Waits for the demo's wizard at its skin's size; returns its corner."""
    def found():
        for wid, name in s.x.windows().items():
            if name.startswith("Setup - Skinor Demo"):
                left, top, width, height = s.x.geometry(wid)
                return (width, height) == (720, 420) and (left, top)
    corner = wait_for(found, "the demo wizard, 720 x 420", 90)
    s.ok(True, f"the demo wizard is shown at {corner}, 720 x 420")
    return corner


def scenario_demo(s, run):
    """The demo installer: hover and press Next, change the theme, close with Cancel."""
    x = s.x
    left, top = demo_wizard(s)
    rect = (left, top, 720, 420)
    ocean, forest = s.pic("bg_ocean.png"), s.pic("bg_forest.png")
    primary, plain = s.pic("button_primary.png", 4), s.pic("button.png", 4)

    def shot(name):
        if s.args.shots:
            os.makedirs(s.args.shots, exist_ok=True)
            x.save(os.path.join(s.args.shots, name), rect)

    def expect(layer_at, pic, frame, bg, what, dx=8, dy=17):
        lx, ly = layer_at
        want = over(pic.rgba(dx, dy, frame), bg.rgba(lx + dx, ly + dy)[:3])
        s.frame_at(left + lx + dx, top + ly + dy, want, what)

    s.frame_at(left + 300, top + 5, ocean.rgba(300, 5)[:3], "demo: ocean background")
    back, nxt, cancel = (354, 372), (472, 372), (594, 372)
    x.move(left + 700, top + 400)
    expect(nxt, primary, 0, ocean, "demo: Next button at rest")
    shot("1-start.png")
    x.move(left + nxt[0] + 55, top + nxt[1] + 17)
    expect(nxt, primary, 1, ocean, "demo: Next button hovered")
    shot("2-hover-next.png")
    x.down()
    expect(nxt, primary, 2, ocean, "demo: Next button pressed")
    shot("3-pressed-next.png")
    x.up()
    # The wizard moved on: Back appears on every page after the first.
    expect(back, plain, 0, ocean, "demo: the wizard went to the next page")
    x.move(left + 700, top + 400)
    shot("4-ready-page.png")
    x.move(left + 16 + 11, top + 272 + 25 + 12)
    x.down()
    x.up()
    s.frame_at(left + 300, top + 5, forest.rgba(300, 5)[:3], "demo: forest theme chosen")
    x.move(left + 700, top + 400)
    shot("5-forest-theme.png")
    s.only_wizard()
    x.move(left + cancel[0] + 55, top + cancel[1] + 17)
    expect(cancel, plain, 1, forest, "demo: Cancel button hovered")
    x.down()
    x.up()
    s.finish(run, 2)
    s.no_diagnostics(run)


def scenario_demo_install(s, run):
    """The demo installer all the way, with its check box cleared first: Next, Install. The
    [Files] entry of the README asks GetImgChecked, so the README stays out."""
    x = s.x
    left, top = demo_wizard(s)
    ocean, plain = s.pic("bg_ocean.png"), s.pic("button.png", 4)
    check = s.pic("check.png", 8)
    back, nxt, box = (354, 372), (472, 372), (16, 218)
    s.frame_at(left + 300, top + 5, ocean.rgba(300, 5)[:3], "demo: ocean background")
    x.move(left + box[0] + 11, top + box[1] + 12)
    x.down()
    x.up()
    want = over(check.rgba(5, 12, 1), ocean.rgba(box[0] + 5, box[1] + 12)[:3])
    s.frame_at(left + box[0] + 5, top + box[1] + 12, want, "demo: README check box cleared")
    want = over(plain.rgba(8, 17, 0), ocean.rgba(back[0] + 8, back[1] + 17)[:3])
    x.move(left + nxt[0] + 55, top + nxt[1] + 17)
    x.down()
    x.up()
    # Back shows from the second page on; there the same button is Install.
    s.frame_at(left + back[0] + 8, top + back[1] + 17, want, "demo: on the Ready page")
    x.move(left + 700, top + 400)
    x.move(left + nxt[0] + 55, top + nxt[1] + 17)
    x.down()
    x.up()
    s.finish(run, 0)
    s.no_diagnostics(run)
    app = glob.glob(os.path.join(s.args.prefix, "drive_c", "users", "*", "AppData", "Local",
                                 "Programs", "Skinor Demo"))
    s.ok(len(app) == 1, "Setup made the application folder")
    s.ok(not os.path.exists(os.path.join(app[0], "README.md")),
         "the README was left out, as the cleared check box asked")


SCENARIOS = {
    "buttons": scenario_buttons,
    "toggles": scenario_toggles,
    "drag": scenario_drag,
    "no_uninit": scenario_no_uninit,
    "no_callbacks": scenario_no_callbacks,
    "resize": scenario_resize,
    "unicode": scenario_unicode,
    "broken": scenario_broken,
    "demo": scenario_demo,
    "demo_install": scenario_demo_install,
}


# ---- the include's toolkit: the wizard recipe, custom forms, high dpi --------------------

class Scaled:
    """A skin laid out in design pixels (96 dpi) and scaled by the wizard's factor."""

    def __init__(self, s, origin, scale):
        self.s, self.origin, self.k = s, origin, scale / 1000.0

    def px(self, v):
        return int(v * self.k + 0.5)

    def at(self, x, y):
        return self.origin[0] + self.px(x), self.origin[1] + self.px(y)

    def frame(self, x, y, want, what, tol=12):
        self.s.frame_at(*self.at(x, y), want, what, tol)


def shot(s, name, rect=None):
    """A screenshot for the eye: in the run's folder, and in --shots when given."""
    for folder in filter(None, (s.args.workdir, s.args.shots)):
        os.makedirs(folder, exist_ok=True)
        s.x.save(os.path.join(folder, name), rect)


def log_lines(run, patterns, timeout=20.0):
    """The next len(patterns) lines, in any order, each matching one pattern; returns the
    matches in the order of the patterns."""
    found = [None] * len(patterns)
    for _ in patterns:
        lines = wait_for(lambda: (l := run.lines()) and len(l) > run.seen and l,
                         f"the script to log one of {patterns}", timeout)
        line = lines[run.seen]
        run.seen += 1
        for i, pattern in enumerate(patterns):
            m = re.fullmatch(pattern, line)
            if m and found[i] is None:
                found[i] = m
                break
        else:
            raise Failure(f"script logged {line!r}, expected one of {patterns}")
    return found


WIZ_RED, WIZ_GREEN, WIZ_BLUE, WIZ_GREY = (192, 48, 48), (48, 192, 48), (48, 48, 192), (128,) * 3
WIZ_BG = (32, 64, 96)
WIZ_BACK, WIZ_NEXT, WIZ_CANCEL = (150, 270), (260, 270), (370, 270)
WIZ_RADIOS = [(20, 20), (20, 60), (20, 100)]
WIZ_TOGGLE = [(208, 32, 32), (32, 208, 32), (32, 32, 208), (144,) * 3, (224, 224, 32),
              (32, 224, 224), (224, 32, 224), (80,) * 3]


def scenario_wizard(s, run):
    """tests/e2e/wizard.iss: the Welcome page, Enter, a radio group, a drag from a label,
    the skinned Next, Shift+Tab and Space on the stock Back, the Alt+N mnemonic, Enter to
    install, the Finished page, Enter to finish; at the prefix's dpi."""
    x = s.x
    init = run.next_line(r"init size (\d+) (\d+)", timeout=90)
    run.next_line(r"layers 2 3 4 5")
    page, shown = log_lines(run, [r"page 1 size (\d+) (\d+) restored (\d+) next (.*)",
                                  r"shown wnd 1 at (-?\d+) (-?\d+) size (\d+) (\d+) scale (\d+)"])
    w = Scaled(s, (int(shown[1]), int(shown[2])), int(shown[5]))
    size = (int(shown[3]), int(shown[4]))
    s.ok(size == (w.px(480), w.px(320)),
         f"the wizard is shown at the skin's size {size} (at InitializeWizard "
         f"{init[1]} x {init[2]}, scale {w.k})")
    if s.args.grown:
        s.ok(page[3] == "1", "the host grew the wizard after InitializeWizard; the recipe "
             "gave it its size back before the first page showed")
    rect = (*w.origin, *size)
    x.move(*w.at(470, 5))
    w.frame(30, 300, WIZ_BG, "the background covers the skin")
    w.frame(WIZ_NEXT[0] + 5, WIZ_NEXT[1] + 5, WIZ_RED, "Welcome: skinned Next in its normal frame")
    w.frame(WIZ_BACK[0] + 5, WIZ_BACK[1] + 5, WIZ_BG, "Welcome: skinned Back hidden, as the stock one")
    shot(s, "wizard-welcome.png", rect)

    x.key("Return")
    run.next_line(r"page 6 size \d+ \d+ restored \d+ next Next")
    s.ok(True, "Enter on the Welcome page went to the next page (Select Destination)")
    w.frame(WIZ_BACK[0] + 5, WIZ_BACK[1] + 5, WIZ_RED, "skinned Back shown with the stock one")

    r0, r1, r2 = WIZ_RADIOS
    w.frame(r0[0] + 50, r0[1] + 15, WIZ_TOGGLE[4], "radio 0 checked at start")
    for radio, index, checked in ((r1, 4, "0 1 0"), (r2, 5, "0 0 1"), (r0, 3, "1 0 0")):
        x.move(*w.at(radio[0] + 50, radio[1] + 15))
        x.down()
        x.up()
        run.next_line(rf"radio {index} checked {checked}")
        s.ok(True, f"radio group: a click on layer {index} leaves {checked}")
    x.move(*w.at(470, 5))
    w.frame(r1[0] + 50, r1[1] + 15, WIZ_TOGGLE[0], "radio 1 drawn unchecked again")
    shot(s, "wizard-select-dir.png", rect)

    # The label's letters: a white pixel inside the caption, pressed and dragged.
    grab = x.grab()
    x0, y0 = w.at(10, 220)
    letters = [(px, py) for py in range(y0, y0 + w.px(40)) for px in range(x0, x0 + w.px(130))
               if close_to(grab.pixel(px, py), (255, 255, 255), 10)]
    s.ok(len(letters) > 50, f"the label's caption is drawn ({len(letters)} white pixels)")
    px, py = letters[len(letters) // 2]
    x.move(px, py)
    x.down()
    time.sleep(0.3)  # the press is handled before the pointer moves on (see scenario_drag)
    wid = [wd for wd, n in x.windows().items() if n.startswith("Setup - Skinor E2E Wizard")][0]
    for step in range(1, 4):
        x.move(px + 20 * step, py + 10 * step)
        want = (w.origin[0] + 20 * step, w.origin[1] + 10 * step)
        wait_for(lambda: x.geometry(wid)[:2] == want, f"the window to reach {want}")
    x.up()
    s.ok(True, "pressing on a label's letters drags the window")
    w.origin = (w.origin[0] + 60, w.origin[1] + 30)
    rect = (*w.origin, *size)

    x.move(*w.at(WIZ_NEXT[0] + 50, WIZ_NEXT[1] + 20))
    w.frame(WIZ_NEXT[0] + 5, WIZ_NEXT[1] + 5, WIZ_GREEN, "skinned Next hovered")
    x.down()
    x.up()
    run.next_line(r"page 10 size \d+ \d+ restored \d+ next Install")
    s.ok(True, "the skinned Next pressed the stock one: Ready page, its caption is Install")
    x.move(*w.at(470, 5))
    shot(s, "wizard-ready.png", rect)

    # The stock buttons are parked, not gone: Shift+Tab from the default Next reaches Back.
    x.key("shift+Tab", "space")
    run.next_line(r"page 6 size \d+ \d+ restored \d+ next Next")
    s.ok(True, "Shift+Tab and Space pressed the stock Back")
    x.key("alt+n")
    run.next_line(r"page 10 size \d+ \d+ restored \d+ next Install")
    s.ok(True, "the mnemonic Alt+N pressed the stock Next")
    x.key("Return")
    run.next_line(r"page 11 size \d+ \d+ restored \d+ next .*")  # Preparing
    run.next_line(r"page 12 size \d+ \d+ restored \d+ next .*")  # Installing
    run.next_line(r"page 14 size \d+ \d+ restored \d+ next Finish", timeout=60)
    s.ok(True, "Enter installed: the Finished page")
    x.move(*w.at(470, 5))
    w.frame(WIZ_NEXT[0] + 5, WIZ_NEXT[1] + 5, WIZ_RED, "Finished: skinned Finish button")
    w.frame(WIZ_CANCEL[0] + 5, WIZ_CANCEL[1] + 5, WIZ_BG, "Finished: no Cancel")
    shot(s, "wizard-finished.png", rect)
    s.only_wizard()
    x.key("Return")
    run.next_line(r"deinit apply 0")
    s.finish(run, 0)
    run.no_more_lines()
    other = [l for l in run.diagnostics() if "ApplyChanges: window 0x" not in l]
    s.ok(not other, f"the DLL refused no call of the helpers, only the test's probe ({other})")


def scenario_wizard_esc(s, run):
    """Esc on the skinned wizard is the stock Cancel's: Setup ends (the script asks for no
    confirmation)."""
    run.next_line(r"init size \d+ \d+", timeout=90)
    run.next_line(r"layers 2 3 4 5")
    _, shown = log_lines(run, [r"page 1 .*", r"shown wnd 1 at (-?\d+) (-?\d+) .*"])
    w = Scaled(s, (int(shown[1]), int(shown[2])), 1000)
    s.x.move(*w.at(470, 5))
    w.frame(WIZ_NEXT[0] + 5, WIZ_NEXT[1] + 5, WIZ_RED, "the skinned wizard is shown")
    s.x.key("Escape")
    run.next_line(r"deinit apply 0")
    s.finish(run, 2)
    run.no_more_lines()


def until_line(run, pattern, timeout=30.0):
    """Skips logged lines up to the first that matches pattern; returns the match."""
    deadline = time.monotonic() + timeout
    while True:
        m = re.fullmatch(pattern, run.next_line(r".*", max(0.1, deadline - time.monotonic()))[0])
        if m:
            return m


def find_window(s, prefix, size, what, timeout=20.0):
    """The corner of the visible top-level window whose name starts with prefix, once it
    has the given size."""
    def found():
        for wid, name in s.x.windows().items():
            if name.startswith(prefix):
                left, top, width, height = s.x.geometry(wid)
                if (width, height) == size:
                    return wid, (left, top)
    wid, corner = wait_for(found, f"{what} at {size}", timeout)
    s.ok(True, f"{what} is shown at {corner}, {size[0]} x {size[1]}")
    return wid, corner


def scenario_about(s, run):
    """examples/SkinorAbout.iss: the About form opened from a skinned button, dragged by its
    text, closed with its button; opened again, closed with Esc; each time its skin is torn
    down with it. Then the installation, with the skinned progress bar growing."""
    x = s.x
    k = int(run.next_line(r"wizard scale (\d+)", timeout=90)[1])
    until_line(run, r"page 1")
    size = (int(720 * k / 1000 + 0.5), int(420 * k / 1000 + 0.5))
    wid, corner = find_window(s, "Setup - Skinor Toolkit Example", size, "the wizard")
    w = Scaled(s, corner, k)
    x.move(*w.at(230, 400))
    shot(s, "about-1-welcome.png", (*corner, *size))
    about_size = (w.px(360), w.px(220))
    variant = {1000: "", 1500: "@1.5x", 2000: "@2x"}.get(k)
    for turn in (1, 2):
        x.move(*w.at(55 + 55, 220 + 17))
        x.down()
        x.up()
        run.next_line(r"about open 1")
        aid, acorner = find_window(s, "About Skinor", about_size, f"About, opening {turn}")
        a = Scaled(s, acorner, k)
        if variant is not None:
            bg = s.pic(f"about_bg{variant}.png")
            s.frame_at(*a.at(200, 150), bg.rgba(a.px(200), a.px(150))[:3],
                       "About: its skinned background", tol=8)
        x.move(*a.at(350, 210))
        shot(s, f"about-{turn + 1}-form.png", (*acorner, *about_size))
        if turn == 1:
            # Pressing on the text label (decoration) drags the form.
            px, py = a.at(180, 100)
            x.move(px, py)
            x.down()
            time.sleep(0.3)
            for step in range(1, 4):
                x.move(px - 20 * step, py + 10 * step)
                want = (acorner[0] - 20 * step, acorner[1] + 10 * step)
                wait_for(lambda: x.geometry(aid)[:2] == want, f"About to reach {want}")
            x.up()
            s.ok(True, "About follows the pointer dragged from its text")
            a.origin = (acorner[0] - 60, acorner[1] + 30)
            x.move(*a.at(125 + 55, 166 + 17))
            x.down()
            x.up()
        else:
            x.key("Escape")
        run.next_line(r"about closed 2 apply 0 detach 0")
        s.ok(True, f"About closed ({'its Close button' if turn == 1 else 'Esc'}), mrCancel; "
                   "its skin went with the form")
        wait_for(lambda: not any(n.startswith("About Skinor") for n in x.windows().values()),
                 "About to vanish")
    s.only_wizard()

    # Through the skinned Next, each press once its hover frame shows (keys are the wizard
    # scenario's: a key that comes while a page is still being changed may be lost).
    for page in (6, 10, 12):
        x.move(*w.at(230, 400))
        changes_in(s, (*w.at(472, 372), w.px(110), w.px(34)), f"Next hovered for page {page}",
                   lambda: x.move(*w.at(472 + 55, 372 + 17)))
        x.down()
        x.up()
        until_line(run, rf"page {page}")
    m = until_line(run, r"progress (\d+)")
    while not 30 <= int(m[1]) < 100:
        m = until_line(run, r"progress (\d+)")
    shot(s, "about-4-progress.png", (*corner, *size))
    s.ok(True, f"the progress bar grows during the installation ({m[1]} %)")
    until_line(run, r"page 14", 60)
    x.move(*w.at(230, 400))
    shot(s, "about-5-finished.png", (*corner, *size))
    x.key("Return")
    s.finish(run, 0)
    # The helpers make no call the DLL refuses; the test's own probes of the freed form do.
    probes = ("Skinor: ApplyChanges: window 0x", "Skinor: DetachSkinor: window 0x")
    other = [l for l in run.diagnostics() if not (l.startswith(probes) and
                                                  l.endswith("is not attached"))]
    s.ok(not other, f"the DLL refused no call of the helpers ({other})")


def changes_in(s, rect, what, act, least=10):
    """Runs act; at least `least` pixels of rect must then change."""
    before = s.x.grab()
    act()
    x0, y0, w, h = rect

    def changed():
        now = s.x.grab()
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                   if not close_to(now.pixel(x, y), before.pixel(x, y), 20)) >= least
    wait_for(changed, what, 10)
    s.ok(True, what)


def scaled_wizard(s, title, what):
    """The first window whose title starts with `title`, once it has its size (wider than
    100 pixels), checked to be the 720 x 420 layout times the dpi's scale. Returns the
    layout's coordinates on it (Scaled), its screen rectangle and the dpi's tag."""
    def found():
        for wid, name in s.x.windows().items():
            if name.startswith(title):
                geometry = s.x.geometry(wid)
                return geometry[2] > 100 and geometry
    left, top, width, height = wait_for(found, what, 90)
    k = width / 720.0
    s.ok(abs(height - 420 * k) <= 1, f"{what} is {width} x {height}: its layout times {k:.3f}")
    return Scaled(s, (left, top), int(k * 1000 + 0.5)), (left, top, width, height), \
        s.args.dpi or 96


def scenario_demo_dpi(s, run):
    """The demo at the prefix's dpi, for the screenshots: its layout scaled, the @1.5x and
    @2x pictures taken where they fit. Hover and press Next, choose a theme, Cancel."""
    x = s.x
    w, rect, tag = scaled_wizard(s, "Setup - Skinor Demo", "the demo wizard")

    def changes(at, what, *steps):
        """Runs the pointer steps (x.move arguments, "click", "up"); pixel at must change."""
        before = x.grab().pixel(*at)
        for step in steps:
            if step == "click":
                x.down()
                x.up()
            elif step == "up":
                x.up()
            else:
                x.move(*step)
        wait_for(lambda: not close_to(x.grab().pixel(*at), before, 20), what, 10)
        s.ok(True, what)

    x.move(*w.at(230, 400))
    # Where a picture file fits the scale it is drawn at its own size, pixel for pixel.
    variant = {1000: "", 1500: "@1.5x", 2000: "@2x"}.get(int(w.k * 1000 + 0.5))
    if variant is not None:
        ocean = s.pic(f"bg_ocean{variant}.png")
        s.frame_at(*w.at(300, 5), ocean.rgba(w.px(300), w.px(5))[:3],
                   f"demo: bg_ocean{variant}.png drawn at its own size")
    shot(s, f"demo-{tag}-1-start.png", rect)
    changes(w.at(472 + 8, 372 + 8), "demo: Next hovered", w.at(472 + 55, 372 + 17))
    shot(s, f"demo-{tag}-2-hover-next.png", rect)
    changes(w.at(354 + 8, 372 + 17), "demo: the skinned Next went on, Back shows", "click")
    # The press waits for the hover frame, as a user's would.
    radio = (*w.at(16, 297), w.px(24), w.px(24))
    changes_in(s, radio, "demo: Forest hovered", lambda: x.move(*w.at(16 + 11, 272 + 25 + 12)))
    changes_in(s, radio, "demo: Forest pressed", x.down)
    changes(w.at(300, 5), "demo: forest theme chosen", "up", w.at(230, 400))
    shot(s, f"demo-{tag}-3-forest-ready.png", rect)
    s.only_wizard()
    x.move(*w.at(594 + 55, 372 + 17))
    x.down()
    x.up()
    s.finish(run, 2)
    s.no_diagnostics(run)


def scenario_minimal(s, run):
    """examples/SkinorMinimal.iss, the smallest skinned wizard: Enter goes on (the skinned
    Back appears with the stock one), Esc ends Setup."""
    x = s.x
    w, rect, tag = scaled_wizard(s, "Setup - Skinor Minimal", "the minimal wizard")
    x.move(*w.at(230, 400))
    changes_in(s, (*w.at(354, 372), w.px(110), w.px(34)), "Enter: the skinned Back appears",
               lambda: (shot(s, f"minimal-{tag}-1.png", rect), x.key("Return")))
    shot(s, f"minimal-{tag}-2.png", rect)
    s.only_wizard()
    x.key("Escape")
    # Setup asks before it ends: its own message box, answered from the keyboard.
    wait_for(lambda: "Exit Setup" in x.windows().values(), "Setup's exit question")
    s.ok(True, "Esc asks Setup's exit question")
    x.key("y")
    s.finish(run, 2)
    s.no_diagnostics(run)


SCENARIOS.update({
    "minimal": scenario_minimal,
    "demo_dpi": scenario_demo_dpi,
    "wizard": scenario_wizard,
    "wizard_esc": scenario_wizard_esc,
    "about": scenario_about,
})


def main():
    p = argparse.ArgumentParser()
    p.add_argument("scenario", choices=sorted(SCENARIOS))
    p.add_argument("--installer", required=True)
    p.add_argument("--prefix", required=True)
    p.add_argument("--workdir", required=True)
    p.add_argument("--pictures", required=True)
    p.add_argument("--repo", required=True)
    p.add_argument("--shots")
    p.add_argument("--dpi", type=int, help="LogPixels of the prefix (96 when not given)")
    p.add_argument("--screen", help="the display's size, WxH (1280x1024)")
    p.add_argument("--grown", action="store_true", help="the host grows the wizard")
    p.add_argument("--setup-arg", action="append", default=[],
                   help="one more command-line argument for Setup")
    args = p.parse_args()
    global SCREEN_W, SCREEN_H
    if args.screen:
        SCREEN_W, SCREEN_H = map(int, args.screen.split("x"))
    for name in ("installer", "prefix", "workdir", "pictures", "repo", "shots"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    s = Session(args)
    os.makedirs(os.path.dirname(os.path.abspath(args.prefix)), exist_ok=True)
    started = time.monotonic()
    with open(args.prefix + ".run.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        display = Display()
        wine = Wine(args.prefix, args.repo, display.name)
        s.x = X(display.name, args.workdir)
        run = None
        try:
            wine.prepare()
            if args.dpi:
                wine.set_dpi(args.dpi)
            for app in ("Skinor Demo", "Skinor Toolkit Example"):
                for old in glob.glob(os.path.join(args.prefix, "drive_c", "users", "*",
                                                  "AppData", "Local", "Programs", app)):
                    shutil.rmtree(old)
            run = Installer(wine, args.installer, args.workdir, args.setup_arg)
            SCENARIOS[args.scenario](s, run)
        except (Failure, subprocess.SubprocessError, OSError) as e:
            with contextlib.suppress(Exception):
                s.x.save(os.path.join(args.workdir, "failure.png"))
            print(f"FAIL - {e}", flush=True)
            if run:
                print("script log:\n  " + "\n  ".join(run.lines()))
                print("Wine's stderr:\n" + run.stderr()[-3000:])
            print(f"screenshot: {os.path.join(args.workdir, 'failure.png')}")
            print(f"0 passed, 1 failed ({s.checks} checks before the failure)")
            return 1
        finally:
            wine.kill()
            if run:
                with contextlib.suppress(Exception):
                    run.proc.wait(timeout=10)
            display.stop()
    print(f"{args.scenario}: {s.checks} checks in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
