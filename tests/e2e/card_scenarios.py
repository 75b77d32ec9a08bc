"""The scenarios of the card and the skin's themes, in the default host: the include's colour
arithmetic checked against our own (tests/e2e/contrast.iss, also in every host), who decides
the theme, the card in the skin's colours on every stock page, dark and light
(tests/e2e/card.iss), high contrast, and the third example (examples/SkinorDark.iss).
"""
import contextlib
import glob
import os
import re
import subprocess
import time

from rig import (HIGH_CONTRAST_COLOURS, Demo, Failure, Installer, answer_exit, changes_in, shot,
                 shot_of, skinned_uninstall_box, uninstall_command, until_line, wait_for)
from toolkit_scenarios import scaled_wizard

MIN_CONTRAST = 4.5  # WCAG 2, level AA, body text


# ---- WCAG 2 colour arithmetic, on colours as Windows writes them: 0x00BBGGRR --------------

def linear(c):
    s = c / 255.0
    return s / 12.92 if s <= 0.04045 else ((s + 0.055) / 1.055) ** 2.4


def channels(color):
    return color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF


def luminance_rgb(rgb):
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def luminance(color):
    return luminance_rgb(channels(color))


def contrast_of(la, lb):
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


def contrast(a, b):
    return contrast_of(luminance(a), luminance(b))


def contrast_rgb(a, b):
    return contrast_of(luminance_rgb(a), luminance_rgb(b))


# ---- the colour arithmetic of the include ------------------------------------------------

PAIR = re.compile(r"pair (\S+) back ([0-9A-F]{8}) ([0-9A-F]{6}) text ([0-9A-F]{8}) ([0-9A-F]{6}) "
                  r"chosen ([0-9A-F]{8}) lum (\S+) (\S+) contrast (\S+) chosen contrast (\S+)")
MIX = re.compile(r"mix ([0-9A-F]{6}) ([0-9A-F]{6}) (-?\d+) = ([0-9A-F]{6})")
# System colour indexes (COLOR_...) and their names in HKCU\Control Panel\Colors.
SYSTEM_COLOURS = {5: "Window", 8: "WindowText", 15: "ButtonFace", 17: "GrayText"}


def shown(s, value, system):
    """The colour a TColor value shows: a system colour (negative) as the prefix has it
    (an index that names none shows black), anything else its low three bytes."""
    if value & 0x80000000:
        name = SYSTEM_COLOURS.get(value & 0xFF)
        if name is None:
            return 0
        r, g, b = system[name]
        return r | g << 8 | b << 16
    return value & 0xFFFFFF


def check_pair(s, m, system):
    """One logged pair: the include resolves, measures and corrects as WCAG 2 says."""
    name = m[1]
    back, back_rgb, text, text_rgb, chosen = (int(m[i], 16) for i in range(2, 7))
    lum_back, lum_text, said, said_chosen = (float(m[i]) for i in range(7, 11))
    s.ok((back_rgb, text_rgb) == (shown(s, back, system), shown(s, text, system)),
         f"{name}: {back:08X} and {text:08X} show as {back_rgb:06X} and {text_rgb:06X}")
    ours = contrast(back_rgb, text_rgb)
    s.ok(abs(lum_back - luminance(back_rgb)) < 1e-9 and abs(lum_text - luminance(text_rgb)) < 1e-9
         and abs(said - ours) < 1e-9,
         f"{name}: luminances {lum_back:.6f}, {lum_text:.6f} and contrast {said:.4f}:1 as WCAG 2 "
         f"computes them ({ours:.4f}:1)")
    if ours >= MIN_CONTRAST:
        s.ok(chosen == text, f"{name}: {ours:.2f}:1 reads: the text keeps its colour "
             f"({chosen:08X})")
        return
    s.ok(not chosen & 0xFF000000, f"{name}: the corrected colour is a colour ({chosen:08X})")
    got = contrast(chosen, back_rgb)
    s.ok(got >= MIN_CONTRAST - 1e-9 and abs(said_chosen - got) < 1e-9,
         f"{name}: {ours:.2f}:1 is too little: {chosen:06X} reads at {got:.3f}:1")
    white = contrast(0xFFFFFF, back_rgb) >= contrast(0, back_rgb)
    target = (255, 255, 255) if white else (0, 0, 0)
    start, end = channels(text_rgb), channels(chosen)
    between = all(min(a, t) <= c <= max(a, t) for a, c, t in zip(start, end, target))
    s.ok(between, f"{name}: {chosen:06X} lies on the way from {text_rgb:06X} to "
         f"{'white' if white else 'black'}, the side {back_rgb:06X} contrasts more with")
    # How far along the way it went, read on the channel that has the longest way to go;
    # one step of that channel less must not read: the text keeps as much of its colour as
    # it can.
    k = max(range(3), key=lambda i: abs(target[i] - start[i]))
    along = (end[k] - start[k]) / (target[k] - start[k])
    less = max(0.0, along - 1 / abs(target[k] - start[k]))
    nearer = tuple(a + (t - a) * less for a, t in zip(start, target))
    back_lum = luminance(back_rgb)
    reads = (contrast_of(luminance_rgb(nearer), back_lum) >= MIN_CONTRAST
             and (luminance_rgb(nearer) > back_lum) == white)
    s.ok(not reads, f"{name}: no nearer colour reads ({along:.3f} of the way; "
         f"{less:.3f} does not)")


def check_mix(s, m):
    a, b, percent, got = int(m[1], 16), int(m[2], 16), int(m[3]), int(m[4], 16)
    part = min(100, max(0, percent)) / 100
    want = [x + (y - x) * part for x, y in zip(channels(a), channels(b))]
    s.ok(all(abs(g - w) <= 0.5 for g, w in zip(channels(got), want)),
         f"SkinorMix({a:06X}, {b:06X}, {percent}) is {got:06X}, {part:.0%} of the way")


def scenario_contrast(s, run):
    """tests/e2e/contrast.iss: every line of its table against this file's arithmetic, and
    the theme the run must choose (--theme); a word on the command line that is no theme is
    named in Setup's log, once."""
    system = run.wine.system_colours()
    pairs = 0
    while True:
        line = run.next_line(r".*", timeout=90 if pairs == 0 else 20)[0]
        if m := PAIR.fullmatch(line):
            check_pair(s, m, system)
            pairs += 1
        elif m := MIX.fullmatch(line):
            check_mix(s, m)
        elif line.startswith("theme"):
            break
        else:
            raise Failure(f"script logged {line!r}")
    s.ok(pairs >= 20, f"the table's {pairs} pairs were checked")
    want = "1" if s.config.theme == "dark" else "0"
    s.ok(line == f"theme dark {want}", f"the skin's theme is {s.config.theme} ({line!r})")
    run.next_line(rf"theme again {want}")
    run.next_line(r"done")
    s.finish(run, 1)
    run.no_more_lines()
    words = [a.split("=", 1)[1] for a in s.config.setup_args if a.upper().startswith("/SKINTHEME=")]
    odd = [w for w in words if w.lower() not in ("dark", "light", "system")]
    logged = run.helper_log()
    want_lines = [f"Skinor: SkinorThemeIsDark: theme '{w.lower()}' is neither dark, light nor "
                  "system: Windows' app theme decides" for w in odd]
    s.ok(logged == want_lines, f"Setup's log says {logged}")


# ---- the card on screen -------------------------------------------------------------------

CARD_LINE = (r"theme dark (\d) card (\d) surface ([0-9A-F]{6}) text ([0-9A-F]{6}) "
             r"field ([0-9A-F]{6}) fieldtext ([0-9A-F]{6}) accent ([0-9A-F]{6})")
PAGE_LINE = (r"page {} next (.*) size (\d+) (\d+) border (\d+) nexttop (-?\d+) "
             r"mainpanel (\d) apply (\d)")
PROBE_LINE = r"probe (\w+) (-?\d+) (-?\d+) (\d+) (\d+)"
# card.iss's pages in the order Next shows them, the name of their screenshot and the
# controls it reports there (probes).
CARD_PAGES = [(1, "welcome", 1), (2, "license", 1), (4, "info-before", 0), (5, "user-info", 0),
              (6, "select-dir", 1), (7, "components", 0), (8, "program-group", 0),
              (9, "tasks", 1), (100, "early", 0), (101, "late", 2), (10, "ready", 1)]
# What each probe is: text on the surface or in a field.
ON_FIELD = {"label": False, "choice": False, "rich": True, "edit": True, "memo": True,
            "checklist": True}


def bgr(color):
    """0x00BBGGRR as the (r, g, b) of a screenshot."""
    return channels(color)


def page_line(run, pid, timeout=60):
    return until_line(run, PAGE_LINE.format(f"({pid})"), timeout)


def text_on_screen(s, grab, origin, probe, back, text, whose="the card's"):
    """The pixels of a reported control: its background is the colour it shows most, its
    text the colour that contrasts most with it among those that many pixels show (the
    letters' cores; their smoothed edges contrast less, a caret has few pixels); both are
    the card's, and read at 4.5:1."""
    name, x, y, w, h = probe[1], *(int(v) for v in probe.group(2, 3, 4, 5))
    inset = 1
    if name in ("checklist", "choice"):
        # A check list's item, a radio button: the caption follows the mark, about as wide
        # as the item is high.
        x, w = x + h + 4, w - h - 4
    rect = (origin[0] + x + inset, origin[1] + y + inset, w - 2 * inset, h - 2 * inset)
    colours = region_colours(grab, rect)
    ground = max(colours, key=colours.get)
    standing = {c: n for c, n in colours.items() if contrast_rgb(c, ground) >= 2}
    many = max(20, sum(standing.values()) // 20)
    inks = [c for c, n in standing.items() if n >= many]
    if not inks:
        raise Failure(f"{name}: no text stands out from {ground} in {rect}")
    ink = max(inks, key=lambda c: contrast_rgb(c, ground))
    ratio = contrast_rgb(ink, ground)
    s.ok(max(abs(a - b) for a, b in zip(ground, bgr(back))) <= 4,
         f"{name}: its background {ground} is {whose} {bgr(back)}")
    s.ok(ratio >= MIN_CONTRAST and max(abs(a - b) for a, b in zip(ink, bgr(text))) <= 12,
         f"{name}: its text {ink} is {whose} {bgr(text)} and reads at {ratio:.2f}:1 on it")


def region_colours(grab, rect):
    """The colours of a screen rectangle: {(r, g, b): count}."""
    x0, y0, w, h = rect
    found = {}
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            p = grab.pixel(x, y)
            found[p] = found.get(p, 0) + 1
    return found


def scenario_card(s, run):
    """tests/e2e/card.iss through every page: the theme chosen and its picture, the card's
    colours (the faint text corrected, with a line in Setup's log for each), and on screen
    the text of labels, rich text, memos, check lists, radio buttons and edits in the card's
    colours, reading at 4.5:1 or more; the progress bar; the installation."""
    x = s.x
    dark = s.config.theme == "dark"
    themed = run.next_line(r"themed (\S+) (\S+)", timeout=90)
    want = ("e2e_lightonly.png" if dark else "e2e_lightonly-light.png", "e2e_plain.png")
    s.ok(themed.groups() == want, f"SkinorThemed takes a theme's picture where [Files] has one: "
         f"{themed.groups()}")
    card = run.next_line(CARD_LINE)
    s.ok(card[1] == ("1" if dark else "0"), f"the skin's theme is {s.config.theme}")
    s.ok(card[2] == "1", "SkinorCardThemeEx themed the card")
    surface, text, field, field_text, accent = (int(card[i], 16) for i in range(3, 8))
    given = (0x2A2018, 0x6A625A) if dark else (0xF0F4F8, 0xA0A0A0)
    s.ok(surface == given[0] and text != given[1] and contrast(text, surface) >= MIN_CONTRAST,
         f"the faint text {given[1]:06X} became {text:06X}, {contrast(text, surface):.2f}:1 on "
         f"{surface:06X}")
    s.ok(contrast(field_text, field) >= MIN_CONTRAST,
         f"the fields' text {field_text:06X} reads at {contrast(field_text, field):.2f}:1 on "
         f"{field:06X}")
    fonts = run.next_line(r"fonts (.+) (\d+), (.+) (\d+)")
    s.ok(fonts.groups() == ("Liberation Sans", "9") * 2,
         f"the wizard and its labels are in the second card's font, not the first's, "
         f"nor a size made of both ({fonts.groups()})")
    page = page_line(run, 1, 30)
    size = (int(page[3]), int(page[4]))
    title = "Setup - Skinor E2E Card"
    found = wait_for(lambda: [w for w, n in x.windows().items() if n.startswith(title)
                              and x.geometry(w)[2:] == size], "the card wizard")
    origin = x.geometry(found[0])[:2]
    k = size[0] / 640
    picture = s.pic("e2e_card_bg-dark.png" if dark else "e2e_card_bg.png")
    s.frame_at(origin[0] + int(8 * k), origin[1] + int(200 * k), picture.rgba(8, 200)[:3],
               f"the skin shows the {s.config.theme} background", tol=4)
    tag = f"{s.config.theme}-{s.config.dpi or 96}"
    if any(a.upper().startswith("/SKINTHEME=") for a in s.config.setup_args):
        tag += "-param"
    rect = (*origin, *size)
    for number, (pid, name, probes) in enumerate(CARD_PAGES):
        if number:
            page = page_line(run, pid)
        if pid == 101:
            late = run.next_line(r"late font (.+) (\d+)")
            s.ok(late.groups() == ("Liberation Sans", "9"),
                 f"a label made after the card has its font ({late.groups()})")
        reported = [run.next_line(PROBE_LINE) for _ in range(probes)]
        x.move(origin[0] + int(8 * k), origin[1] + int(200 * k))
        time.sleep(0.3)  # the page paints after its CurPageChanged
        grab = x.grab()
        shot_of(s, grab, f"card-{tag}-{number + 1:02d}-{name}.png", rect)
        for probe in reported:
            on_field = ON_FIELD[probe[1]]
            text_on_screen(s, grab, origin, probe, field if on_field else surface,
                           field_text if on_field else text)
        if pid == 2:
            # The skinned Next is disabled until the licence is accepted (Alt+A, Space), and
            # follows Setup's Next at once: it hovers, and its click goes on.
            x.key("alt+a", "space")
        x.move(origin[0] + int((410 + 50) * k), origin[1] + int((390 + 20) * k))
        corner = (origin[0] + int(415 * k), origin[1] + int(395 * k))
        wait_for(lambda: x.grab().pixel(*corner) == (0x30, 0xC0, 0x30), "Next hovered")
        x.down()
        x.up()
    page_line(run, 12)
    gauge = run.next_line(PROBE_LINE)
    m = until_line(run, r"progress (\d+)")
    while not 30 <= int(m[1]) < 90:
        m = until_line(run, r"progress (\d+)")
    grab = x.grab()
    shot_of(s, grab, f"card-{tag}-12-installing.png", rect)
    # Visual styles would draw the bar in the theme's colours: the card turned them off.
    gx, gy, gw, gh = (int(v) for v in gauge.group(2, 3, 4, 5))
    bar = region_colours(grab, (origin[0] + gx + 2, origin[1] + gy + 2, gw // 5, gh - 4))
    fill = max(bar, key=bar.get)
    s.ok(max(abs(a - b) for a, b in zip(fill, bgr(accent))) <= 4,
         f"the progress bar, {m[1]} % done, is drawn in the accent {bgr(accent)} ({fill})")
    page_line(run, 13)
    x.move(origin[0] + int(8 * k), origin[1] + int(200 * k))
    time.sleep(0.3)
    shot_of(s, x.grab(), f"card-{tag}-13-info-after.png", rect)
    x.key("Return")
    page_line(run, 14)
    reported = run.next_line(PROBE_LINE)
    time.sleep(0.3)
    grab = x.grab()
    shot_of(s, grab, f"card-{tag}-14-finished.png", rect)
    text_on_screen(s, grab, origin, reported, field, field_text)
    s.only_wizard()
    x.key("Return")
    s.finish(run, 0)
    logged = run.helper_log()
    want = [r"Skinor: SkinorCardTheme: font Liberation Snas is not installed: the pages keep "
            r"the host's face",
            rf"Skinor: SkinorCardTheme: text \${given[1]:06X} on \${surface:06X} has a contrast of "
            rf"[\d.]+:1, below 4\.5:1: drawn in \${text:06X} \([\d.]+:1\)",
            rf"Skinor: SkinorCardTheme: field text \${given[1]:06X} on \${field:06X} has a "
            rf"contrast of [\d.]+:1, below 4\.5:1: drawn in \${field_text:06X} \([\d.]+:1\)"]
    s.ok(len(logged) == 3 and all(re.fullmatch(p, l) for p, l in zip(want, logged)),
         f"Setup's log names the missing face and both corrections: {logged}")


def scenario_card_high_contrast(s, run):
    """tests/e2e/card.iss in Windows' high-contrast mode: the skin steps aside (no
    borderless window, no layers, the stock buttons in their place, the stock header), the
    card is not themed, the pages show in the user's colours, Setup's log says why, once;
    the installation goes through with the keyboard."""
    x = s.x
    run.next_line(r"high contrast hook 1", timeout=90)
    s.ok(True, "the test DLL turned Windows' high-contrast mode on for Setup")
    run.next_line(r"themed .*")
    card = run.next_line(CARD_LINE)
    run.next_line(r"fonts .*")
    s.ok(card[2] == "0", "SkinorCardThemeEx themed nothing")
    page = page_line(run, 1, 30)
    client = (int(page[3]), int(page[4]))
    s.ok(client != (640, 440) and page[5] != "0" and int(page[6]) > 0 and page[8] == "0",
         f"the stock wizard: {client[0]} x {client[1]}, border style {page[5]}, Next at "
         f"{page[6]}, not attached")
    title = "Setup - Skinor E2E Card"
    found = wait_for(lambda: [w for w, n in x.windows().items() if n.startswith(title)],
                     "the wizard")
    left, top, width, height = x.geometry(found[0])
    s.ok(width > client[0] and height > client[1],
         f"the wizard has its frame and caption: {width} x {height} around {client}")
    rect = (left, top, width, height)
    # The client area's corner: the frame is as wide on the left as at the bottom.
    frame = (width - client[0]) // 2
    origin = (left + frame, top + height - frame - client[1])
    probe = run.next_line(PROBE_LINE)
    x.move(left + width // 2, top + 10)
    time.sleep(0.5)
    grab = x.grab()
    shot_of(s, grab, "high-contrast-1-welcome.png", rect)
    # The Welcome page's text on the window colour, as the user's scheme gives them.
    window, text = (r | g << 8 | b << 16 for r, g, b in (HIGH_CONTRAST_COLOURS["Window"],
                                                          HIGH_CONTRAST_COLOURS["WindowText"]))
    text_on_screen(s, grab, origin, probe, window, text, "the user's")
    x.key("Return")
    page = page_line(run, 2)
    s.ok(page[7] == "1" and int(page[6]) > 0, "the licence page: the stock header and buttons")
    run.next_line(PROBE_LINE)
    time.sleep(0.5)
    shot_of(s, x.grab(), "high-contrast-2-license.png", rect)
    x.key("alt+a", "space", "Return")
    probes = {pid: count for pid, _, count in CARD_PAGES}
    probes[12] = 1
    for pid in (4, 5, 6, 7, 8, 9, 100, 101, 10, 12, 13):
        page_line(run, pid)
        if pid == 101:
            run.next_line(r"late font .*")
        for _ in range(probes.get(pid, 0)):
            run.next_line(PROBE_LINE)
        if pid == 6:
            time.sleep(0.5)
            shot_of(s, x.grab(), "high-contrast-3-select-dir.png", rect)
        if pid != 12:
            x.key("Return")
    page_line(run, 14, 90)
    run.next_line(PROBE_LINE)
    time.sleep(0.5)
    shot_of(s, x.grab(), "high-contrast-4-finished.png", rect)
    s.only_wizard()
    x.key("Return")
    s.finish(run, 0)
    logged = run.helper_log()
    s.ok(logged == ["Skinor: SkinorWizard: Windows' high-contrast mode is on: the skin steps "
                    "aside and the windows show as Setup draws them, in the user's colours"],
         f"Setup's log says why, once: {logged}")
    # The helpers the script calls with the window SkinorWizard gave, 0, go to the DLL as
    # calls for no window, which it refuses; the one window that exists is only asked about
    # by the script's own ApplyChanges, and is not attached.
    other = [l for l in run.diagnostics()
             if not re.fullmatch(r"Skinor: \w+: window 0x0 is not attached", l)
             and not re.fullmatch(r"Skinor: ApplyChanges: window 0x[0-9A-F]+ is not attached", l)]
    s.ok(not other, f"no call of the DLL reached a window: {other}")


def scenario_card_styled(s, run):
    """tests/e2e/card.iss with /e2estyled=1: the script gives the pages a colour of its own
    before the card, as a host with styles of its own does. The card keeps to it: neither
    call themes, Setup's log says so once, the pages keep that colour."""
    run.next_line(r"themed .*", timeout=90)
    card = run.next_line(CARD_LINE)
    s.ok(card[2] == "0", "SkinorCardThemeEx themed nothing")
    fonts = run.next_line(r"fonts (.+) (\d+), (.+) (\d+)")
    s.ok(fonts[1] != "Liberation Sans" and fonts[3] != "Liberation Sans",
         f"the wizard keeps the host's font ({fonts.groups()})")
    page = page_line(run, 1, 30)
    run.next_line(PROBE_LINE)
    # A key that comes while the first page is still being shown may be lost (a loaded
    # machine): Esc again until Setup has gone.
    for _ in range(3):
        s.x.key("Escape")
        try:
            wait_for(lambda: run.proc.poll() is not None, "Setup to exit after Esc", 8)
            break
        except Failure:
            pass
    s.finish(run, 2)
    logged = run.helper_log()
    s.ok(len(logged) == 1 and re.fullmatch(
        r"Skinor: SkinorCardTheme: the wizard's pages have colours of their own \(\$[0-9A-F]{6}, "
        r"\$203040\), not the system's: the host or the script styles them, and the card keeps "
        r"them", logged[0]), f"Setup's log says why, once: {logged}")


# ---- the third example -------------------------------------------------------------------

# examples/SkinorDark.iss: the card's surface and text, light and dark ($BBGGRR).
DARK_EXAMPLE = {"light": (0xFFFFFF, 0x30251E), "dark": (0x30211A, 0xF0EAE6)}


def scenario_dark_example(s, run):
    """examples/SkinorDark.iss: the set of the theme the run must choose (its background
    picture, for the dpi), the stock pages on the card in that set's colours with their text
    read on screen at 4.5:1 or more, through the installation (in the language the command
    line asks for), Esc's exit question on the card's colours answered No; no diagnostic, no
    line in Setup's log."""
    x = s.x
    m = run.next_line(r"theme dark (\d) skinned (\d)", timeout=90)
    s.ok(m[1] == ("1" if s.config.theme == "dark" else "0") and m[2] == "1",
         f"the skin takes its {s.config.theme} set")
    run.next_line(r"page 1")
    w, rect, dpi = scaled_wizard(s, "Setup - Skinor Dark", "the dark example's wizard")
    german = "/LANG=german" in s.config.setup_args
    tag = f"{s.config.theme}-{dpi}" + ("-de" if german else "")
    variant = {1000: "", 1500: "@1.5x", 2000: "@2x"}.get(int(w.k * 1000 + 0.5))
    suffix = "-dark" if s.config.theme == "dark" else ""
    surface, text = DARK_EXAMPLE[s.config.theme]
    card = (*w.at(240, 80), w.px(464), w.px(262))
    if variant is not None:
        bg = s.pic(f"dusk_bg{suffix}{variant}.png")
        s.frame_at(*w.at(100, 330), bg.rgba(w.px(100), w.px(330))[:3],
                   f"dusk_bg{suffix}{variant}.png is the background", tol=4)
    rest = w.at(120, 400)

    def show(number, name, check):
        x.move(*rest)
        time.sleep(0.4)
        grab = x.grab()
        shot_of(s, grab, f"dark-{tag}-{number}-{name}.png", rect)
        if check:
            # The card holds the page's text only (Welcome, Finished): its pixels are the
            # card's colours.
            probe = re.fullmatch(PROBE_LINE, f"probe {name} {card[0] - rect[0]} "
                                 f"{card[1] - rect[1]} {card[2]} {card[3]}")
            text_on_screen(s, grab, rect[:2], probe, surface, text)

    def next_page(pid, timeout=30):
        nxt = (*w.at(472, 372), w.px(110), w.px(34))
        changes_in(s, nxt, f"Next hovered, for page {pid}", lambda: x.move(*w.at(527, 389)))
        x.down()
        x.up()
        until_line(run, rf"page {pid}", timeout)

    show(1, "welcome", True)
    # Esc asks Setup's exit question in the skin, on the card's colours; No goes on.
    exit_title = Demo.EXIT["de" if german else "en"]
    x.key("Escape")
    box = wait_for(lambda: next((x.geometry(wid) for wid, name in x.windows().items()
                                 if name == exit_title), None), "the exit question")
    shot(s, f"dark-{tag}-1-exit.png", rect)
    s.frame_at(box[0] + 6, box[1] + box[3] // 2, bgr(surface),
               "the exit question is drawn on the card's surface", tol=4)
    answer_exit(s, exit_title, "n", run)
    wait_for(lambda: exit_title not in x.windows().values(), "the exit question to close")
    for number, (pid, name) in enumerate(((6, "select-dir"), (9, "tasks"), (10, "ready")), 2):
        next_page(pid)
        show(number, name, False)
    next_page(12)
    p = until_line(run, r"progress (\d+)")
    while not 30 <= int(p[1]) < 100:
        p = until_line(run, r"progress (\d+)")
    show(5, "installing", False)
    until_line(run, r"page 14", 60)
    show(6, "finished", True)
    s.only_wizard()
    x.key("Return")
    s.finish(run, 0)
    s.no_diagnostics(run)
    dark_uninstall(s, run, tag, surface)


def form_shot(s, title, tag):
    """A screenshot of the skinned progress form for the eye, if the uninstall lasts long
    enough to take one (the example's files go in a moment)."""
    k = 1.5 if s.config.dpi == 144 else 1.0
    size = (int(720 * k + 0.5), int(420 * k + 0.5))
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        for wid, name in s.x.windows().items():
            if name == title:
                with contextlib.suppress(subprocess.CalledProcessError):
                    g = s.x.geometry(wid)
                    if tuple(g[2:]) == size:
                        time.sleep(0.2)
                        shot(s, f"dark-{tag}-uninstall-form.png", g)
                        return
                    if g[3] < size[1] // 2:
                        return  # the final box: the form has gone
        time.sleep(0.05)


def dark_uninstall(s, run, tag, surface):
    """The example's uninstaller, run as Windows' list of programs runs it: its confirmation
    and final message in the skin, on the card's surface of the set Windows' theme chooses
    (answered Yes and Enter), and nothing of the application left."""
    command = uninstall_command(s, run, "Skinor Dark")
    m = re.fullmatch(r'"([^"]+)" (.*)', command or "")
    s.ok(m and m[2] == "/SILENT /SKINORASK", f"the uninstall command is {command!r}")
    un = Installer(run.wine, m[1], os.path.join(s.config.workdir, "uninstall"), m[2].split())
    # Setup's msgUninstallAppFullTitle and Yes's mnemonic in the installed language.
    german = "/LANG=german" in s.config.setup_args
    title = "Skinor Dark " + ("entfernen" if german else "Uninstall")
    for what, name, key in (("remove the application?", "confirm", "j" if german else "y"),
                            ("removed, OK", "removed", "Return")):
        wid = skinned_uninstall_box(s, un, title, what, f"dark-{tag}-uninstall-{name}")
        g = s.x.geometry(wid)
        s.frame_at(g[0] + 6, g[1] + g[3] // 2, bgr(surface),
                   f"{what}: the box is drawn on the card's surface", tol=4)
        s.x.key(key)
        wait_for(lambda: wid not in s.x.windows(), f"{what}: the box to close")
        if name == "confirm":
            form_shot(s, title, tag)
    s.finish(un, 0, timeout=90)
    wait_for(lambda: "Log closed." in open(un.setup_log, errors="replace").read(),
             "the uninstaller to finish its log", 60)
    s.ok(uninstall_command(s, run, "Skinor Dark") is None, "the uninstall key is gone")
    left = glob.glob(os.path.join(s.config.prefix, "drive_c", "users", "*", "AppData", "Local",
                                  "Programs", "Skinor Dark"))
    s.ok(not left, f"the application folder is gone {left}")
    s.ok(not un.diagnostics(), f"the uninstaller's DLL wrote no diagnostic {un.diagnostics()}")


SCENARIOS = {
    "contrast": scenario_contrast,
    "card": scenario_card,
    "card_high_contrast": scenario_card_high_contrast,
    "card_styled": scenario_card_styled,
    "dark_example": scenario_dark_example,
}
