#!/usr/bin/env python3
"""Runs an Inno Setup installer that uses Skinor.dll under Wine on a private Xvfb display,
drives the real pointer with xdotool, and checks what the script's callbacks log, the pixels
of screenshots, the window's position and a clean exit.

usage: driver.py SCENARIO --installer Setup.exe --prefix WINEPREFIX --workdir DIR
                 --pictures DIR --repo DIR [--shots DIR] [--dpi N] [--screen WxH] [--grown]
                 [--setup-arg=ARG ...] [--app-theme dark|light|absent] [--theme dark|light]
                 [--high-contrast] [--still]

Each run has its own Xvfb (so its pointer and screen belong to it alone) and uses the Wine
prefix given, which it creates once and shares with the other runs one at a time (a lock
file). It ends every process it started: `wineserver -k` on that prefix, then its Xvfb.

The rig (display, Wine, installer, session, pictures, waits) is rig.py; the scenarios are
host_scenarios.py, toolkit_scenarios.py, card_scenarios.py and msgbox_scenarios.py. What the
command line gives is one Config, handed to the session; nothing else is set at run time.
"""
import argparse
import contextlib
import fcntl
import glob
import os
import shutil
import subprocess
import sys
import time

import card_scenarios
import host_scenarios
import msgbox_scenarios
import toolkit_scenarios
from rig import DEFAULT_SCREEN, Config, Display, Failure, Installer, Session, Wine, X

SCENARIOS = {**host_scenarios.SCENARIOS, **toolkit_scenarios.SCENARIOS,
             **card_scenarios.SCENARIOS, **msgbox_scenarios.SCENARIOS}


def parse_config(argv=None):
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
    p.add_argument("--probe", help="skinor-probe.exe, for the scenarios that look inside Setup")
    p.add_argument("--setup-arg", action="append", default=[],
                   help="one more command-line argument for Setup")
    p.add_argument("--app-theme", choices=("dark", "light", "absent"),
                   help="Windows' app theme for the prefix (AppsUseLightTheme)")
    p.add_argument("--theme", choices=("dark", "light"),
                   help="the skin's theme the run must choose")
    p.add_argument("--high-contrast", action="store_true",
                   help="the prefix shows a high-contrast colour scheme")
    p.add_argument("--still", action="store_true",
                   help="Windows' client-area animations are off for the prefix")
    args = p.parse_args(argv)
    return Config(
        scenario=args.scenario,
        installer=os.path.abspath(args.installer),
        prefix=os.path.abspath(args.prefix),
        workdir=os.path.abspath(args.workdir),
        pictures=os.path.abspath(args.pictures),
        repo=os.path.abspath(args.repo),
        shots=os.path.abspath(args.shots) if args.shots else None,
        dpi=args.dpi,
        screen=tuple(map(int, args.screen.split("x"))) if args.screen else DEFAULT_SCREEN,
        grown=args.grown,
        setup_args=tuple(args.setup_arg),
        probe=os.path.abspath(args.probe) if args.probe else None,
        app_theme=args.app_theme,
        theme=args.theme,
        high_contrast=args.high_contrast, still=args.still)


def main():
    config = parse_config()
    os.makedirs(config.workdir, exist_ok=True)
    os.makedirs(os.path.dirname(config.prefix), exist_ok=True)
    started = time.monotonic()
    with open(config.prefix + ".run.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        display = Display(config.screen)
        wine = Wine(config.prefix, config.repo, display.name)
        s = Session(config, X(display.name, config.workdir, config.screen))
        run = None
        try:
            wine.prepare()
            if config.dpi:
                wine.set_dpi(config.dpi)
            if config.app_theme:
                wine.set_app_theme(config.app_theme)
            if config.high_contrast:
                wine.set_high_contrast()
            if config.still:
                wine.set_still()
            apps = ("Skinor Demo", "Skinor Toolkit Example", "Skinor Dark")
            for app in apps:
                for old in glob.glob(os.path.join(config.prefix, "drive_c", "users", "*",
                                                  "AppData", "Local", "Programs", app)):
                    shutil.rmtree(old)
            wine.forget_installs(apps)
            scenario = SCENARIOS[config.scenario]
            # A scenario may ask for command-line arguments of its own (files in its folder).
            own = getattr(scenario, "setup_args", lambda config: ())(config)
            run = Installer(wine, config.installer, config.workdir, config.setup_args + tuple(own))
            scenario(s, run)
        except (Failure, subprocess.SubprocessError, OSError) as e:
            with contextlib.suppress(Exception):
                s.x.save(os.path.join(config.workdir, "failure.png"))
            print(f"FAIL - {e}", flush=True)
            if run:
                print("script log:\n  " + "\n  ".join(run.lines()))
                print("Wine's stderr:\n" + run.stderr()[-3000:])
            print(f"screenshot: {os.path.join(config.workdir, 'failure.png')}")
            print(f"0 passed, 1 failed ({s.checks} checks before the failure)")
            return 1
        finally:
            wine.kill()
            if run:
                with contextlib.suppress(Exception):
                    run.proc.wait(timeout=10)
            display.stop()
    print(f"{config.scenario}: {s.checks} checks in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
