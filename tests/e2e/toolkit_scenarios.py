"""The scenarios of the include's toolkit, in the default host: the wizard recipe (tests/e2e/
wizard.iss) per style and dpi, the About form of examples/SkinorAbout.iss, the demo at a high
dpi and the minimal example.
"""
import os
import re
import shutil
import time

from rig import (Demo, Scaled, answer_exit, changes_in, check_fade, close_to, fade_samples,
                 find_window, focus_on, frame_width, log_lines, probe_controls, probe_top, shot, until_line, wait_for,
                 windows_path)

# tests/e2e/wizard.iss: its colours and its layers' corners in design pixels.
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
    if s.config.grown:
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
    confirmation), the wizard fading out."""
    run.next_line(r"init size \d+ \d+", timeout=90)
    run.next_line(r"layers 2 3 4 5")
    _, shown = log_lines(run, [r"page 1 .*", r"shown wnd 1 at (-?\d+) (-?\d+) .*"])
    w = Scaled(s, (int(shown[1]), int(shown[2])), 1000)
    s.x.move(*w.at(470, 5))
    w.frame(WIZ_NEXT[0] + 5, WIZ_NEXT[1] + 5, WIZ_RED, "the skinned wizard is shown")
    wid = next(i for i, n in s.x.windows().items() if n.startswith("Setup - Skinor E2E"))
    fade_samples(s, wid, True, "the wizard's fade in")
    s.x.key("Escape")
    check_fade(s, fade_samples(s, wid, False, "the wizard's fade out"), False,
               "Esc: the wizard fades out")
    run.next_line(r"deinit apply 0")
    s.finish(run, 2)
    run.no_more_lines()
    # /fadetwice=1000: SkinorFade called twice for the wizard, which fades in once and, as
    # Esc closes it, out once.
    fades = [l for l in run.helper_log() if "SkinorFade" in l]
    s.ok([re.sub(r"window \d+ ", "", l) for l in fades] ==
         ["Skinor: SkinorFade: faded in over 1000 ms", "Skinor: SkinorFade: faded out over 1000 ms"],
         f"asked twice, the wizard fades in once and out once on Esc: {fades}")



def scenario_about(s, run):
    """examples/SkinorAbout.iss: the About form opened from a skinned button, dragged by its
    text, closed with its button; opened again with the keyboard (Tab round the wizard to
    the skinned About button, Space), Tab from its close cross to its Close button, closed
    with Esc; each time
    its skin is torn down with it. Then the installation, with the skinned progress bar
    growing."""
    x = s.x
    k = int(run.next_line(r"wizard scale (\d+)", timeout=90)[1])
    # SkinorFade(WizardForm, /fade=): the wizard shows transparent and grows opaque, unless
    # Windows' animations are off.
    title = "Setup - Skinor Toolkit Example"
    wid = wait_for(lambda: next((i for i, n in x.windows().items() if n.startswith(title)),
                                None), "the wizard to show", timeout=60)
    seen = fade_samples(s, wid, True, "the wizard's fade in")
    if s.config.still:
        s.ok(not seen, "animations off: the wizard shows opaque at once, never layered")
    else:
        check_fade(s, seen, True, "the wizard fades in")
    until_line(run, r"page 1")
    size = (int(720 * k / 1000 + 0.5), int(420 * k / 1000 + 0.5))
    wid, corner = find_window(s, title, size, "the wizard")
    w = Scaled(s, corner, k)
    x.move(*w.at(230, 400))
    shot(s, "about-1-welcome.png", (*corner, *size))
    # SkinorRoundCorners(Wnd, 10): the screen behind shows at the window's corners, the skin
    # a little inside them.
    g = x.grab()
    for cx, cy in ((0, 0), (size[0] - 1, 0), (0, size[1] - 1), (size[0] - 1, size[1] - 1)):
        s.ok(close_to(g.pixel(corner[0] + cx, corner[1] + cy), (0, 0, 0), 8),
             f"the corner ({cx}, {cy}) is cut away")
    s.ok(not close_to(g.pixel(*w.at(12, 12)), (0, 0, 0), 30), "the skin shows inside the corner")
    about_size = (w.px(360), w.px(220))
    variant = {1000: "", 1500: "@1.5x", 2000: "@2x"}.get(k)
    # The About button's hint: a tooltip once the pointer rests on it.
    x.move(*w.at(55 + 55, 220 + 17))
    tip = wait_for(lambda: next((c for c in [probe_top(s, run, "tooltips_class32")] if c), None),
                   "the About button's tooltip", timeout=10)
    s.ok(True, f"the About button's hint shows as a tooltip at {tip.origin}")
    shot(s, "about-1-hint.png", (*corner, size[0], size[1] + w.px(40)))
    wizard_rects = {"about": (*w.at(55, 220), w.px(110), w.px(34)),
                    "cancel": (*w.at(594, 372), w.px(110), w.px(34)),
                    "close": (*w.at(682, 10), w.px(28), w.px(28)),
                    "next": (*w.at(472, 372), w.px(110), w.px(34))}
    for turn in (1, 2):
        if turn == 1:
            x.move(*w.at(55 + 55, 220 + 17))
            x.down()
            x.up()
        else:
            # The click gave the About button the focus, and the closed form gave it back.
            x.move(*w.at(230, 400))
            focus_on(s, wizard_rects, "about", "after About: the focus is on its button")
            for name in ("next", "cancel", "close", "about"):
                x.key("Tab")
                focus_on(s, wizard_rects, name, f"Welcome: Tab goes on to {name}")
            x.key("space")
        run.next_line(r"about open 1")
        aid, acorner = find_window(s, "About Skinor", about_size, f"About, opening {turn}")
        a = Scaled(s, acorner, k)
        if variant is not None:
            bg = s.pic(f"about_bg{variant}.png")
            s.frame_at(*a.at(200, 150), bg.rgba(a.px(200), a.px(150))[:3],
                       "About: its skinned background", tol=8)
        x.move(*a.at(350, 210))
        about_rects = {"cross": (*a.at(324, 10), a.px(28), a.px(28)),
                       "close": (*a.at(125, 166), a.px(110), a.px(34))}
        if turn == 2:
            focus_on(s, about_rects, "cross", "About opened with Space: the focus is on its "
                                              "first element in reading order, the cross")
            x.key("Tab")
            focus_on(s, about_rects, "close", "Tab goes on to its Close button")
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
    # scenario's: a key that comes while a page is still being changed may be lost). A point
    # of the button's frame that no caption covers tells its state.
    button = s.pic(f"button{variant}.png" if variant is not None else "button.png", 4)
    bx, by = (6, 6) if variant is None else (w.px(6), w.px(6))
    normal, hover = (button.rgba(bx, by, f)[:3] for f in (0, 1))
    for page in (6, 10, 12):
        x.move(*w.at(230, 400))
        w.frame(472 + 6, 372 + 6, normal, f"Next in its normal frame, the pointer away, "
                f"before page {page}", tol=16)
        x.move(*w.at(472 + 55, 372 + 17))
        w.frame(472 + 6, 372 + 6, hover, f"Next hovered for page {page}", tol=16)
        x.down()
        x.up()
        until_line(run, rf"page {page}")
        # The page change enables Next again under the pointer, which did not move: its
        # hover frame shows without a move.
        w.frame(472 + 6, 372 + 6, hover, f"page {page}: Next still hovered under the still "
                "pointer", tol=16)
    m = until_line(run, r"progress (\d+)")
    while not 30 <= int(m[1]) < 100:
        m = until_line(run, r"progress (\d+)")
    shot(s, "about-4-progress.png", (*corner, *size))
    s.ok(True, f"the progress bar grows during the installation ({m[1]} %)")
    until_line(run, r"page 14", 60)
    x.move(*w.at(230, 400))
    shot(s, "about-5-finished.png", (*corner, *size))
    x.key("Return")
    seen = fade_samples(s, wid, False, "the wizard's fade out")
    if s.config.still:
        s.ok(not seen, "animations off: the wizard closes at once, never layered")
    else:
        check_fade(s, seen, False, "Finish: the wizard fades out")
    s.finish(run, 0)
    fades = [l for l in run.helper_log() if "SkinorFade" in l]
    if s.config.still:
        want = ["Skinor: SkinorFade: Windows' client-area animations are off: no fade"] * 3
        s.ok(fades == want, f"Setup's log says why nothing fades: {fades}")
    else:
        # The wizard once, the About form at each of its two showings.
        pattern = r"Skinor: SkinorFade: window \d+ faded (in|out) over (\d+) ms"
        got = [re.fullmatch(pattern, l) for l in fades]
        ms = str(min(1000, int(next((a.split("=", 1)[1] for a in s.config.setup_args
                                     if a.startswith("/fade=")), "200"))))
        s.ok(all(got) and [(m[1], m[2]) for m in got] == [("in", ms), ("in", "150"),
             ("out", "150"), ("in", "150"), ("out", "150"), ("out", ms)],
             f"Setup's log: the wizard and each About form faded in and out: {fades}")
    # The helpers make no call the DLL refuses; the test's own probes of the freed form do.
    probes = ("Skinor: ApplyChanges: window 0x", "Skinor: DetachSkinor: window 0x")
    other = [l for l in run.diagnostics() if not (l.startswith(probes) and
                                                  l.endswith("is not attached"))]
    s.ok(not other, f"the DLL refused no call of the helpers ({other})")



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
        s.config.dpi or 96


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
    answer_exit(s, Demo.EXIT["en"], "y", run)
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


# The demo's elements that take the keyboard, and the stock controls standing in for them:
# what a screen reader announces, and the caption with its mnemonic, per language. Forest and
# Ember are the unchecked radio buttons of their group, whose tab stop is the checked one.
DEMO_CONTROLS = {
    lang: {"close": (("pushbutton",), cancel), "readme": (("checkbox",), readme),
           "ocean": (("radio",), ocean), "forest": (("radio",), forest),
           "ember": (("radio",), ember), "next": (("defpushbutton", "pushbutton"), nxt),
           "cancel": (("pushbutton",), cancel)}
    for lang, cancel, readme, ocean, forest, ember, nxt in (
        ("en", "Cancel", "Install t&he README", "&Ocean", "Fore&st", "E&mber", "&Next"),
        ("de", "Abbrechen", "&Liesmich installieren", "&Ozean", "W&ald", "&Glut",
         "&Weiter"))}


def demo_args(config):
    """/SAVEINF and /DIR in the run's folder, emptied of an earlier run's installation."""
    app = os.path.join(config.workdir, "app")
    if os.path.isdir(app):
        shutil.rmtree(app)
    return (f"/SAVEINF={windows_path(os.path.join(config.workdir, 'choices.inf'))}",
            f"/DIR={windows_path(app)}")


def scenario_demo_keys(s, run):
    """The demo from Welcome to Finished with the keyboard alone, in the language of /LANG=
    (English without it), at the prefix's dpi. Tab goes through the skin in reading order
    and only to what shows (the focus frame is on the element that has the focus, or on
    none when the focus is on the wizard's card); Space clears the README check box; the
    arrows move within the theme group and Space checks Forest; Enter goes on; Esc asks
    Setup's exit question and No returns; the README's mnemonic checks it again on the
    stock Select Tasks page; Enter installs. Setup's choices are the skin's: /SAVEINF and the
    installed files."""
    x = s.x
    lang = "de" if "/LANG=de" in s.config.setup_args else "en"
    w, rect, tag = scaled_wizard(s, "Setup - Skinor Demo", "the demo wizard")
    d = Demo(s, w)
    tag = f"{tag}-{lang}"
    x.move(*w.at(*Demo.AWAY))

    def key(k, focus, what):
        x.key(k)
        d.focus_on(focus, what)

    def next_page(k, focus, what):
        changes_in(s, d.title(), f"{k}: {what}", lambda: x.key(k))
        d.focus_on(focus, f"{what}: the focus frame is on {focus or 'no element'}")

    d.focus_on("next", "Welcome: the focus starts on Next, as in the unskinned wizard")
    shot(s, f"keys-{tag}-1-welcome.png", rect)
    # What a screen reader and the keyboard find in the window: a stock control on each
    # skinned element, exactly on it, never showing, of its kind and with its caption and
    # mnemonic; nothing that takes the focus lies out of sight.
    found = probe_controls(s, run, "TWizardForm")
    for name, (kind, caption) in DEMO_CONTROLS[lang].items():
        x0, y0, width, height = Demo.RECTS[name]
        at = (w.px(x0), w.px(y0), w.px(width), w.px(height))
        c = next((c for c in found.stand_ins() if (c.x, c.y, c.width, c.height) == at), None)
        s.ok(c and c.kind in kind and c.text == caption and c.tabstop == (name not in ("forest", "ember")),
             f"{name}: a stock {kind[0]} {caption!r} stands in for it at {at} "
             f"({c and (c.kind, c.text, c.tabstop)})")
    unseen = [(c.cls, c.text, c.x, c.y) for c in found.controls
              if c.visible and c.enabled and c.tabstop and not c.hidden and
              (c.x < 0 or c.y < 0 or c.x + c.width > rect[2] or c.y + c.height > rect[3])]
    s.ok(not unseen, f"no tab stop lies out of sight ({unseen})")
    focused = found.focused()
    s.ok(focused and focused.text == DEMO_CONTROLS[lang]["next"][1],
         f"the keyboard focus is on Setup's Next ({focused and focused.text!r})")
    for name in ("cancel", "close", "readme"):
        key("Tab", name, f"Welcome: Tab goes on to {name}")
    x.key("space")
    d.checked("readme", False, "ocean", "Space cleared the README check box")
    key("Tab", "ocean", "Tab reaches the theme group at its checked radio button, Ocean")
    key("Down", "forest", "Down moves the focus to Forest")
    x.key("space")
    d.theme("forest", "Space checked Forest: its background")
    d.checked("forest", True, "forest", "Forest is checked on the skin")
    d.checked("ocean", False, "forest", "Ocean is not")
    shot(s, f"keys-{tag}-2-forest.png", rect)
    key("Tab", "next", "Tab goes on to Next")
    next_page("Return", None, "Enter went to Select Destination, whose folder box has the "
                              "focus")
    shot(s, f"keys-{tag}-3-folder.png", rect)
    # The page's whole cycle, in reading order; nothing out of sight takes the focus.
    for name, what in ((None, "the Browse button"), ("readme", "the README check box"),
                       ("forest", "the theme group, at Forest"), ("back", "Back"),
                       ("next", "Next"), ("cancel", "Cancel"), ("close", "the close cross"),
                       (None, "the folder box again")):
        key("Tab", name, f"Select Destination: Tab goes on to {what}")
    x.key("Escape")
    answer_exit(s, Demo.EXIT[lang], "n", run)
    s.only_wizard()
    d.focus_on(None, "No: the wizard goes on, the focus back on the folder box")
    next_page("Return", None, "Enter went to Select Tasks, whose list has the focus")
    shot(s, f"keys-{tag}-4-tasks.png", rect)
    x.key(Demo.MNEMONIC[lang])
    d.checked("readme", True, "forest", f"{Demo.MNEMONIC[lang]}, the README's mnemonic, "
                                        f"checked it again")
    shot(s, f"keys-{tag}-5-tasks-readme.png", rect)
    next_page("Return", "next", "Enter went to Ready, Install has the focus")
    shot(s, f"keys-{tag}-6-ready.png", rect)
    next_page("Return", "next", "Enter installed: Finished, Finish has the focus")
    shot(s, f"keys-{tag}-7-finished.png", rect)
    s.only_wizard()
    x.key("Return")
    s.finish(run, 0, timeout=60)
    s.no_diagnostics(run)
    saved = open(os.path.join(s.config.workdir, "choices.inf"), encoding="latin-1").read()
    s.ok(re.search(r"^Tasks=readme,forest\s*$", saved, re.M),
         "/SAVEINF: Setup's tasks are the skin's, readme and forest")
    app = os.path.join(s.config.workdir, "app")
    theme = open(os.path.join(app, "theme.ini"), encoding="latin-1").read()
    s.ok("Name=Forest" in theme and os.path.exists(os.path.join(app, "README.md")),
         f"installed: the README and theme.ini with Forest ({theme.strip()!r})")


scenario_demo_keys.setup_args = demo_args


# tests/e2e/faces.iss: its layers' rectangles in design pixels.
FACES_RESTORE, FACES_AUTO, FACES_FORCED = (20, 20, 100, 40), (10, 100, 130, 40), (10, 160, 130, 40)
FACES_NEXT = (260, 270, 100, 40)


def ink_runs(grab, rect):
    """The white caption ink in a screen rectangle, as runs of adjacent columns with ink:
    each a set of (x, y) relative to the run's top-left corner, and its bounding box."""
    x0, y0, width, height = rect
    ink = {(x, y) for y in range(height) for x in range(width)
           if min(grab.pixel(x0 + x, y0 + y)) > 140}
    runs, current = [], set()
    for x in range(width + 1):
        column = {(cx, cy) for cx, cy in ink if cx == x}
        if column:
            current |= column
        elif current:
            left, top = min(p[0] for p in current), min(p[1] for p in current)
            right, bottom = max(p[0] for p in current), max(p[1] for p in current)
            runs.append(({(px - left, py - top) for px, py in current}, (left, top, right, bottom)))
            current = set()
    return runs


def missing_glyph_box(run):
    """A face's missing-glyph box: a hollow rectangle, inked along its top, its bottom and
    its left side (the right one may fall between pixels, too faint to count), nothing
    inside."""
    shape, (left, top, right, bottom) = run
    w, h = right - left + 1, bottom - top + 1
    if w < 5 or h < 8:
        return False
    rows = sum(1 for x in range(w) if (x, 0) in shape and (x, h - 1) in shape)
    side = sum(1 for y in range(h) if (0, y) in shape)
    inside = [p for p in shape if 2 <= p[0] <= w - 3 and 2 <= p[1] <= h - 3]
    return rows >= 0.7 * w and side >= 0.7 * h and not inside


def scenario_faces(s, run):
    """tests/e2e/faces.iss: a Chinese setup with no SkinorFont draws its captions in a face
    that has their letters, and one line of Setup's log names it; the same letters forced
    into Liberation Sans are boxes. A Russian setup keeps the default face. In both a Russian
    caption twice its English length fits its button on one line."""
    x = s.x
    face = run.next_line(r"language (\w+) face (.*) restore (\d+) forced (-?\d+)", timeout=90)
    chinese = face[1] == "default"
    shown = run.next_line(r"shown at (-?\d+) (-?\d+) size (\d+) (\d+) scale (\d+)")
    w = Scaled(s, (int(shown[1]), int(shown[2])), int(shown[5]))
    rect = (*w.origin, int(shown[3]), int(shown[4]))
    logged = run.helper_log()
    if chinese:
        s.ok(face[2] == "WenQuanYi Micro Hei", f"SkinorFace took a face with Chinese letters "
             f"({face[2]}) for the setup's language")
        want = ("Skinor: SkinorFace: Liberation Sans lacks letters of the setup's language "
                "(default); the captions are drawn in WenQuanYi Micro Hei")
        s.ok(logged == [want], f"one line in Setup's log names the face ({logged})")
    else:
        s.ok(face[2] == "Liberation Sans", f"a Russian setup keeps the default face ({face[2]})")
        s.ok(not logged, f"and writes nothing to Setup's log ({logged})")
    x.move(*w.at(470, 5))
    w.frame(30, 300, WIZ_BG, "the skin is shown")
    w.frame(FACES_NEXT[0] + 5, FACES_NEXT[1] + 5, WIZ_RED, "the skinned Next is shown")
    grab = x.grab()
    shot(s, f"faces-{face[1]}.png", rect)

    def on_screen(r):
        return (*w.at(r[0], r[1]), w.px(r[2]), w.px(r[3]))

    def inside_focus_frame(r):
        """Rectangle r less the focus frame's bands: Setup's Next stands in for the skinned
        one and has the focus, and the frame's white band is no caption's ink."""
        x0, y0, width, height = on_screen(r)
        b = frame_width(s.config.dpi) * 3 // 2
        return x0 + b, y0 + b, width - 2 * b, height - 2 * b

    if chinese:
        forced = ink_runs(grab, on_screen(FACES_FORCED))
        s.ok(len(forced) == 4 and all(missing_glyph_box(r) for r in forced),
             f"four Chinese letters forced into Liberation Sans are four boxes ({len(forced)} "
             f"runs of ink, {sum(map(missing_glyph_box, forced))} boxes)")
        for name, r, least in (("the label", on_screen(FACES_AUTO), 4),
                               ("the skinned Next", inside_focus_frame(FACES_NEXT), 3)):
            runs = ink_runs(grab, r)
            shapes = {frozenset(shape) for shape, _ in runs}
            s.ok(runs and not any(map(missing_glyph_box, runs)) and len(shapes) >= least,
                 f"{name} draws its Chinese letters as glyphs, no box among them ({len(runs)} "
                 f"runs of ink, {len(shapes)} shapes)")

    restore = on_screen(FACES_RESTORE)
    runs = ink_runs(grab, restore)
    s.ok(runs, "the Russian caption is drawn")
    left, top = min(b[0] for _, b in runs), min(b[1] for _, b in runs)
    right, bottom = max(b[2] for _, b in runs), max(b[3] for _, b in runs)
    s.ok(0 < left and right < restore[2] - 1 and bottom - top + 1 <= w.px(16),
         f"the Russian caption fits its button on one line: ink from {left} to {right} of "
         f"{restore[2]}, {bottom - top + 1} rows high")
    s.only_wizard()
    x.key("Escape")
    s.finish(run, 2)
    s.ok(not run.diagnostics(), f"the DLL wrote no diagnostic ({run.diagnostics()})")
    run.no_more_lines()


SCENARIOS = {
    "demo_keys": scenario_demo_keys,
    "faces": scenario_faces,
    "minimal": scenario_minimal,
    "demo_dpi": scenario_demo_dpi,
    "wizard": scenario_wizard,
    "wizard_esc": scenario_wizard_esc,
    "about": scenario_about,
}
