#!/usr/bin/env python3
"""Reads the code of every export of the built DLL from its entry to the point where it
enters its FpuShield (a call of a function that loads the library's words with fldcw and
ldmxcsr, or those instructions themselves): nothing before it may touch an x87, MMX or SSE
register, nor call anything else. A host may run with invalid operation unmasked, and a
Single argument loaded there (flds of a signalling NaN) raises in the host.

usage: prologue_test.py --dll Skinor.dll [--objdump i686-w64-mingw32-objdump] [--show]
"""
import argparse
import re
import subprocess
import sys

# Instructions that read or write the control and status words only.
CONTROL = {"fnstcw", "fstcw", "fnclex", "fclex", "fnstsw", "fstsw", "fwait", "wait", "stmxcsr"}
# How far an export may go before its shield.
LIMIT = 200

INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\t(\S+)\s*(.*)$")


def objdump(tool, *args):
    return subprocess.run([tool, *args], check=True, capture_output=True, text=True).stdout


def exports(tool, dll):
    """(name, address) of every export, from the export table objdump prints."""
    p = objdump(tool, "-p", dll)
    base = int(re.search(r"^ImageBase\s+([0-9a-f]+)", p, re.M).group(1), 16)
    rvas = [int(r, 16) for r in re.findall(r"\+base\[\s*\d+\]\s+([0-9a-f]+) Export RVA", p)]
    table = p.split("[Ordinal/Name Pointer] Table", 1)[1]
    names = {int(i): n for i, n in re.findall(r"\[\s*(\d+)\] (\w+)", table)}
    return [(names.get(i, "#%d" % (i + 1)), base + rva) for i, rva in enumerate(rvas)]


def code(tool, dll, address, length):
    """(address, mnemonic, operands) from `address` on, in a window of `length` bytes."""
    out = objdump(tool, "-d", "--no-show-raw-insn", dll, "--start-address=%#x" % address,
                  "--stop-address=%#x" % (address + length))
    for line in out.splitlines():
        m = INSTRUCTION.match(line)
        if m:
            yield int(m.group(1), 16), m.group(2), m.group(3)


def touches_fpu(mnemonic, operands):
    if mnemonic in CONTROL:
        return False
    return (mnemonic.startswith(("f", "cvt", "ucomis", "comis"))
            or re.search(r"%([xy]?mm\d|st\b)", operands) is not None)


shields = {}


def is_shield(tool, dll, target):
    """Whether the function at `target` loads both control words before it returns."""
    if target not in shields:
        seen = set()
        for _, mnemonic, _ in code(tool, dll, target, 0x200):
            if mnemonic.startswith("ret"):
                break
            seen.add(mnemonic)
        shields[target] = {"fldcw", "ldmxcsr"} <= seen
    return shields[target]


def check(tool, dll, address):
    """The instructions before the shield, and what is wrong with them (None when nothing).
    Conditional branches are read through; an unconditional jump is followed."""
    before = []
    inline = set()
    at = address
    while len(before) < LIMIT:
        followed = False
        for at, mnemonic, operands in code(tool, dll, at, 0x400):
            if len(before) >= LIMIT:
                break
            if mnemonic in ("fldcw", "ldmxcsr"):
                inline.add(mnemonic)
                if inline == {"fldcw", "ldmxcsr"}:
                    return before, None
                continue
            target = re.match(r"(?:0x)?([0-9a-f]+)\b", operands)
            if mnemonic.startswith("call"):
                if not target:
                    return before, "calls %s before entering its FpuShield" % operands
                if is_shield(tool, dll, int(target.group(1), 16)):
                    return before, None
                return before, "calls %s, which is not the FpuShield, first" % operands
            if mnemonic.startswith("ret"):
                return before, "returns at %#x without entering an FpuShield" % at
            if mnemonic.startswith("jmp"):
                if not target:
                    return before, "jumps to %s before entering its FpuShield" % operands
                before.append("%#x %s %s" % (at, mnemonic, operands))
                at = int(target.group(1), 16)
                followed = True
                break
            if touches_fpu(mnemonic, operands):
                return before, "uses a floating-point register before its FpuShield: %#x %s %s" % (
                    at, mnemonic, operands)
            before.append("%#x %s %s" % (at, mnemonic, operands))
        if not followed:
            break
    return before, "enters no FpuShield within %d instructions" % LIMIT


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dll", required=True)
    ap.add_argument("--objdump", default="i686-w64-mingw32-objdump")
    ap.add_argument("--show", action="store_true", help="print each prologue")
    a = ap.parse_args()
    found = exports(a.objdump, a.dll)
    if len(found) != 16:
        print("FAIL: %d exports, expected 16" % len(found))
        return 1
    failures = 0
    for name, address in found:
        before, problem = check(a.objdump, a.dll, address)
        print("%-16s %#x: %d instructions before its FpuShield%s" % (
            name, address, len(before), ": " + problem if problem else ""))
        if a.show or problem:
            for line in before:
                print("    " + line)
        failures += problem is not None
    print("FAIL" if failures else "PASS")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
