"""The rig of the end-to-end tests: a private Xvfb display and its pointer (xdotool), a Wine
prefix, one run of an installer and the lines its script logs, the session that counts checks,
the layout of the scripts built on common.iss, PNG pictures and screenshots, and waits with a
deadline. The scenarios that use it are in host_scenarios.py, toolkit_scenarios.py and
card_scenarios.py; driver.py runs one of them.
"""
import contextlib
import dataclasses
import os
import re
import struct
import subprocess
import time
import zlib

DEFAULT_SCREEN = (1280, 1024)
DEBUG_STRING = re.compile(r'OutputDebugStringA "(.*)"\s*$')
CRASH_MARKERS = ("Unhandled exception", "Unhandled page fault", "starting debugger",
                 "wine: Call from", "Backtrace:")


@dataclasses.dataclass(frozen=True)
class Config:
    """What one run is given on its command line; paths are absolute."""
    scenario: str
    installer: str
    prefix: str
    workdir: str
    pictures: str
    repo: str
    shots: str | None = None   # a second folder for the screenshots taken for the eye
    dpi: int | None = None     # LogPixels of the prefix (96 when not given)
    screen: tuple = DEFAULT_SCREEN  # the display's width and height
    grown: bool = False        # the host grows the wizard
    setup_args: tuple = ()     # more command-line arguments for Setup
    probe: str | None = None   # skinor-probe.exe, which looks inside the running Setup
    app_theme: str | None = None  # Windows' app theme for the prefix: dark, light or absent
    theme: str | None = None   # the skin's theme the run must choose: dark or light
    high_contrast: bool = False   # the prefix shows a high-contrast colour scheme
    still: bool = False           # Windows' client-area animations are off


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
    def __init__(self, screen):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             f"{screen[0]}x{screen[1]}x24", "-nolisten", "tcp"],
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
    def __init__(self, raw, width):
        self.raw, self.width = raw, width

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def count(self, rect, color, tol=40):
        """Pixels of rect (x, y, w, h) within tol of color on every channel."""
        x0, y0, w, h = rect
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                   if close_to(self.pixel(x, y), color, tol))


class X:
    def __init__(self, display, workdir, screen):
        self.env = dict(os.environ, DISPLAY=display)
        self.workdir, self.screen = workdir, screen

    def run(self, *args):
        return subprocess.run(args, env=self.env, check=True, capture_output=True,
                              text=True).stdout

    def grab(self):
        path = os.path.join(self.workdir, "screen.rgb")
        self.run("import", "-window", "root", "-depth", "8", "rgb:" + path)
        with open(path, "rb") as f:
            return Shot(f.read(), self.screen[0])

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

    def opacity(self, wid):
        """The window's opacity, 0 to 1, as Wine gives X a layered window's alpha
        (_NET_WM_WINDOW_OPACITY); None for an ordinary window, "gone" once it is destroyed."""
        out = subprocess.run(["xprop", "-id", wid, "-notype", "_NET_WM_WINDOW_OPACITY"],
                             env=self.env, capture_output=True, text=True)
        if out.returncode != 0:
            return "gone"
        m = re.search(r"=\s*(\d+)", out.stdout)
        return int(m[1]) / 0xFFFFFFFF if m else None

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

    def reg(self, *args):
        subprocess.run(["wine", "reg", *args], env=self.env, check=True, capture_output=True)

    def set_app_theme(self, theme):
        """Windows' app theme, as the Personalize settings keep it: AppsUseLightTheme 0 is
        dark, 1 light; "absent" removes the value (Windows before 10 has none)."""
        key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"
        if theme == "absent":
            subprocess.run(["wine", "reg", "delete", key, "/v", "AppsUseLightTheme", "/f"],
                           env=self.env, capture_output=True)
        else:
            self.reg("add", key, "/v", "AppsUseLightTheme", "/t", "REG_DWORD", "/d",
                     "1" if theme == "light" else "0", "/f")
        self.kill()

    def set_high_contrast(self):
        """The colours of Windows' High Contrast Black scheme, without visual styles, as the
        system draws every window in that mode. (Wine 8 reports the mode itself off whatever
        the settings say; the test script turns it on in its own process.)"""
        self.reg("add", r"HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager", "/v",
                 "ThemeActive", "/d", "0", "/f")
        for name, rgb in HIGH_CONTRAST_COLOURS.items():
            self.reg("add", r"HKCU\Control Panel\Colors", "/v", name, "/d",
                     " ".join(map(str, rgb)), "/f")
        self.kill()

    def set_still(self):
        """Windows' client-area animations off (Ease of Access: "Show animations in
        Windows"): SPI_GETCLIENTAREAANIMATION reads bit 1 of UserPreferencesMask's fifth
        byte, here Wine 8's default mask with that bit clear."""
        self.reg("add", r"HKCU\Control Panel\Desktop", "/v", "UserPreferencesMask", "/t",
                 "REG_BINARY", "/d", "3000028010000000", "/f")
        self.kill()

    def system_colours(self):
        """The prefix's system colours (HKCU\Control Panel\Colors): {name: (r, g, b)}."""
        found, inside = {}, False
        with open(os.path.join(self.prefix, "user.reg"), encoding="latin-1") as f:
            for line in f:
                if line.startswith("["):
                    inside = line.startswith(r"[Control Panel\\Colors]")
                elif inside and (m := re.fullmatch(r'"(\w+)"="(\d+) (\d+) (\d+)"\s*', line)):
                    found[m[1]] = tuple(int(v) for v in m.group(2, 3, 4))
        return found

    def forget_installs(self, apps):
        """Removes the uninstall keys that earlier runs' installations of apps left in the
        prefix: Setup would take the next run for an update (the previous folder and
        choices, no folder page)."""
        key = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
        with contextlib.suppress(FileNotFoundError):
            with open(os.path.join(self.prefix, "user.reg"), encoding="latin-1") as f:
                text = f.read()
            found = [app for app in apps
                     if "[" + key.replace("\\", "\\\\") + "\\\\" + app + "_is1]" in text]
            for app in found:
                self.reg("delete", "HKCU\\" + key + "\\" + app + "_is1", "/f")
            if found:
                self.kill()

    def kill(self):
        # -k only signals the server; a run started before it is gone connects to a dying
        # server and Setup fails at once ("A call to an OS function failed"). -w waits.
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        with contextlib.suppress(subprocess.TimeoutExpired):
            subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL,
                           timeout=30)


# Windows' High Contrast Black: the colours a user in that mode sees every window in.
HIGH_CONTRAST_COLOURS = {
    "Window": (0, 0, 0), "WindowText": (255, 255, 255), "ButtonFace": (0, 0, 0),
    "ButtonText": (255, 255, 255), "Hilight": (26, 235, 255), "HilightText": (0, 0, 0),
    "GrayText": (63, 242, 63), "HotTrackingColor": (255, 255, 0), "InfoWindow": (0, 0, 0),
    "InfoText": (255, 255, 255), "Menu": (0, 0, 0), "MenuText": (255, 255, 255),
}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Installer:
    """One run of Setup.exe; the script appends lines to the log named by /e2elog."""

    def __init__(self, wine, exe, workdir, extra=()):
        self.wine, self.exe, self.workdir = wine, exe, workdir
        os.makedirs(workdir, exist_ok=True)
        self.log_path = os.path.join(workdir, "script.log")
        for name in ("script.log", "setup.log", "wine.out", "wine.err"):
            with contextlib.suppress(FileNotFoundError):
                os.remove(os.path.join(workdir, name))
        self.err_path = os.path.join(workdir, "wine.err")
        self.env = wine.env
        self.setup_log = os.path.join(workdir, "setup.log")
        self.proc = subprocess.Popen(
            ["wine", exe, "/e2elog=" + windows_path(self.log_path),
             "/LOG=" + windows_path(self.setup_log), *extra],
            env=wine.env, stdin=subprocess.DEVNULL,
            stdout=open(os.path.join(workdir, "wine.out"), "w"),
            stderr=open(self.err_path, "w"))
        self.seen = 0

    def again(self, workdir, extra=()):
        """Another run of the same installer, with its logs in workdir."""
        return Installer(self.wine, self.exe, workdir, extra)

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

    def helper_log(self):
        """The lines the include's helpers wrote to Setup's log (/LOG), without the time."""
        with open(self.setup_log, encoding="utf-8-sig", errors="replace") as f:
            return [line.split(" ", 2)[-1].strip() for line in f if "Skinor: " in line]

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


@dataclasses.dataclass(frozen=True)
class Control:
    """A window inside Setup's window as skinor-probe.exe saw it; x, y in the top window's
    client coordinates; kind what a screen reader announces for a button ('-' otherwise)."""
    depth: int
    hwnd: str
    parent: str
    cls: str
    kind: str
    x: int
    y: int
    width: int
    height: int
    visible: bool
    enabled: bool
    hidden: bool   # never shows: an empty window region, its own or an ancestor's
    tabstop: bool
    text: str


@dataclasses.dataclass(frozen=True)
class Controls:
    top: str
    origin: tuple
    size: tuple
    focus: str
    controls: list

    def focused(self):
        return next((c for c in self.controls if c.hwnd == self.focus), None)

    def stand_ins(self):
        """The windows that never show but take the keyboard: a skin's stand-ins."""
        return [c for c in self.controls if c.hidden and c.visible and c.kind != "-"]


def probe_top(s, run, window_class):
    """The first visible top-level window of window_class (its Controls), or None."""
    if not s.config.probe:
        raise Failure("no --probe given: the scenario needs skinor-probe.exe")
    try:
        return probe_controls(s, run, window_class)
    except Failure:
        return None


def probe_controls(s, run, window_class):
    """The windows inside the first visible top-level window of window_class, in the order
    the window manager keeps them, and the one that has the keyboard focus."""
    if not s.config.probe:
        raise Failure("no --probe given: the scenario needs skinor-probe.exe")
    out = subprocess.run(["wine", s.config.probe, "controls", window_class], env=run.env,
                         capture_output=True, timeout=60).stdout.decode("utf-8", "replace")
    top, focus, controls = None, None, []
    for line in out.splitlines():
        parts = line.rstrip("\r").split(" ")
        if parts[0] == "top":
            top = parts
        elif parts[0] == "focus":
            focus = parts[1]
        elif parts[0] == "control" and len(parts) >= 14:
            d, h, p, cls, kind, x, y, w, hh, vis, en, hid, tab = parts[1:14]
            controls.append(Control(int(d), h, p, cls, kind, int(x), int(y), int(w), int(hh),
                                    vis == "1", en == "1", hid == "1", tab == "1",
                                    " ".join(parts[14:])))
    if not top:
        raise Failure(f"skinor-probe found no visible {window_class} window: {out!r}")
    return Controls(top[1], (int(top[2]), int(top[3])), (int(top[4]), int(top[5])), focus,
                    controls)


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


def until_line(run, pattern, timeout=30.0):
    """Skips logged lines up to the first that matches pattern; returns the match."""
    deadline = time.monotonic() + timeout
    while True:
        m = re.fullmatch(pattern, run.next_line(r".*", max(0.1, deadline - time.monotonic()))[0])
        if m:
            return m


# ---- checks ------------------------------------------------------------------------------

class Session:
    """One run's configuration, its display's X side and the count of checks passed."""

    def __init__(self, config, x):
        self.config, self.x = config, x
        self.checks = 0

    def ok(self, cond, message):
        if not cond:
            raise Failure(message)
        self.checks += 1
        print(f"ok {self.checks} - {message}", flush=True)

    def pic(self, name, frames=1):
        return Picture(os.path.join(self.config.pictures, name), frames)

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
        """Nothing went wrong: no line of the DLL's debug output, and none of the include's
        helpers in Setup's log (a picture they took for missing or broken). A fade's end is
        a report, not a finding."""
        lines = run.diagnostics()
        self.ok(not lines, "the DLL wrote no diagnostic" + (f": {lines}" if lines else ""))
        logged = [l for l in run.helper_log() if not re.fullmatch(
            r"Skinor: SkinorFade: window \d+ faded (in|out) over \d+ ms", l)]
        self.ok(not logged, "the include's helpers wrote nothing to Setup's log"
                + (f": {logged}" if logged else ""))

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


# ---- the scripts built on common.iss -----------------------------------------------------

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
        self.button = StatePictures([os.path.join(s.config.pictures, f"e2e_button_{state}.png")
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


# ---- scaled layouts, windows and screenshots --------------------------------------------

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
    for folder in filter(None, (s.config.workdir, s.config.shots)):
        os.makedirs(folder, exist_ok=True)
        s.x.save(os.path.join(folder, name), rect)


def write_png(path, grab, rect):
    """A rectangle of a grabbed screen as an 8-bit RGB PNG."""
    x0, y0, w, h = rect
    rows = b"".join(b"\0" + b"".join(bytes(grab.pixel(x, y)) for x in range(x0, x0 + w))
                    for y in range(y0, y0 + h))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def shot_of(s, grab, name, rect):
    """shot() of a screen already grabbed: the picture for the eye is the one checked."""
    for folder in filter(None, (s.config.workdir, s.config.shots)):
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, name), grab, rect)


def fade_samples(s, wid, rising, what, timeout=10.0):
    """The window's opacities through a fade. A fade in is under way when it shows and ends
    with an ordinary window; a fade out starts when Setup gets to it and ends transparent,
    or with the window gone. No fade: []."""
    seen = []
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        v = s.x.opacity(wid)
        if v == "gone" or (v is None and (rising or seen)):
            return seen
        if v is not None:
            seen.append(v)
            if not rising and v == 0:
                return seen
    raise Failure(f"{what}: still fading, or still there, after {timeout} s ({seen[-5:]})")


def check_fade(s, seen, rising, what):
    """A fade seen through its opacities: it went through the middle, one way."""
    s.ok(len(seen) >= 3 and any(0.15 < v < 0.85 for v in seen),
         f"{what}: the window passes through partial opacity ({len(seen)} samples: "
         f"{[round(v, 2) for v in seen[:: max(1, len(seen) // 8)]]})")
    steps = list(zip(seen, seen[1:]))
    s.ok(all(b >= a for a, b in steps) if rising else all(b <= a for a, b in steps),
         f"{what}: the opacity only {'grows' if rising else 'falls'}")
    s.ok(seen[0] < 0.5 if rising else seen[-1] < 0.5,
         f"{what}: it {'starts' if rising else 'ends'} faint ({seen[0 if rising else -1]:.2f})")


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



# ---- the focus frame ---------------------------------------------------------------------

def frame_width(dpi):
    """The focus frame's black band at the screen's dpi, as the DLL draws it."""
    return max(2, ((dpi or 96) * 2 + 48) // 96)


def has_focus_frame(shot, rect, outer):
    """Whether rect (x, y, w, h) shows the focus frame: a black band on every side with a
    white one inside it."""
    def black(p):
        return all(c <= 12 for c in shot.pixel(*p))

    def white(p):
        return all(c >= 243 for c in shot.pixel(*p))
    x, y, w, h = rect
    xm, ym = x + w // 2, y + h // 2
    return (all(map(black, ((x, ym), (x + outer - 1, ym), (x + w - 1, ym), (xm, y),
                            (xm, y + h - 1)))) and white((x + outer, ym)) and
            white((xm, y + outer)))


def focus_on(s, rects, name, what):
    """Waits until the focus frame shows on rects[name] alone (None: on none of rects)."""
    want = {name} if name else set()
    outer = frame_width(s.config.dpi)
    got = []

    def shows():
        shot = s.x.grab()
        got[:] = [{n for n, r in rects.items() if has_focus_frame(shot, r, outer)}]
        return got[0] == want
    try:
        wait_for(shows, what, 10)
    except Failure as e:
        raise Failure(f"{e}: the focus frame is on {sorted(got[0]) or 'no element'}")
    s.ok(True, what)


# ---- the demo (examples/SkinorDemo.iss) --------------------------------------------------

class Demo:
    """The demo's layout in design pixels (96 dpi), on a wizard laid out by a Scaled: the
    rectangles of the layers that take the keyboard, its title, its pictures, and the focus
    frame the DLL draws on the layer whose stand-in has the focus."""
    RECTS = {"close": (682, 10, 28, 28), "readme": (16, 218, 200, 24),
             "ocean": (16, 272, 200, 24), "forest": (16, 297, 200, 24),
             "ember": (16, 322, 200, 24), "back": (354, 372, 110, 34),
             "next": (472, 372, 110, 34), "cancel": (594, 372, 110, 34)}
    TITLE = (236, 8, 440, 30)
    AWAY = (230, 400)  # the badge's text: decoration, never hovered
    EXIT = {"en": "Exit Setup", "de": "Setup verlassen"}
    MNEMONIC = {"en": "alt+h", "de": "alt+l"}  # of the README check box

    def __init__(self, s, scaled):
        self.s, self.w = s, scaled
        self.variant = {1000: "", 1500: "@1.5x", 2000: "@2x"}.get(int(scaled.k * 1000 + 0.5))

    def rect(self, name):
        x, y, w, h = self.RECTS[name]
        return (*self.w.at(x, y), self.w.px(w), self.w.px(h))

    def title(self):
        x, y, w, h = self.TITLE
        return (*self.w.at(x, y), self.w.px(w), self.w.px(h))

    def focus_on(self, name, what):
        """Waits until the focus frame shows on element `name` alone (None: on none, the
        focus is on the wizard's card)."""
        focus_on(self.s, {n: self.rect(n) for n in self.RECTS}, name, what)

    def checked(self, name, checked, theme, what, hover=False):
        """Waits until check box or radio button `name` shows its checked (or unchecked)
        frame, at rest or hovered, over the background of theme `theme`."""
        x, y, _, _ = self.RECTS[name]
        kind = "check" if name == "readme" else "radio"
        pic = self.s.pic(f"{kind}{self.variant}.png", 8)
        bg = self.s.pic(f"bg_{theme}{self.variant}.png")
        dx, dy = self.w.px(5), self.w.px(12)
        want = over(pic.rgba(dx, dy, 4 * checked + hover),
                    bg.rgba(self.w.px(x) + dx, self.w.px(y) + dy)[:3])
        left, top = self.w.at(x, y)
        self.s.frame_at(left + dx, top + dy, want, what, tol=6)

    def theme(self, theme, what):
        """Waits until the background is theme `theme`'s picture."""
        bg = self.s.pic(f"bg_{theme}{self.variant}.png")
        self.s.frame_at(*self.w.at(300, 5), bg.rgba(self.w.px(300), self.w.px(5))[:3], what,
                        tol=8)


    def press(self, name, what):
        """Presses element `name` with the pointer as a user does: onto it, its hover frame,
        press, release. The pointer stays on it."""
        x, y, w, h = self.rect(name)
        self.s.x.move(*self.w.at(*self.AWAY))
        changes_in(self.s, (x, y, w, h), f"{what}: hovered",
                   lambda: self.s.x.move(x + min(w // 2, self.w.px(11)), y + h // 2))
        self.s.x.down()
        self.s.x.up()


def answer_exit(s, title, key, run=None):
    """Waits for Setup's exit question (its window title in the wizard's language) and
    answers it from the keyboard: the pointer goes onto the box, which takes the key. With
    the run, the question must be the include's skinned box (SkinorMsgBoxLook): a form of
    the script's with stock buttons standing in for Yes and No, No with the focus."""
    def box():
        for wid, name in s.x.windows().items():
            if name == title:
                return wid
    wid = wait_for(box, f"Setup's question {title!r}")
    s.ok(True, f"Setup asks {title!r}")
    x, y, w, h = s.x.geometry(wid)
    if run:
        form = wait_for(lambda: probe_top(s, run, "TSetupForm"), f"the skinned {title!r}")
        answers = sorted(form.stand_ins(), key=lambda c: c.x)
        focused = form.focused()
        s.ok(len(answers) == 2 and focused and focused.hwnd == answers[1].hwnd,
             f"{title!r} is skinned: stock buttons stand in for its answers "
             f"{[c.text for c in answers]}, the second (No) has the focus")
        shot(s, "exit-question.png", (max(0, x - 40), max(0, y - 40), w + 80, h + 80))
    s.x.move(x + w // 2, y + 8)
    s.x.key(key)
    wait_for(lambda: title not in s.x.windows().values(), f"the question {title!r} to close")


def uninstall_command(s, run, app):
    """The uninstall command Windows' list of programs runs for app, as the prefix's
    registry holds it (Setup writes it under HKCU or HKLM for its install mode); None once
    the key is gone."""
    key = r"Software\Microsoft\Windows\CurrentVersion\Uninstall" + "\\" + app + "_is1"
    for root in ("HKCU", "HKLM"):
        out = subprocess.run(["wine", "reg", "query", root + "\\" + key, "/v",
                              "UninstallString"], env=run.wine.env, capture_output=True,
                             timeout=60).stdout.decode("utf-8", "replace")
        if m := re.search(r"UninstallString\s+REG_SZ\s+(.*\S)", out):
            return m[1]
    return None


def skinned_uninstall_box(s, un, title, what, name):
    """The uninstaller's box in the skin: a TSetupForm (Setup's own would be a #32770)
    titled as the uninstaller titles its boxes; a screenshot of it, the pointer moved onto
    it. Returns its window."""
    box = wait_for(lambda: probe_top(s, un, "TSetupForm"), f"the skinned box: {what}", 60)
    s.ok(probe_top(s, un, "#32770") is None, f"{what}: no box of Setup's own shows")

    def titled():
        for wid, t in s.x.windows().items():
            if t == title:
                with contextlib.suppress(subprocess.CalledProcessError):
                    if tuple(s.x.geometry(wid)[2:]) == tuple(box.size):
                        return wid
    wid = wait_for(titled, f"{what}: the box titled {title!r}")
    g = s.x.geometry(wid)
    s.ok(True, f"{what}: the skinned box {g[2]} x {g[3]}")
    shot(s, f"{name}-{s.config.dpi or 96}.png", g)
    s.x.move(g[0] + g[2] // 2, g[1] + 8)
    return wid
