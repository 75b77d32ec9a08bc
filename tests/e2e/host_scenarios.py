"""The scenarios each Inno Setup host runs: the scripts built on common.iss (buttons, toggles,
the drag, teardown without UninitSkinor, a grown wizard, Unicode captions and folders, a
script full of mistakes, a script without callbacks) and the demo installer.
"""
import os
import re
import shutil
import subprocess

from rig import (Demo, Host, Installer, Scaled, answer_exit, changes_in, check_fade,
                 fade_samples, find_window, over, skinned_uninstall_box,
                 shot, uninstall_command, wait_for, windows_path)


def inno5(s):
    """Whether the run's host is Inno Setup 5: each host's runs lie in a folder named for it."""
    return os.path.basename(os.path.dirname(s.config.workdir)).startswith("5.")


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
    h.start(r"folder 1", r"button 0 text 1", r"label 1 text 1", r"label 2 text 1", r"apply 1",
            r"wide attached 1 unicode 1")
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
    path = os.path.join(s.config.shots or s.config.workdir, "unicode-wizard.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    s.x.save(path, (h.origin[0], h.origin[1], 480, 320))
    print(f"screenshot: {path}", flush=True)
    s.only_wizard()
    h.close(3)
    # The wizard's text came back whole through the skin's procedure and after it went.
    run.next_line(r"detach 1")
    run.next_line(r"wide detached 1 unicode 1")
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
    run.next_line(r"damaged background 0")
    run.next_line(r"layers 0 1 2")
    run.next_line(r"misspelled font 1")
    run.next_line(r"caption off its element 1")
    run.next_line(r"index 0")
    run.next_line(r"toolkit layers -1 3 -1")
    run.next_line(r"toolkit backgrounds 0 0")
    run.next_line(r"binding layers 3 4 5 6")
    run.next_line(r"bindings 0 0 0 0")
    run.next_line(r"bindings 0 0")
    run.next_line(r"form 1")
    h.start(r"apply 1")
    s.frame_at(*h.at(h.BG_POINT, 0, 0), h.bg.rgba(*h.BG_POINT)[:3],
               "the background is the one set before the failed calls")
    shot = s.x.grab()
    x0, y0 = h.at(h.CLOSE, 0, 0)
    n = shot.count((x0, y0, 100, 40), (255, 255, 0), tol=60)
    s.ok(n >= 40, f"the caption with the misspelled font is drawn all the same ({n} pixels)")
    path = os.path.join(s.config.workdir, "broken-wizard.png")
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
        rf'Skinor: SetBGImage: picture "{tmp}\\e2e_cut\.bmp" did not load: not a picture GDI\+ '
        rf"decodes {status}; the call fails, the background is unchanged",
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
        rf'Skinor: AddImgToLayers: picture "{tmp}\\e2e_text\.png" did not load: not a picture '
        rf"GDI\+ decodes {status}; the layer is made without a picture",
        rf'Skinor: SetBGImage: picture "{tmp}\\e2e_text\.png" did not load: not a picture GDI\+ '
        rf"decodes {status}; the call fails, the background is unchanged",
    ]
    lines = run.diagnostics()
    print("diagnostics:\n  " + "\n  ".join(lines), flush=True)
    s.ok(len(lines) == len(expected), f"{len(expected)} diagnostic lines, one per mistake "
         f"(got {len(lines)})")
    for pattern, line in zip(expected, lines):
        s.ok(re.fullmatch(pattern, line), f"diagnostic: {line}")
    logged = run.helper_log()
    print("Setup's log:\n  " + "\n  ".join(logged), flush=True)
    # One line per picture a helper could not use, naming the helper and the file: missing
    # from [Files], missing from the disk, a folder, no picture, a picture that did not decode.
    unlisted = r"not in \[Files\] \(Flags: dontcopy\) nor in the temporary folder"
    no_picture = (r"the file is there but does not load: it is no picture \(PNG, JPEG, GIF, BMP, "
                  r"TIFF, icon, EMF, WMF\)")
    refused = (r"the file is there but SetBGImage failed: the picture does not decode or the "
               r"window is not attached \(the DLL's debug output says why\)")
    expected_log = [
        rf"Skinor: SkinorWizard: e2e_gb\.png: {unlisted}",
        rf"Skinor: SkinorSetBGImage: {tmp}\\e2e_gb\.png: no such file",
        rf"Skinor: SkinorSetBGImage: {tmp}: a folder, not a picture file",
        rf"Skinor: SkinorSetBGImage: {tmp}\\e2e_cut\.bmp: {refused}",
        rf"Skinor: SkinorAddImgToLayers: {tmp}\\e2e_buton\.png: no such file",
        rf"Skinor: SkinorLayer: e2e_buton\.png: {unlisted}",
        rf"Skinor: SkinorDecoration: {tmp}\\e2e_text\.png: {no_picture}",
        rf"Skinor: SkinorButton: e2e_butto\.png: {unlisted}",
        rf"Skinor: SkinorBackground: {tmp}\\e2e_text\.png: {no_picture}",
        rf"Skinor: SkinorBackground: e2e_bg: {unlisted}",
        # The bindings: one line per element nothing can stand in for, and per name that
        # names nothing.
        r"Skinor: SkinorStandIn: element 7 of window \$[0-9A-F]+: no layer a helper made "
        r"\(SkinorLayer, SkinorButton\), so its rectangle is unknown and nothing can stand in "
        r"for it",
        r"Skinor: SkinorBindTask: element 4 of window \$[0-9A-F]+: a picture or label: only "
        r"push buttons, check boxes, radio buttons and hot areas take a stand-in",
        r"Skinor: SkinorBindTask: element 3 of window \$[0-9A-F]+: its picture is no PNG, so "
        r"its size is unknown and nothing can stand in for it",
        r"Skinor: SkinorBindTypes: element 5 of window \$[0-9A-F]+: no setup type 'fulll' in "
        r"\[Types\] \(its Name, not its Description\)",
        r"Skinor: SkinorBindTasks: window \$[0-9A-F]+: 2 radio buttons for 1 names: only the "
        r"first 1 are bound",
        r"Skinor: SkinorBindCheckBox: element 6 of window \$[0-9A-F]+: no check box, or the "
        r"script's own control stands in for it",
        rf"Skinor: SkinorForm: e2e_bg\.pgn: {unlisted}",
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
    tmp = r"C:\\[^:]*\\is-[^\\]+\.tmp"
    run.next_line(rf"Skinor: SkinorSetBGImage: {tmp}\\e2e_gb\.png: no such file")
    run.next_line(rf"Skinor: SkinorSetBGImage: {tmp}\\Skinor\.dll: the file is there but does "
                  r"not load: it is no picture \(PNG, JPEG, GIF, BMP, TIFF, icon, EMF, WMF\)")
    run.next_line(r"string helpers 0 0 1")
    run.next_line(r"layers 0 1 2 3")
    # The wizard's own buttons: left, top, width, height in client coordinates.
    nxt, cancel = ([int(v) for v in run.next_line(what + r" at (\d+) (\d+) (\d+) (\d+)").groups()]
                   for what in ("next", "cancel"))
    run.next_line(r"apply 1")

    def wizard():
        return [w for w, n in s.x.windows().items()
                if n.startswith("Setup - Skinor E2E No Callbacks")]
    wid = wait_for(wizard, "the wizard", 30)[0]
    # SkinorFade: a fade in needs a timer callback, which Inno Setup 5 lacks.
    seen = fade_samples(s, wid, True, "the wizard's fade in")
    if inno5(s):
        s.ok(not seen, "Inno Setup 5: no timer callback, no fade in")
    else:
        check_fade(s, seen, True, "the wizard fades in")
        run.next_line(r"Skinor: SkinorFade: window \d+ faded in over 1000 ms")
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
    # SkinorEnd in DeinitializeSetup: the wizard Setup has not hidden yet fades out, in
    # Inno Setup 5.6 too.
    check_fade(s, fade_samples(s, wid, False, "the wizard's fade out"), False,
               "Cancel: the wizard fades out")
    run.next_line(r"Skinor: SkinorFade: window \d+ faded out over 1000 ms")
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
    """The demo installer: hover and press Next, change the theme, close with Cancel and
    answer Setup's exit question."""
    x = s.x
    left, top = demo_wizard(s)
    rect = (left, top, 720, 420)
    ocean, forest = s.pic("bg_ocean.png"), s.pic("bg_forest.png")
    primary, plain = s.pic("button_primary.png", 4), s.pic("button.png", 4)
    away = (left + Demo.AWAY[0], top + Demo.AWAY[1])

    def shot(name):
        if s.config.shots:
            os.makedirs(s.config.shots, exist_ok=True)
            x.save(os.path.join(s.config.shots, name), rect)

    def expect(layer_at, pic, frame, bg, what, dx=8, dy=17):
        lx, ly = layer_at
        want = over(pic.rgba(dx, dy, frame), bg.rgba(lx + dx, ly + dy)[:3])
        s.frame_at(left + lx + dx, top + ly + dy, want, what)

    s.frame_at(left + 300, top + 5, ocean.rgba(300, 5)[:3], "demo: ocean background")
    back, nxt, cancel = (354, 372), (472, 372), (594, 372)
    x.move(*away)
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
    x.move(*away)
    shot("4-next-page.png")
    x.move(left + 16 + 11, top + 272 + 25 + 12)
    x.down()
    x.up()
    s.frame_at(left + 300, top + 5, forest.rgba(300, 5)[:3], "demo: forest theme chosen")
    x.move(*away)
    shot("5-forest-theme.png")
    s.only_wizard()
    x.move(left + cancel[0] + 55, top + cancel[1] + 17)
    expect(cancel, plain, 1, forest, "demo: Cancel button hovered")
    x.down()
    x.up()
    answer_exit(s, Demo.EXIT["en"], "y", run)
    s.finish(run, 2)
    s.no_diagnostics(run)


def theme_of(app):
    """The theme the demo installed into folder app, '' for none."""
    path = os.path.join(app, "theme.ini")
    if not os.path.exists(path):
        return ""
    m = re.search(r"^Name=(\w+)", open(path, encoding="latin-1").read(), re.M)
    return m[1] if m else ""


def install_args(leftovers):
    """The setup_args of a scenario that installs: /SAVEINF and /DIR in the run's folder,
    emptied first of an earlier run's installations and files (`leftovers`; Setup would ask
    whether to install into an existing folder)."""
    def args(config):
        for name in leftovers:
            path = os.path.join(config.workdir, name)
            if os.path.isdir(path):
                shutil.rmtree(path)
            elif os.path.exists(path):
                os.remove(path)
        return (f"/SAVEINF={windows_path(os.path.join(config.workdir, 'choices.inf'))}",
                f"/DIR={windows_path(os.path.join(config.workdir, 'app'))}")
    return args


def scenario_demo_install(s, run):
    """The demo installed through its skin: the README check box cleared and the Ember theme
    chosen with the pointer, then the skinned Next through Setup's pages to Finished, and
    Finish. The choices are Setup's tasks: /SAVEINF writes them, the installed files follow
    them, a silent run with /LOADINF installs the same, and /VERYSILENT /TASKS=forest chooses
    Forest without the wizard (and, as /TASKS= does, no README)."""
    x = s.x
    left, top = demo_wizard(s)
    w = Scaled(s, (left, top), 1000)
    d = Demo(s, w)
    x.move(*w.at(*Demo.AWAY))
    d.theme("ocean", "demo: ocean background")
    d.press("readme", "the README check box")
    d.checked("readme", False, "ocean", "demo: README check box cleared", hover=True)
    d.press("ember", "the Ember radio button")
    d.theme("ember", "demo: Ember chosen, its background")
    for page in ("Select Destination", "Select Tasks", "Ready"):
        changes_in(s, d.title(), f"demo: the skinned Next went on to {page}",
                   lambda: d.press("next", f"Next, to {page}"))
    if s.config.shots:
        x.move(*w.at(*Demo.AWAY))
        shot(s, "6-ready-page.png", (left, top, 720, 420))
    d.press("next", "Install")
    # The Finished page has no Cancel: its place shows the background.
    bg = s.pic("bg_ember.png")
    s.frame_at(*w.at(594 + 8, 372 + 17), bg.rgba(594 + 8, 372 + 17)[:3],
               "demo: installed, the Finished page", tol=8)
    d.press("next", "Finish")
    s.finish(run, 0, timeout=60)
    s.no_diagnostics(run)

    inf = os.path.join(s.config.workdir, "choices.inf")
    saved = open(inf, encoding="latin-1").read()
    s.ok(re.search(r"^Tasks=ember\s*$", saved, re.M), "/SAVEINF: Setup's tasks are ember")
    app = os.path.join(s.config.workdir, "app")
    files = installed(app)
    s.ok(files == sorted(["theme.ini", *DEMO_UNINSTALLER]) and theme_of(app) == "Ember",
         f"installed: theme.ini with Ember, no README, the uninstaller and its skin ({files}, "
         f"{theme_of(app)!r})")
    shutil.rmtree(app)
    loaded = run.again(os.path.join(s.config.workdir, "loadinf"),
                       ("/VERYSILENT", f"/LOADINF={windows_path(inf)}"))
    s.finish(loaded, 0, timeout=60)
    s.ok(installed(app) == files and theme_of(app) == "Ember",
         f"/VERYSILENT /LOADINF installed the same ({installed(app)}, {theme_of(app)!r})")
    forest = os.path.join(s.config.workdir, "app-forest")
    typed = run.again(os.path.join(s.config.workdir, "command-line"),
                      ("/VERYSILENT", "/TASKS=forest", f"/DIR={windows_path(forest)}"))
    s.finish(typed, 0, timeout=60)
    s.ok(installed(forest) == sorted(["theme.ini", *DEMO_UNINSTALLER]) and
         theme_of(forest) == "Forest",
         f"/VERYSILENT /TASKS=forest: Forest, no README ({installed(forest)}, "
         f"{theme_of(forest)!r})")
    removed = Installer(run.wine, os.path.join(forest, "unins000.exe"),
                        os.path.join(s.config.workdir, "uninstall"), ("/VERYSILENT",))
    s.finish(removed, 0, timeout=60)
    uninstalled(removed)
    s.ok(not os.path.exists(forest), f"/VERYSILENT uninstall: nothing left ({installed(forest)})")
    for silent in (loaded, typed, removed):
        s.no_diagnostics(silent)


scenario_demo_install.setup_args = install_args(
    ("app", "app-forest", "loadinf", "command-line", "uninstall", "choices.inf"))
# What the demo installs beside its own files: the uninstaller, Skinor.dll and the pictures
# of the uninstaller's skin.
DEMO_UNINSTALLER = ["Skinor.dll", "skin", "unins000.dat", "unins000.exe"]


# tests/e2e/bind.iss: its toggles' corners (100 x 30, design pixels), its buttons (100 x 40)
# and the colours of the toggle's frames, unchecked and checked, at rest.
BIND_NOTES, BIND_EXTRAS = (20, 20), (20, 60)
BIND_TYPES = [(20, 100), (20, 140), (20, 180)]
BIND_RED, BIND_BLUE, BIND_BOX, BIND_ONE, BIND_TWO = (150, 20), (150, 60), (150, 100), (150, 140), \
    (150, 180)
BIND_HELLO, BIND_NEXT = (20, 230), (410, 350)
BIND_AWAY = (250, 300)  # the background, away from every element
UNCHECKED, CHECKED = (208, 32, 32), (224, 224, 32)
UNCHECKED_HOVER, CHECKED_HOVER = (32, 208, 32), (32, 224, 224)


def installed(folder):
    """The files an installation left in folder, by name."""
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def scenario_bind(s, run):
    """tests/e2e/bind.iss: skinned choices that are Setup's own. Clicks on the skin choose a
    task and an exclusive task before Setup knows its tasks, a component (the setup type
    becomes Custom), a setup type, stock controls; the stock Select Tasks page and the skin
    follow each other; Setup's choices reach the Ready page, /SAVEINF and the installed
    files. Then a silent run with /LOADINF, one with /TASKS= and /TYPE= and one with /TASKS=
    and /COMPONENTS= install the same files. Every host, Inno Setup 5.6 too (no callbacks
    there)."""
    x = s.x
    run.next_line(r"layers notes 0 extras 1 types 2 3 4 colours 5 6 stock 7 8 9 hello 10",
                  timeout=90)
    run.next_line(r"init tasks  components core,extras type full box 0 radios 01 "
                  r"skin 010 100 0")
    s.ok(True, "at InitializeWizard the skin shows Setup's components and type, and the "
               "stock radio button the script checked")
    run.next_line(r"page 1 .*")
    run.next_line(r"page 6 tasks  components core,extras type full .*")

    def found():
        for wid, name in x.windows().items():
            if name.startswith("Setup - Skinor E2E Bind"):
                geometry = x.geometry(wid)
                return geometry[2:] == (640, 400) and geometry[:2]
    left, top = wait_for(found, "the bind wizard, 640 x 400", 30)
    rect = (left, top, 640, 400)

    def at(corner, dx=85, dy=15):
        return left + corner[0] + dx, top + corner[1] + dy

    def shows(corner, checked, what, hover=False):
        want = ((CHECKED_HOVER if checked else UNCHECKED_HOVER) if hover else
                (CHECKED if checked else UNCHECKED))
        s.frame_at(*at(corner), want, what, tol=12)

    def click(corner, dx=85, dy=15):
        """Press and release on an element. The DLL reads the pointer's position when it
        handles each message: the pointer stays until the caller has seen the effect."""
        x.move(*at(corner, dx, dy))
        x.down()
        x.up()

    def away():
        x.move(*at(BIND_AWAY, 0, 0))

    def toggle(corner, target, checked, what):
        click(corner)
        shows(target, checked, what, hover=target == corner)
        away()

    x.move(*at(BIND_AWAY, 0, 0))
    for corner, checked, what in ((BIND_NOTES, False, "task notes: unchecked, as its flags"),
                                  (BIND_EXTRAS, True, "component extras: in the Full type"),
                                  (BIND_TYPES[0], True, "setup type Full"),
                                  (BIND_RED, True, "exclusive task red, the default"),
                                  (BIND_BLUE, False, "exclusive task blue"),
                                  (BIND_BOX, False, "stock check box"),
                                  (BIND_TWO, True, "stock radio button Two, checked by the "
                                                   "script")):
        shows(corner, checked, "start: " + what)
    shot(s, "bind-1-start.png", rect)

    # Before Setup knows its tasks (it builds their list when the wizard passes the Select
    # Components page) a click shows on the skin and waits.
    for corner, target, checked, what in (
            (BIND_NOTES, BIND_NOTES, True, "task notes chosen"),
            (BIND_BLUE, BIND_RED, False, "blue chosen: red unchecked"),
            (BIND_EXTRAS, BIND_TYPES[2], True, "extras deselected: Setup's type becomes "
                                               "Custom"),
            (BIND_BOX, BIND_BOX, True, "stock check box checked"),
            (BIND_ONE, BIND_TWO, False, "stock radio One: Two unchecked")):
        toggle(corner, target, checked, "a click on the skin: " + what)
    click(BIND_HELLO, 50, 20)
    run.next_line(r"hello 1")
    s.ok(True, "the skinned button's handler ran through its stand-in")
    away()
    shot(s, "bind-2-chosen.png", rect)

    def next_page(pattern, what):
        click(BIND_NEXT, 50, 20)
        run.next_line(pattern)
        s.ok(True, what)
        away()

    next_page(r"page 7 tasks  components core type custom box 1 radios 10 skin 101 001 1",
              "the skinned Next pressed Setup's: Select Components, Setup has the component "
              "and type chosen on the skin")
    toggle(BIND_TYPES[1], BIND_EXTRAS, False, "setup type Compact chosen: its components, "
                                              "extras stays out")
    next_page(r"page 9 tasks notes,blue components core type compact box 1 radios 10 "
              r"skin 101 010 1",
              "Select Tasks: Setup took the tasks chosen on the skin when it built their list")
    shot(s, "bind-3-tasks.png", rect)
    # The stock list has the focus on its first task: Space clears it, the skin follows;
    # a click on the skin checks it again, the list follows.
    x.key("space")
    shows(BIND_NOTES, False, "Space on the stock list's notes: the skin follows")
    shot(s, "bind-4-stock-list.png", rect)
    toggle(BIND_NOTES, BIND_NOTES, True, "the skin's notes checked again")
    shot(s, "bind-5-skin-again.png", rect)
    next_page(r"page 10 tasks notes,blue components core type compact box 1 radios 10 "
              r"skin 101 010 1", "the Ready page: Setup has every choice made on the skin")
    shot(s, "bind-6-ready.png", rect)
    s.only_wizard()
    click(BIND_NEXT, 50, 20)
    s.finish(run, 0, timeout=60)
    s.no_diagnostics(run)

    inf = os.path.join(s.config.workdir, "choices.inf")
    saved = open(inf, encoding="latin-1").read()
    print("choices.inf:\n" + saved, flush=True)
    for key in ("Tasks=notes,blue", "Components=core", "SetupType=compact"):
        s.ok(re.search(rf"^{re.escape(key)}\s*$", saved, re.M), f"/SAVEINF wrote {key}")
    app = os.path.join(s.config.workdir, "app")
    files = installed(app)
    s.ok(files == ["blue.txt", "box.txt", "core.txt", "notes.txt", "one.txt"],
         f"the installed files are the skin's choices: {files}")

    # The same choices from the command line, without the wizard: the INF (its Dir is the
    # same folder, emptied first), then Setup's own options. The stock controls are no
    # choice of Setup's: they install their defaults.
    want = ["blue.txt", "core.txt", "notes.txt", "two.txt"]
    shutil.rmtree(app)
    loaded = run.again(os.path.join(s.config.workdir, "loadinf"),
                       ("/VERYSILENT", f"/LOADINF={windows_path(inf)}"))
    s.finish(loaded, 0, timeout=60)
    files = installed(app)
    s.ok(files == want, f"/VERYSILENT /LOADINF installed Setup's choices again: {files}")
    silent = [loaded]
    # Setup's own options for the same choices: the type, or its components (a custom type).
    for n, options in enumerate((("/TASKS=notes,blue", "/TYPE=compact"),
                                 ("/TASKS=notes,blue", "/COMPONENTS=core"))):
        folder = os.path.join(s.config.workdir, f"app-command-line-{n}")
        typed = run.again(os.path.join(s.config.workdir, f"command-line-{n}"),
                          ("/VERYSILENT", *options, f"/DIR={windows_path(folder)}"))
        s.finish(typed, 0, timeout=60)
        files = installed(folder)
        s.ok(files == want, f"/VERYSILENT {' '.join(options)} installed the same: {files}")
        silent.append(typed)
    for other in silent:
        s.no_diagnostics(other)


scenario_bind.setup_args = install_args(
    ("app", "app-command-line-0", "app-command-line-1", "loadinf", "command-line-0",
     "command-line-1", "choices.inf"))


# tests/e2e/uninstall.iss: its uninstaller's title (the stock boxes share it), the skinned
# form's design size, its Cancel layer's corner and its progress bar's.
UNINSTALL_APP = "Skinor E2E Uninstall"
UNINSTALL_TITLE = UNINSTALL_APP + " Uninstall"
UNINSTALL_SIZE, UNINSTALL_CANCEL, UNINSTALL_BAR = (480, 320), (360, 260), (20, 276)
# What the include writes to the uninstaller's log when it skins the form, in order.
UNINSTALL_SKINNED = [r"Skinor uninstaller: the progress form is skinned, .*\\Skinor\.dll loaded",
                     r"Skinor uninstaller: unloaded .*\\app\\Skinor\.dll",
                     r"Skinor uninstaller: deleted .*\\app\\Skinor\.dll"]
# One uninstall per case: its name, the uninstaller's arguments, whether Skinor.dll is
# deleted from the application folder first, whether the form is skinned, and the include's
# lines in the uninstaller's log. /VERYSILENT makes and skins the form without showing it;
# in high contrast the DLL is never loaded.
UNINSTALL_CASES = [
    ("interactive", (), False, True, UNINSTALL_SKINNED),
    ("verysilent", ("/VERYSILENT",), False, True, UNINSTALL_SKINNED),
    ("dll_missing", (), True, False,
     [r"Skinor: the uninstaller runs unskinned: .*\\app\\Skinor\.dll did not load .*"]),
    ("high_contrast", ("/e2ehc=1",), False, False,
     [r"Skinor: SkinorUninstallForm: Windows' high-contrast mode is on: the skin steps aside .*",
      r"Skinor uninstaller: deleted .*\\app\\Skinor\.dll"]),
    # /SILENT without the include's marker shows the form and asks nothing.
    ("silent", ("/SILENT",), False, True, UNINSTALL_SKINNED),
]
def uninstall_asked(s, run, app, form):
    """The uninstall command Setup wrote (/SILENT and the include's marker) run as the
    registry holds it: the confirmation in the skin, answered No from the keyboard, leaves
    everything in place; answered Yes, the skinned progress form, then the final message in
    the skin (Enter), and the application and its uninstall key are gone."""
    command = uninstall_command(s, run, UNINSTALL_APP)
    exe = windows_path(os.path.join(app, "unins000.exe")).lower()
    if inno5(s):
        # Inno Setup 5.6 asks from a CurUninstallStepChanged the script must write: the
        # command stays Setup's, and so do the boxes (the cases above answered them).
        s.ok((command or "").lower() == f'"{exe}"',
             f"Inno Setup 5.6: the uninstall command stays Setup's own ({command!r})")
        return
    m = re.fullmatch(r'"([^"]+)" (.*)', command or "")
    s.ok(m and m[1].lower() == exe and m[2] == "/SILENT /SKINORASK",
         f"the uninstall command is {command!r}")
    exe, args = m[1], m[2].split()
    hold = os.path.join(s.config.workdir, "hold")
    for answer in ("n", "y"):
        name = "asked-" + {"n": "no", "y": "yes"}[answer]
        open(hold, "w").close()
        un = Installer(run.wine, exe, os.path.join(s.config.workdir, f"uninstall-{name}"),
                       (*args, f"/e2ehold={windows_path(hold)}"))
        wid = skinned_uninstall_box(s, un, UNINSTALL_TITLE, f"{name}: remove the application?",
                                    "uninstall-confirm")
        s.x.key(answer)
        wait_for(lambda: wid not in s.x.windows(), f"{name}: the box to close")
        if answer == "n":
            # Abort at usAppMutexCheck: the uninstaller ends with code 1.
            s.finish(un, 1, timeout=90)
            uninstalled(un)
            s.ok(os.path.exists(os.path.join(app, "Skinor.dll")) and
                 os.path.exists(os.path.join(app, "notes.txt")),
                 f"{name}: nothing was removed ({installed(app)})")
            s.ok(uninstall_command(s, run, UNINSTALL_APP) == command, f"{name}: the uninstall key stays")
            s.ok(any("the removal was not confirmed" in l for l in uninstaller_lines(un)),
                 f"{name}: the uninstaller's log says {uninstaller_lines(un)}")
            continue
        find_window(s, UNINSTALL_TITLE, form, f"{name}: the skinned progress form", 60)
        os.remove(hold)
        wid = skinned_uninstall_box(s, un, UNINSTALL_TITLE, f"{name}: removed, OK",
                                    "uninstall-removed")
        s.x.key("Return")
        wait_for(lambda: wid not in s.x.windows(), f"{name}: the final box to close")
        s.finish(un, 0, timeout=90)
        uninstalled(un)
        s.ok(not os.path.exists(app), f"{name}: the application folder is gone "
             f"({installed(app)})")
        s.ok(uninstall_command(s, run, UNINSTALL_APP) is None, f"{name}: the uninstall key is gone")
        s.ok(not un.diagnostics(), f"{name}: the DLL wrote no diagnostic {un.diagnostics()}")


def uninstalled(un):
    """Waits for the end of an uninstall: the uninstaller run from the application folder
    may exit before the copy of itself that does the work (and writes the log) has done."""
    wait_for(lambda: "Log closed." in open(un.setup_log, errors="replace").read(),
             "the uninstaller to finish its log", 60)


def uninstaller_lines(un):
    """The include's lines in the uninstaller's log (/LOG), without the time."""
    with open(un.setup_log, encoding="utf-8-sig", errors="replace") as f:
        return [line.split(" ", 2)[-1].strip() for line in f
                if "Skinor uninstaller: " in line or "Skinor: " in line]


def size_of(s, wid):
    """A window's size, None once it has gone (the uninstaller's windows come and go)."""
    try:
        return s.x.geometry(wid)[2:]
    except subprocess.CalledProcessError:
        return None


def uninstall_bar(s, un, w, bg):
    """The skinned progress bar of uninstall.iss (Inno Setup 6: the script says it made one)
    follows Setup's own, which the script set to 60 %: filled at 30 % of its width, the
    track alone at 80 %."""
    with open(un.setup_log, encoding="utf-8-sig", errors="replace") as f:
        made = re.search(r"e2e: progress bar (-?\d+)", f.read())
    if not made:
        print("skip - Inno Setup 5.6 has no callbacks: the uninstaller's skinned bar cannot "
              "follow Setup's", flush=True)
        return
    s.ok(int(made[1]) >= 0, f"the skinned progress bar was made (layer {made[1]})")
    fill, track = s.pic("progress.png"), s.pic("progress_track.png")
    left, top = UNINSTALL_BAR
    # The fill is its picture stretched to the part done, 60 % of the track's 180 pixels.
    for part, pic, stretch, what in ((0.3, fill, 0.6, "filled"),
                                     (0.8, track, 1.0, "the track alone")):
        x = int(180 * part)
        w.frame(left + x, top + 5, over(pic.rgba(int(x / stretch), 5), bg),
                f"the skinned bar follows Setup's at 60 %: {what} at {part:.0%}", tol=16)


def uninstall_box(s, form, key, what):
    """Answers one of the uninstaller's stock boxes from the keyboard and waits until it has
    closed. They share the uninstaller's title with its progress form, skinned or not, and
    are far lower than either."""
    def box():
        for wid, name in s.x.windows().items():
            size = size_of(s, wid)
            if name == UNINSTALL_TITLE and size and size[1] < form[1] * 0.6:
                return wid
    wid = wait_for(box, f"the uninstaller's box: {what}", 60)
    s.ok(True, f"the uninstaller asks: {what}")
    x, y, w, h = s.x.geometry(wid)
    s.x.move(x + w // 2, y + 8)
    s.x.key(key)
    wait_for(lambda: wid not in s.x.windows(), f"the box to close: {what}")


def scenario_uninstall(s, run):
    """tests/e2e/uninstall.iss: installed silently, then uninstalled in every way a user
    does: interactively (the stock confirmation and final box answered from the keyboard,
    the skinned progress form looked at while the uninstaller holds it), /VERYSILENT, with
    Skinor.dll deleted from the application folder first, in high contrast (both run
    unskinned) and /SILENT, then by the uninstall command Setup wrote. Each time the application folder is gone afterwards and the uninstaller's
    log says what the include did with the DLL."""
    s.finish(run, 0, timeout=90)
    app = os.path.join(s.config.workdir, "app")
    scale = 1.5 if s.config.dpi == 144 else 1.0
    form = tuple(int(v * scale + 0.5) for v in UNINSTALL_SIZE)
    for n, (name, args, delete, skinned, want) in enumerate(UNINSTALL_CASES):
        if n:
            again = run.again(os.path.join(s.config.workdir, f"install-{name}"),
                              ("/VERYSILENT", f"/DIR={windows_path(app)}"))
            s.finish(again, 0, timeout=90)
        s.ok(os.path.exists(os.path.join(app, "Skinor.dll")) and
             os.path.exists(os.path.join(app, "skin", "e2e_bg.png")),
             f"{name}: Setup installed Skinor.dll and the skin's pictures ({installed(app)})")
        if delete:
            os.remove(os.path.join(app, "Skinor.dll"))
        hold = os.path.join(s.config.workdir, "hold")
        open(hold, "w").close()
        un = Installer(run.wine, os.path.join(app, "unins000.exe"),
                       os.path.join(s.config.workdir, f"uninstall-{name}"),
                       (*args, f"/e2ehold={windows_path(hold)}"))
        if {"/VERYSILENT", "/SILENT"} & set(args):
            os.remove(hold)
        else:
            uninstall_box(s, form, "y", f"{name}: remove the application?")
            if not skinned:
                wait_for(lambda: any("holding" in l for l in open(un.setup_log, errors="replace")),
                         "the unskinned uninstaller to hold its form", 60)
                skinned = [w for w, t in s.x.windows().items()
                           if t == UNINSTALL_TITLE and size_of(s, w) == form]
                s.ok(not skinned, f"{name}: the progress form is Setup's own")
                shot(s, f"uninstall-{name}-{s.config.dpi or 96}.png")
            else:
                wid, corner = find_window(s, UNINSTALL_TITLE, form,
                                          f"{name}: the skinned progress form", 60)
                w = Scaled(s, corner, int(scale * 1000))
                bg = s.pic("e2e_bg.png").rgba(4, 300)[:3]
                w.frame(4, 300, bg, f"{name}: the form shows the skin's background")
                cancel = s.pic("e2e_button.png", 4)
                dx, dy = 6, 20
                w.frame(UNINSTALL_CANCEL[0] + dx, UNINSTALL_CANCEL[1] + dy,
                        cancel.rgba(int(dx / scale), int(dy / scale), 3)[:3],
                        f"{name}: the skinned Cancel is disabled, as Setup's own", tol=16)
                uninstall_bar(s, un, w, bg)
                shot(s, f"uninstall-skinned-{s.config.dpi or 96}.png",
                     (*corner, *form))
            os.remove(hold)
            uninstall_box(s, form, "Return", f"{name}: removed, OK")
        s.finish(un, 0, timeout=90)
        uninstalled(un)
        s.ok(not os.path.exists(app), f"{name}: the application folder is gone "
             f"({installed(app)})")
        lines = uninstaller_lines(un)
        s.ok(len(lines) == len(want) and all(re.fullmatch(p, l) for p, l in zip(want, lines)),
             f"{name}: the uninstaller's log says {lines}")
        s.ok(not un.diagnostics(), f"{name}: the DLL wrote no diagnostic {un.diagnostics()}")
    again = run.again(os.path.join(s.config.workdir, "install-asked"),
                      ("/VERYSILENT", f"/DIR={windows_path(app)}"))
    s.finish(again, 0, timeout=90)
    uninstall_asked(s, run, app, form)


scenario_uninstall.setup_args = lambda config: (
    shutil.rmtree(os.path.join(config.workdir, "app"), ignore_errors=True),
    "/VERYSILENT", f"/DIR={windows_path(os.path.join(config.workdir, 'app'))}")[1:]


SCENARIOS = {
    "bind": scenario_bind,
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
    "uninstall": scenario_uninstall,
}
