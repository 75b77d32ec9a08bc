"""The include's skinned message boxes (tests/e2e/msgbox.iss): a table of questions answered
from the keyboard, the box centred on the wizard with the focus frame on the focused answer,
the answers logged by the script; Setup's exit question in the skin from Cancel and from the
skin's close button; /SUPPRESSMSGBOXES in a silent run; Setup's own boxes in high contrast.
"""
import os
import time

from rig import Scaled, answer_exit, focus_on, probe_top, shot, until_line, wait_for

IDS = {"OK": 1, "Cancel": 2, "Abort": 3, "Retry": 4, "Ignore": 5, "Yes": 6, "No": 7}
# The stock buttons' captions with their mnemonics: Setup's messages; Abort, Retry and Ignore
# have none and keep Windows' English words.
CAPTIONS = {
    "en": {"OK": "OK", "Cancel": "Cancel", "Yes": "&Yes", "No": "&No"},
    "de": {"OK": "OK", "Cancel": "Abbrechen", "Yes": "&Ja", "No": "&Nein"},
}
OTHER = {"Abort": "&Abort", "Retry": "&Retry", "Ignore": "&Ignore"}
EXIT = {"en": ("Exit Setup", "y"), "de": ("Setup verlassen", "j")}

# msgbox.iss's questions, in its order: the window's title, the answers as Windows orders
# them, the one that has the focus first (MB_DEFBUTTON2 and 3), the keys that answer it, the
# answer, and the one /SUPPRESSMSGBOXES gives (the script's Default). Tab moves the focus to
# the next answer, Right too; Esc in a box of Yes and No changes nothing; a plain letter is a
# mnemonic.
CASES = [
    ("Question 0", ("Yes", "No"), "Yes", ("Return",), "Yes", "No"),
    ("Question 1", ("Yes", "No"), "No", ("Return",), "No", "Yes"),
    ("Question 2", ("OK", "Cancel"), "OK", ("Escape",), "Cancel", "OK"),
    ("Question 3", ("OK",), "OK", ("Escape",), "OK", "OK"),
    ("Question 4", ("Yes", "No", "Cancel"), "Yes", ("Tab", "Right", "space"), "Cancel",
     "Cancel"),
    ("Question 5", ("Retry", "Cancel"), "Cancel", ("Tab", "Return"), "Retry", "Cancel"),
    ("Question 6", ("Abort", "Retry", "Ignore"), "Abort", ("alt+i",), "Ignore", "Abort"),
    ("Question 7", ("Yes", "No"), "Yes", ("Escape", "n"), "No", "Yes"),
    ("Setup", ("Yes", "No", "Cancel"), "Cancel", ("Return",), "Cancel", "No"),
]


def language(s):
    return "de" if "/LANG=de" in s.config.setup_args else "en"


def run_tag(s):
    """What tells this run's screenshots apart: host or style, dpi, language."""
    installer = s.config.installer
    kind = "modern" if "modern" in os.path.basename(installer) else \
        os.path.basename(os.path.dirname(installer))
    return f"{kind}-{s.config.dpi or 96}-{language(s)}"


def boxes(s, title):
    """The visible windows titled title but a host's 1 x 1 application window ("Setup" in
    hosts before Inno Setup 6.4): {id: geometry}."""
    return {wid: g for wid, name in s.x.windows().items() if name == title
            and (g := s.x.geometry(wid))[2:] != (1, 1)}


def box_window(s, title):
    """The box titled title: its id and geometry."""
    return next(iter(wait_for(lambda: boxes(s, title), f"the box {title!r}").items()))


def skinned_box(s, run, wizard, title, answers, focused, lang, on="the wizard"):
    """Checks the skinned box titled title: centred on the rectangle wizard, the stock
    buttons that stand in for its answers (in Windows' order, with Setup's captions), the
    focus and its frame on answer `focused`. Returns its geometry and the answers' screen
    rectangles."""
    wid, g = box_window(s, title)
    cx, cy = g[0] + g[2] / 2, g[1] + g[3] / 2
    wx, wy = wizard[0] + wizard[2] / 2, wizard[1] + wizard[3] / 2
    s.ok(abs(cx - wx) <= 1 and abs(cy - wy) <= 1,
         f"{title}: the box {g[2]} x {g[3]} is centred on {on} ({cx}, {cy} / {wx}, {wy})")
    found = wait_for(lambda: (c := probe_top(s, run, "TSetupForm")) and
                     len(c.stand_ins()) == len(answers) and c, f"{title}: its stand-ins")
    buttons = sorted(found.stand_ins(), key=lambda c: c.x)
    want = [CAPTIONS[lang].get(a) or OTHER[a] for a in answers]
    s.ok([b.text for b in buttons] == want,
         f"{title}: stock buttons {want} stand in for the answers "
         f"({[b.text for b in buttons]})")
    ox, oy = found.origin
    rects = {a: (ox + b.x, oy + b.y, b.width, b.height) for a, b in zip(answers, buttons)}
    focus = found.focused()
    s.ok(focus is not None and focus.hwnd == buttons[answers.index(focused)].hwnd,
         f"{title}: the keyboard focus is on {focused}")
    s.x.move(g[0] + 6, g[1] + 6)
    focus_on(s, rects, focused, f"{title}: the focus frame is on {focused}")
    return g, rects


def wizard_of(s, run):
    """The skinned wizard: its layout (Scaled) and its screen rectangle."""
    k = int(until_line(run, r"wizard 1 scale (\d+)", 90)[1])
    until_line(run, r"page 1")

    def found():
        for wid, name in s.x.windows().items():
            if name.startswith("Setup - Skinor E2E MsgBox"):
                g = s.x.geometry(wid)
                if g[2] > 100:
                    return g
    g = wait_for(found, "the wizard", 30)
    w = Scaled(s, g[:2], k)
    s.ok(g[2:] == (w.px(640), w.px(400)), f"the wizard is skinned, {g[2]} x {g[3]}")
    return w, g


def press(s, w, x, y):
    """A click on the layer at design point (x, y), the pointer resting on it first."""
    s.x.move(*w.at(x, y))
    s.x.move(*w.at(x + 1, y))
    s.x.down()
    s.x.up()


def scenario_msgbox(s, run):
    """The questions of msgbox.iss from the keyboard (CASES), each box skinned and centred on
    the wizard with the focus on its default answer; then Cancel asks Setup's exit question in
    the skin, No (Enter, the default) keeps the wizard; the skin's close button asks again
    and Yes ends Setup. In the language of /LANG=."""
    x = s.x
    lang = language(s)
    tag = run_tag(s)
    run.next_line(r"look 1")
    if "/e2eearly=1" in s.config.setup_args:
        # Before the wizard exists the box is centred on the screen.
        screen = (0, 0, *s.config.screen)
        g, _ = skinned_box(s, run, screen, "Early question", ("OK", "Cancel"), "OK", lang,
                           "the screen")
        shot(s, f"msgbox-{tag}-early.png", screen)
        x.key("Return")
        run.next_line(rf"early answer {IDS['OK']}")
        s.ok(True, "Early question: Enter answers OK")
    w, wizard = wizard_of(s, run)
    # Off the screen's centre first, dragged by its background: the boxes must follow it.
    wid = next(wid for wid, name in x.windows().items()
               if name.startswith("Setup - Skinor E2E MsgBox"))
    # The DLL reads the cursor when it handles the press: Wine must have seen the pointer
    # there, and the press be handled before the pointer moves on.
    x.move(*w.at(199, 20))
    time.sleep(0.3)
    x.move(*w.at(200, 20))
    time.sleep(0.3)
    x.down()
    time.sleep(0.3)
    px, py = w.at(200, 20)
    for step in range(1, 5):
        x.move(px - 30 * step, py - 20 * step)
        want = (wizard[0] - 30 * step, wizard[1] - 20 * step)
        wait_for(lambda: x.geometry(wid)[:2] == want, f"the wizard to reach {want}")
    x.up()
    wizard = (*want, *wizard[2:])
    w = Scaled(s, want, int(w.k * 1000 + 0.5))
    s.ok(True, f"the wizard was dragged to {want}")
    shot(s, f"msgbox-{tag}-0-wizard.png", wizard)
    x.move(*w.at(470, 5))
    x.key("Return")
    for i, (title, answers, focused, keys, answer, _) in enumerate(CASES):
        g, rects = skinned_box(s, run, wizard, title, answers, focused, lang)
        shot(s, f"msgbox-{tag}-{i + 1}-box.png", (g[0] - 20, g[1] - 20, g[2] + 40, g[3] + 40))
        for key in keys[:-1]:
            x.key(key)
            if key in ("Tab", "Right"):
                focused = answers[(answers.index(focused) + 1) % len(answers)]
                focus_on(s, rects, focused, f"{title}: {key} moves the focus to {focused}")
            else:
                focus_on(s, rects, focused, f"{title}: {key} changes nothing, the box waits")
                s.ok(boxes(s, title), f"{title}: {key} leaves the box open")
        x.key(keys[-1])
        until_line(run, rf"box {i} answer {IDS[answer]}")
        s.ok(True, f"{title}: {' then '.join(keys)} answers {answer}")
        wait_for(lambda: not boxes(s, title), f"{title} to close")
    run.next_line(r"asked")
    until_line(run, r"page 6")

    exit_title, yes = EXIT[lang]
    press(s, w, 520 + 50, 350 + 20)
    g, _ = skinned_box(s, run, wizard, exit_title, ("Yes", "No"), "No", lang)
    shot(s, f"msgbox-{tag}-exit.png", wizard)
    x.key("Return")
    run.next_line(r"cancel 0 confirm 0")
    s.ok(True, "Cancel: the skinned exit question, Enter answers No: the wizard stays")
    wait_for(lambda: not boxes(s, exit_title), "the exit question to close")
    s.only_wizard()
    press(s, w, 20 + 50, 350 + 20)
    skinned_box(s, run, wizard, exit_title, ("Yes", "No"), "No", lang)
    answer_exit(s, exit_title, yes)
    run.next_line(r"cancel 1 confirm 0")
    s.ok(True, f"the close button: the skinned exit question, {yes} answers Yes")
    s.finish(run, 2)
    s.no_diagnostics(run)


def scenario_msgbox_silent(s, run):
    """/SILENT /SUPPRESSMSGBOXES: every question gets its Default, as Setup's own boxes do;
    no window shows and the installation runs to its end."""
    run.next_line(r"look 1")
    until_line(run, r"wizard \d scale \d+", 90)
    for i, (title, *_, silent) in enumerate(CASES):
        run.next_line(rf"box {i} answer {IDS[silent]}")
        s.ok(True, f"{title}: /SUPPRESSMSGBOXES answers {silent}, the script's Default")
    s.finish(run, 0, timeout=60)
    s.no_diagnostics(run)


def scenario_msgbox_high_contrast(s, run):
    """High contrast: the skin steps aside, the question and the exit question are Setup's
    own boxes (a dialog of Windows, no skinned form); No to the exit question, then Enter
    installs."""
    x = s.x
    run.next_line(r"high contrast hook 1", 90)
    run.next_line(r"look 1")
    run.next_line(r"wizard 0 scale \d+")
    until_line(run, r"page 1")

    def wizard():
        for wid, name in x.windows().items():
            if name.startswith("Setup - Skinor E2E MsgBox"):
                g = x.geometry(wid)
                if g[2] > 100:
                    return g
    g = wait_for(wizard, "the stock wizard", 30)
    x.move(g[0] + g[2] // 2, g[1] + 10)
    x.key("Return")
    wait_for(lambda: probe_top(s, run, "#32770"), "Setup's own message box")
    s.ok(probe_top(s, run, "TSetupForm") is None, "the question is Setup's own box, not skinned")
    shot(s, "msgbox-high-contrast-box.png")
    x.key("Return")
    run.next_line(rf"box 0 answer {IDS['Yes']}")
    s.ok(True, "Enter answers Setup's own box with its default, Yes")
    run.next_line(r"asked")
    until_line(run, r"page 6")
    x.move(g[0] + g[2] // 2, g[1] + 10)
    x.key("Escape")
    wait_for(lambda: "Exit Setup" in x.windows().values(), "Setup's exit question")
    s.ok(probe_top(s, run, "TSetupForm") is None, "the exit question is Setup's own box")
    run.next_line(r"cancel 1 confirm 1")
    answer_exit(s, "Exit Setup", "n")
    s.ok(True, "No: the wizard stays")
    # The installation ends the run: the test DLL's jump into its own code must not outlive
    # the DLL, which a cancelled Setup frees before its last call of SystemParametersInfoW.
    x.move(g[0] + g[2] // 2, g[1] + 10)
    x.key("Return")
    s.finish(run, 0, timeout=60)


def scenario_msgbox_stock_exit(s, run):
    """SkinorExitQuestion False: the question is skinned, the exit question Setup's own (a
    dialog of Windows, no skinned form); No to it, then Next installs."""
    x = s.x
    run.next_line(r"look 1")
    w, wizard = wizard_of(s, run)
    x.move(*w.at(470, 5))
    x.key("Return")
    title, answers, focused, keys, answer, _ = CASES[0]
    skinned_box(s, run, wizard, title, answers, focused, language(s))
    x.key(*keys)
    run.next_line(rf"box 0 answer {IDS[answer]}")
    run.next_line(r"asked")
    until_line(run, r"page 6")
    press(s, w, 520 + 50, 350 + 20)
    run.next_line(r"cancel 1 confirm 1")
    wait_for(lambda: "Exit Setup" in x.windows().values(), "Setup's exit question")
    wait_for(lambda: probe_top(s, run, "#32770"), "Setup's own message box")
    s.ok(probe_top(s, run, "TSetupForm") is None, "the exit question is Setup's own box")
    answer_exit(s, "Exit Setup", "n")
    # Cancel has the focus since its click: the skinned Next installs.
    press(s, w, 410 + 50, 350 + 20)
    s.finish(run, 0, timeout=60)
    s.no_diagnostics(run)


SCENARIOS = {
    "msgbox_stock_exit": scenario_msgbox_stock_exit,
    "msgbox": scenario_msgbox,
    "msgbox_silent": scenario_msgbox_silent,
    "msgbox_high_contrast": scenario_msgbox_high_contrast,
}
