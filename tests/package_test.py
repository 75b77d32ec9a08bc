#!/usr/bin/env python3
"""Checks the release package: the files it holds, that every path its read-me and its
reference name is in it, and its DLL read as Windows reads it (a 32-bit PE DLL, stripped,
importing only system DLLs, exporting the sixteen functions of Skinor.def by name and
ordinal, with a version resource that names the project's version). Then, from the unpacked
package: compiles the demo with the command its read-me gives and every example with a plain
`ISCC Name.iss`, compiles a script that includes SkinorApi.iss alone and one that includes
the include twice, and sees a DLL of another version stop the compile.

usage: package_test.py --zip Skinor-X.Y.Z.zip --version X.Y.Z --repo DIR
                       [--iscc ISCC.exe --wine-run scripts/wine-run.sh --prefix DIR]
       package_test.py --show Skinor.dll      prints what the DLL says of itself
"""
import argparse
import fnmatch
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "gdiplus.dll", "msvcrt.dll"}
RT_VERSION = 16
# The maintainers' docs describe the source tree and stay out of the package.
MAINTAINER_DOCS = {"docs/design.md", "docs/testing.md"}
# The documents of the package whose paths must all be in it.
AUTHOR_DOCS = ["README.md", "docs/reference.md"]


class Failure(Exception):
    pass


class Pe:
    """The parts of a PE image that the checks read, from the bytes of the file."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise Failure("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise Failure("no PE signature")
        (self.machine, sections, _, self.symbols, self.symbol_count, opt_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        if self.magic != 0x10B:
            raise Failure(f"optional header magic {self.magic:#x}, not PE32's 0x10b")
        count = struct.unpack_from("<I", data, opt + 92)[0]
        self.dirs = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(count)]
        self.sections = []
        for i in range(sections):
            at = opt + opt_size + 40 * i
            name = data[at:at + 8].rstrip(b"\0").decode("latin-1")
            vsize, va, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((name, va, max(vsize, raw_size), raw))

    def offset(self, rva):
        for _, va, size, raw in self.sections:
            if va <= rva < va + size:
                return rva - va + raw
        raise Failure(f"RVA {rva:#x} lies in no section")

    def cstr(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("latin-1")

    def imports(self):
        rva, _ = self.dirs[1]
        names, at = [], self.offset(rva)
        while True:
            desc = struct.unpack_from("<IIIII", self.data, at)
            if not any(desc):
                return names
            names.append(self.cstr(desc[3]))
            at += 20

    def exports(self):
        """{name: ordinal}"""
        rva, _ = self.dirs[0]
        at = self.offset(rva)
        base, _, count, _, name_rvas, ordinals = struct.unpack_from("<6I", self.data, at + 16)
        found = {}
        for i in range(count):
            name = self.cstr(struct.unpack_from("<I", self.data, self.offset(name_rvas) + 4 * i)[0])
            index = struct.unpack_from("<H", self.data, self.offset(ordinals) + 2 * i)[0]
            found[name] = base + index
        return found

    def resource(self, kind):
        """The data of the first resource of type `kind` (first name, first language)."""
        root = self.offset(self.dirs[2][0])

        def first_entry(table):
            named, ids = struct.unpack_from("<HH", self.data, table + 12)
            entries = [struct.unpack_from("<II", self.data, table + 16 + 8 * i)
                       for i in range(named + ids)]
            return entries

        entries = [e for e in first_entry(root) if e[0] == kind]
        if not entries:
            return None
        node = entries[0][1]
        while node & 0x80000000:
            node = first_entry(root + (node & 0x7FFFFFFF))[0][1]
        data_rva, size = struct.unpack_from("<II", self.data, root + node)
        at = self.offset(data_rva)
        return self.data[at:at + size]


def version_info(block):
    """VS_VERSIONINFO: ((file version), (product version), file type, {string: value})."""
    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = block.index(b"\0\0", at + 6)
        while (end - at - 6) % 2:
            end = block.index(b"\0\0", end + 1)
        key = block[at + 6:end].decode("utf-16-le")
        value = (end + 2 + 3) & ~3
        children = (value + (value_length * (2 if kind == 1 else 1)) + 3) & ~3
        return length, value_length, kind, key, value, children

    length, value_length, _, key, value, children = node(0)
    if key != "VS_VERSION_INFO" or value_length != 52:
        raise Failure(f"version resource starts with {key!r}")
    fixed = struct.unpack_from("<13I", block, value)
    if fixed[0] != 0xFEEF04BD:
        raise Failure("no VS_FIXEDFILEINFO signature")

    def words(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    strings = {}
    at = children
    while at < length:
        sub_length, _, _, sub_key, _, sub_children = node(at)
        if sub_key == "StringFileInfo":
            table_at = sub_children
            table_length, _, _, _, _, entry = node(table_at)
            while entry < table_at + table_length:
                n, vlen, _, name, text, _ = node(entry)
                strings[name] = block[text:text + 2 * vlen].decode("utf-16-le").rstrip("\0")
                entry = (entry + n + 3) & ~3
        at = (at + sub_length + 3) & ~3
    return words(fixed[2], fixed[3]), words(fixed[4], fixed[5]), fixed[9], strings


class Checks:
    def __init__(self):
        self.count = 0

    def ok(self, cond, message):
        if not cond:
            raise Failure(message)
        self.count += 1
        print(f"ok {self.count} - {message}", flush=True)


def check_dll(c, data, version, def_file):
    pe = Pe(data)
    c.ok(pe.machine == 0x14C and pe.characteristics & 0x2000,
         f"PE32 DLL for i386 (machine {pe.machine:#x}, characteristics {pe.characteristics:#x})")
    debug = [s[0] for s in pe.sections if s[0].startswith(".debug") or s[0].startswith("/")]
    c.ok(not debug and pe.symbol_count == 0,
         f"stripped: no debug sections ({debug}) and no symbol table ({pe.symbol_count})")
    imports = pe.imports()
    c.ok(imports and all(n.lower() in SYSTEM_DLLS for n in imports),
         f"imports only system DLLs: {sorted(imports)}")
    want = {m[1]: int(m[2]) for m in re.finditer(r"^\s+(\w+) = \S+ @(\d+)", open(def_file).read(),
                                                 re.M)}
    got = pe.exports()
    c.ok(len(want) == 16 and got == want,
         f"exports the sixteen functions of Skinor.def with their ordinals "
         f"(missing {sorted(set(want) - set(got))}, extra {sorted(set(got) - set(want))})")
    block = pe.resource(RT_VERSION)
    c.ok(block is not None, "has a version resource")
    file_version, product_version, file_type, strings = version_info(block)
    numbers = tuple(int(v) for v in version.split(".")) + (0,)
    c.ok(file_version == numbers and product_version == numbers,
         f"fixed file and product version {file_version}, {product_version}")
    c.ok(file_type == 2, "file type VFT_DLL")
    expected = {"FileVersion": version, "ProductVersion": version, "ProductName": "Skinor",
                "OriginalFilename": "Skinor.dll"}
    c.ok(all(strings.get(k) == v for k, v in expected.items()) and strings.get("FileDescription"),
         f"version strings {strings}")


def check_package(args):
    c = Checks()
    top = f"Skinor-{args.version}/"
    with zipfile.ZipFile(args.zip) as z:
        names = z.namelist()
        print("package contents:\n  " + "\n  ".join(sorted(names)))
        c.ok(all(n.startswith(top) for n in names), f"every file lies under {top}")
        files = {n[len(top):] for n in names if not n.endswith("/")}
        needed = {"Skinor.dll", "Skinor.iss", "SkinorApi.iss", "README.md", "CHANGELOG.md",
                  "examples/SkinorDemo.iss", "tools/skinor-strips.exe"}
        docs = {"docs/" + os.path.relpath(os.path.join(d, f), os.path.join(args.repo, "docs"))
                for d, _, fs in os.walk(os.path.join(args.repo, "docs")) for f in fs}
        needed |= docs - MAINTAINER_DOCS
        c.ok(needed <= files, f"holds {sorted(needed)} (missing {sorted(needed - files)})")
        c.ok(not files & MAINTAINER_DOCS, f"leaves the maintainers' docs out "
             f"({sorted(files & MAINTAINER_DOCS)} packed)")
        examples = sorted(f for f in files if re.fullmatch(r"examples/[^/]+\.iss", f))
        for example in examples:
            script = z.read(top + example).decode("latin-1")
            # Each name may be a wildcard ([Files] takes "bg_*.png"): it must match a file.
            pictures = {"examples/pictures/" + p
                        for p in re.findall(r"\{#SkinorPictures\}\\(\S+?)\"", script)}
            missing = sorted(p for p in pictures if not fnmatch.filter(files, p))
            c.ok(pictures and not missing,
                 f"the {len(pictures)} pictures {example} names are in examples/pictures "
                 f"(missing {missing})")
        top_names = {f.split("/")[0] for f in files} | set(os.listdir(args.repo)) | {"out", "build"}
        for doc in AUTHOR_DOCS:
            named = named_paths(z.read(top + doc).decode("utf-8"), doc, top_names)
            missing = sorted(p for p in named if not in_package(files, p))
            c.ok(named and not missing, f"every path {doc} names is in the package: "
                 f"{sorted(named)} (missing {missing})")
        c.ok(not any(re.search(r"(^|/)e2e_", f) for f in files), "no test pictures")
        include = z.read(top + "Skinor.iss").decode("latin-1")
        c.ok(f'#define SkinorVersion "{args.version}"' in include,
             f"Skinor.iss defines SkinorVersion {args.version}")
        readme = z.read(top + "README.md").decode("latin-1")
        c.ok(args.version in readme.splitlines()[0], "the read-me names the version")
        check_dll(c, z.read(top + "Skinor.dll"), args.version,
                  os.path.join(args.repo, "src", "Skinor.def"))
        tool = Pe(z.read(top + "tools/skinor-strips.exe"))
        c.ok(not tool.characteristics & 0x2000 and tool.symbol_count == 0 and
             all(n.lower() in SYSTEM_DLLS | {"ole32.dll"} for n in tool.imports()),
             f"the strip tool is a stripped PE32 program importing only system DLLs "
             f"({sorted(tool.imports())})")
        if args.iscc:
            with tempfile.TemporaryDirectory() as tmp:
                z.extractall(tmp)
                unpacked = os.path.join(tmp, top)
                compile_examples(c, args, unpacked, examples)
                compile_includes(c, args, unpacked)
                compile_demo(c, args, unpacked, readme)
    print(f"package: {c.count} checks")


def named_paths(text, doc, top_names):
    """The package paths a document names, relative to the package's top: the targets of its
    links and pictures (relative to the document's folder); every word that begins with a
    top-level name of the package or of the source tree (`docs/`, `tools\\skinor-strips.exe`,
    `tests/e2e`); the top-level files by name (`CHANGELOG.md`); and the project's own file
    names (`SkinorDemo.iss`), wherever they are in the package. Placeholders
    (`path\\to\\Skinor.dll`, `{tmp}\\bg.png`, `name@2x.png`) and the installers a compile
    makes (`SkinorDemoSetup.exe`) are no paths of the package."""
    folder = os.path.dirname(doc)
    found = set()
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if not re.match(r"[a-z]+:|#", target):
            found.add(os.path.normpath(os.path.join(folder, target.split("#")[0])))
    for word in re.split(r"[\s`\"'(),;=|]+", text):
        word = word.replace("\\", "/").rstrip(".:")
        if not word or re.search(r"[<>{}*?%@$]|path/to|^[A-Za-z]:/", word):
            continue
        first = word.split("/")[0]
        if "/" in word and first in top_names:
            found.add(word)
        elif re.fullmatch(r"(Skinor|skinor-)[\w-]*\.(iss|dll|exe|md)", word) and \
                not word.endswith("Setup.exe"):
            found.add(word)
        elif word in top_names and "." in word[1:]:
            found.add(word)
        elif word in top_names and word in ("docs", "examples", "tools"):
            found.add(word + "/")
    return found


def in_package(files, path):
    """Whether the package holds path: a file, a folder (`docs/`, `tests/e2e`), or a bare
    file name of the project anywhere in it."""
    if "/" not in path:
        return any(f.split("/")[-1] == path for f in files)
    return path in files or any(f.startswith(path.rstrip("/") + "/") for f in files)


def iscc(args, folder, words):
    """ISCC's exit code and output for `ISCC words...` run in folder. The output goes through
    a file: a pipe would stay open until the wineserver that inherited it exits."""
    log = os.path.join(folder, "..", "iscc.log")
    with open(log, "w") as f:
        rc = subprocess.run(["bash", args.wine_run, args.prefix, args.iscc] + words, cwd=folder,
                            stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.STDOUT).returncode
    return rc, open(log, errors="replace").read()


def installer(script_path):
    """Where a plain compile of the script puts its installer: Output\\<OutputBaseFilename>."""
    name = re.search(r"^OutputBaseFilename=(\S+)", open(script_path, errors="replace").read(), re.M)
    return os.path.join(os.path.dirname(script_path), "Output",
                        (name.group(1) if name else "mysetup") + ".exe")


def compile_examples(c, args, top, examples):
    """Every example, compiled in the package's examples folder with a plain command line."""
    for example in examples:
        name = os.path.basename(example)
        rc, out = iscc(args, os.path.join(top, "examples"), [name])
        made = installer(os.path.join(top, example))
        c.ok(rc == 0 and os.path.exists(made),
             f"`ISCC {name}` compiles {example} in the unpacked package"
             + ("" if rc == 0 else f": {out[-3000:]}"))


API_ONLY = r"""; The raw interface alone: the toolkit's names are free for the script's own.
#include "SkinorApi.iss"
[Setup]
AppName=Api Only
AppVersion=1
DefaultDirName={tmp}\api-only
OutputBaseFilename=ApiOnly
[Code]
function SkinorWizard: HWND;
var
  Colors: TCaptionColors;
begin
  Result := WizardForm.Handle;
  AttachSkinor(Result, True, clBlack);
  SetBGImage(Result, SkinorUtf8(ExpandConstant('{tmp}\bg.png')), 0, 0, 0, 0, smNatural, True,
    1.0, SkinorCursor(IDC_ARROW));
  SkinorStateColors(Colors, clWhite, clYellow, clSilver, clGray);
  SetImgText(Result, -1, 'x', 0, 0, 10, 10, saCenter, saCenter, 'Arial', 10, fsBoldBit, Colors,
    False);
end;

procedure InitializeWizard;
begin
  SkinorWizard;
end;

procedure DeinitializeSetup;
begin
  UninitSkinor;
end;
"""

TWICE = r"""; The include twice and its raw interface again: the later includes change nothing.
#include "Skinor.iss"
#include "Skinor.iss"
#include "SkinorApi.iss"
[Setup]
AppName=Twice
AppVersion=1
DefaultDirName={tmp}\twice
OutputBaseFilename=Twice
[Code]
procedure InitializeWizard;
var
  White: TCaptionColors;
  Wnd: HWND;
begin
  SkinorFillColors(White, clWhite, 255);
  Wnd := SkinorWizard(720, 420, clBlack, 'bg_ocean.png', 240, 80, 464, 262);
  SkinorWizardTitle(SkinorLabel(Wnd, '', 236, 8, 440, 30, saNear, 15, fsBoldBit, White), -2);
end;
[Files]
Source: "examples\pictures\bg_ocean.png"; Flags: dontcopy
"""


def compile_includes(c, args, top):
    """Scripts beside the include in the unpacked package: one that includes SkinorApi.iss
    alone (and may then name its own function SkinorWizard), one that includes it twice."""
    for name, text, what in (("api_only.iss", API_ONLY, "a script that includes SkinorApi.iss "
                              "alone compiles, the toolkit's names free"),
                             ("twice.iss", TWICE, "a script that includes Skinor.iss twice "
                              "and SkinorApi.iss again compiles")):
        path = os.path.join(top, name)
        with open(path, "w") as f:
            f.write(text)
        rc, out = iscc(args, top, [name])
        c.ok(rc == 0 and os.path.exists(installer(path)),
             what + ("" if rc == 0 else f": {out[-3000:]}"))


def compile_demo(c, args, top, readme):
    """The demo, compiled from the package with the read-me's command line."""
    line = next(l.strip() for l in readme.splitlines() if l.strip().startswith("ISCC "))
    words = line.split()[1:]
    examples = os.path.join(top, "examples")
    made = installer(os.path.join(examples, "SkinorDemo.iss"))
    if os.path.exists(made):
        os.remove(made)
    rc, out = iscc(args, examples, words)
    c.ok(rc == 0 and os.path.exists(made),
         f"`{line}` compiles the demo from the package" + ("" if rc == 0 else f": {out[-3000:]}"))
    # The include refuses a DLL of another version.
    with open(os.path.join(top, "Skinor.dll"), "r+b") as f:
        data = bytearray(f.read())
        at = data.index(struct.pack("<I", 0xFEEF04BD))
        data[at + 8:at + 12] = struct.pack("<I", (9 << 16) | 9)
        f.seek(0)
        f.write(data)
    os.remove(made)
    rc, out = iscc(args, examples, words)
    c.ok(rc != 0 and "another version" in out and not os.path.exists(made),
         "a Skinor.dll of another version stops the compile with the include's message")


def show(path):
    data = open(path, "rb").read()
    pe = Pe(data)
    file_version, product_version, file_type, strings = version_info(pe.resource(RT_VERSION))
    print(f"{path}: {len(data)} bytes, PE32 {'DLL' if pe.characteristics & 0x2000 else 'EXE'}")
    print("  FileVersion (fixed)    " + ".".join(map(str, file_version)))
    print("  ProductVersion (fixed) " + ".".join(map(str, product_version)))
    print(f"  FileType               {file_type}")
    for k, v in strings.items():
        print(f"  {k:<22} {v}")
    print("  imports                " + ", ".join(pe.imports()))
    print("  exports                " + ", ".join(
        f"{n} @{o}" for n, o in sorted(pe.exports().items(), key=lambda e: e[1])))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--zip")
    p.add_argument("--version")
    p.add_argument("--repo")
    p.add_argument("--iscc")
    p.add_argument("--wine-run")
    p.add_argument("--prefix")
    p.add_argument("--show")
    args = p.parse_args()
    try:
        if args.show:
            show(args.show)
        else:
            check_package(args)
    except (Failure, OSError, KeyError, StopIteration, zipfile.BadZipFile) as e:
        print(f"FAIL - {e!r}", flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
