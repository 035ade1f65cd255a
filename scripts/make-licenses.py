#!/usr/bin/env python3
"""Writes the notices the program shows in its Open-source licenses window, for one build:
desktop/assets/licenses.md for the Linux program, desktop/assets/licenses-windows.md for the
Windows one. Each component's version and notice come from the Debian package it is built
from (dpkg-query and the package's copyright file, or the source package that
scripts/build-deps.sh or scripts/build-windows.sh built), followed by the full texts of the
licences those notices only name.

A build lists exactly what it contains: a component whose library the build links is listed,
one it does not link is left out. With --check the script writes nothing and fails when the
built program links a library that no component stands for, or when a component listed for it
is not linked.

Run it again after a package update, and add a row below when a build links a new library.
Usage: make-licenses.py [--windows] [--check] [repository root]
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

FONTS = [
    # (font, licence, use, Linux package, Windows package)
    ("Fredoka SemiBold", "SIL Open Font License 1.1",
     "the program's typeface and the print sheets' text", None, None),
    ("Dear ImGui's built-in fixed-width font", "Expat (MIT), with Dear ImGui",
     "pasted tables and these notices", "deps:imgui", "windows:imgui"),
]

# (component, licence, what it does here, Linux, Windows). Linux and Windows are (package,
# library) or None when that build does not contain the component. The package is a Debian
# binary package, "deps:NAME" for a source package that scripts/build-deps.sh builds, or
# "windows:NAME" for one that scripts/build-windows.sh builds. The library is how the linked
# program shows the component: a shared library's name on Linux as ldd lists it, an archive
# in the Windows program's link command, or a tuple of such names for a component of several
# libraries; None for what every such program holds (headers,
# static parts, the compiler's runtime).
LIBRARIES = [
    ("Dear ImGui", "Expat (MIT)", "the window's interface",
     ("deps:imgui", None), ("windows:imgui", "libimgui.a")),
    ("GLFW", "zlib", "the window, keyboard and mouse",
     ("libglfw3", "libglfw.so"), ("windows:glfw3", "libglfw3.a")),
    ("libglvnd (OpenGL)", "MIT-style", "drawing the window", ("libglvnd0", "libOpenGL.so"), None),
    ("libX11", "MIT/X11", "the X window system", ("libx11-6", "libX11.so"), None),
    ("GTK 3", "LGPL 2.1 or later", "file dialogs, messages and the clipboard",
     ("libgtk-3-0", ("libgtk-3.so", "libgdk-3.so")), None),
    ("GDK-PixBuf", "LGPL 2.1 or later", "clipboard pictures, with GTK",
     ("libgdk-pixbuf-2.0-0", "libgdk_pixbuf-2.0.so"), None),
    ("GLib", "LGPL 2.1 or later", "used by GTK", ("libglib2.0-0", ("libglib-2.0.so", "libgobject-2.0.so", "libgio-2.0.so", "libgmodule-2.0.so")), None),
    ("Pango", "LGPL 2.1 or later", "used by GTK", ("libpango-1.0-0", "libpango-1.0.so"), None),
    ("Cairo", "LGPL 2.1 or MPL 1.1", "used by GTK", ("libcairo2", "libcairo.so"), None),
    ("ATK", "LGPL 2 or later", "used by GTK", ("libatk1.0-0", "libatk-1.0.so"), None),
    ("Fontconfig", "MIT-style", "finding system fonts for letters Fredoka lacks",
     ("libfontconfig1", "libfontconfig.so"), None),
    ("FreeType", "FreeType licence (BSD-style) or GPL 2", "used by Fontconfig",
     ("libfreetype6", "libfreetype.so"), None),
    ("qrcodegen", "Expat (MIT)", "building the QR symbols",
     ("libqrcodegencpp1", "libqrcodegencpp.so"), ("windows:qr-code-generator", "libqrcodegencpp.a")),
    ("zxing-cpp", "Apache 2.0", "reading QR codes",
     ("deps:zxing-cpp", None), ("windows:zxing-cpp", "libZXing.a")),
    # On Windows ZBar's character conversion is the program's own small iconv
    # (scripts/windows/iconv), not GNU libiconv.
    ("ZBar", "LGPL 2.1 or later", "reading several QR codes in one picture",
     ("libzbar0", "libzbar.so"), ("windows:zbar", "libzbar.a")),
    ("libpng", "libpng licence", "PNG pictures",
     ("libpng16-16", "libpng16.so"), ("windows:libpng1.6", "libpng.a")),
    ("libjpeg-turbo", "IJG, BSD 3-clause and zlib", "JPEG pictures",
     ("libjpeg62-turbo", "libjpeg.so"), ("windows:libjpeg-turbo", "libjpeg.a")),
    ("giflib", "MIT", "GIF pictures", ("libgif7", "libgif.so"), ("windows:giflib", "libgif.a")),
    ("libwebp", "BSD 3-clause", "WebP pictures",
     ("libwebp7", ("libwebp.so", "libwebpdemux.so")),
     ("windows:libwebp", ("libwebp.a", "libwebpdemux.a"))),
    ("zlib", "zlib", "compression in PNG, PDF and ZIP files",
     ("zlib1g", "libz.so"), ("libz-mingw-w64-dev", "libz.a")),
    ("stb (stb_image, stb_truetype)", "MIT or public domain", "BMP pictures and print text",
     # Compiled into the program's own files from the headers, on both systems.
     ("libstb-dev", None), ("windows:libstb", None)),
    ("HarfBuzz", "MIT (Old MIT)", "kerning of print text",
     ("libharfbuzz0b", "libharfbuzz.so"), ("windows:harfbuzz", "libharfbuzz.a")),
    ("nlohmann/json", "MIT", "the saved codes file",
     ("nlohmann-json3-dev", None), ("windows:nlohmann-json3", None)),
    ("libidn2", "LGPL 3 or later, or GPL 2 or later", "international domain names of links",
     ("libidn2-0", "libidn2.so"), ("windows:libidn2", "libidn2.a")),
    ("libunistring", "LGPL 3 or later, or GPL 2 or later", "Unicode text handling, with libidn2",
     ("libunistring2", "libunistring.so"),
     # The Windows build compiles the copy that comes inside libidn2's source package.
     ("windows:libidn2", "libidn2.a")),
    ("libstdc++ and the GCC runtime", "GPL 3 with the GCC Runtime Library Exception 3.1",
     "the C++ standard library",
     ("libstdc++6", "libstdc++.so"), ("g++-mingw-w64-x86-64-posix", None)),
    ("MinGW-w64 runtime and winpthreads", "Zope Public License 2.1, MIT and public domain",
     "the C runtime start-up and threads", None, ("mingw-w64-x86-64-dev", None)),
]

# Libraries of the system itself, which a build links without carrying them.
SYSTEM = {
    "linux": re.compile(r"^(linux-vdso|ld-linux.*|libc|libm|libgcc_s|libdl|libpthread|librt)\.so"),
    "windows": re.compile(r"^lib(opengl32|imm32|gdi32|kernel32|user32|winspool|shell32|ole32|"
                          r"oleaut32|uuid|comdlg32|advapi32|ws2_32|winmm|dwmapi|shcore)\.a$"),
}
# The program's own code in the Windows link command: its modules and the iconv for ZBar.
OWN = re.compile(r"^lib(core_|desktop_).*\.a$|^libiconv\.a$")

# Licences the notices above name without including their text.
FULL_TEXTS = [
    ("GNU Lesser General Public License 2.1", "/usr/share/common-licenses/LGPL-2.1"),
    ("GNU Lesser General Public License 3", "/usr/share/common-licenses/LGPL-3"),
    ("GNU General Public License 3", "/usr/share/common-licenses/GPL-3"),
    ("Apache License 2.0", "/usr/share/common-licenses/Apache-2.0"),
]


def source_dirs(package):
    kind, name = package.split(":", 1)
    if kind == "deps":
        # Dear ImGui has a folder of its own beside zxing-cpp's.
        if name == "imgui":
            return ROOT / "build-deps/imgui", ROOT / "build-deps/imgui/src"
        return ROOT / "build-deps", ROOT / "build-deps/src"
    return ROOT / "build-windows/deps", ROOT / "build-windows/deps/src" / name


def version(package):
    """The package's version, or None when it is not there to build with."""
    if ":" in package:
        stamp_dir, _ = source_dirs(package)
        name = package.split(":", 1)[1]
        stamp = stamp_dir / "stamp"
        if stamp.exists():
            for line in stamp.read_text().splitlines():
                if line.startswith(name + " "):
                    return line.split(" ", 1)[1] + " (built from the source package)"
        return None
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 and result.stdout.strip() else None


SAME_SOURCE = {"windows:qr-code-generator": "libqrcodegencpp1"}

# GCC's copyright file covers the whole compiler collection; of it the program holds only the
# runtime libraries, whose terms are the GCC Runtime Library Exception.
EXCERPTS = {
    "libstdc++6": ("GCC RUNTIME LIBRARY EXCEPTION", "requirements of the license of GCC."),
    "g++-mingw-w64-x86-64-posix": ("GCC RUNTIME LIBRARY EXCEPTION",
                                   "requirements of the license of GCC."),
}
GCC_NOTICE = ("libstdc++ and libgcc: Copyright (C) Free Software Foundation, Inc.\n"
              "They are free software under the GNU General Public License version 3 or later,\n"
              "with the GCC Runtime Library Exception version 3.1:\n\n")


def copyright_text(package):
    if package in EXCERPTS:
        text = (pathlib.Path("/usr/share/doc") / package / "copyright").read_text(errors="replace")
        first, last = EXCERPTS[package]
        start = text.index(first)
        return GCC_NOTICE + text[start:text.index(last, start) + len(last)]
    if ":" in package:
        source = source_dirs(package)[1]
        if (source / "debian/copyright").exists():
            return (source / "debian/copyright").read_text(errors="replace")
        # qr-code-generator's Debian part cannot be downloaded, only its original source: the
        # same source package's copyright file comes with the Linux build's binary package.
        package = SAME_SOURCE[package]
    return (pathlib.Path("/usr/share/doc") / package / "copyright").read_text(errors="replace")


def linked_libraries(build):
    """The libraries the built program links: shared libraries by ldd on Linux, the archives of
    the link command on Windows (with the GCC runtime the -static link always adds)."""
    if build == "linux":
        program = ROOT / "build/quillfen"
        out = subprocess.run(["ldd", str(program)], check=True, capture_output=True,
                             text=True).stdout
        return {line.split()[0] for line in out.splitlines() if line.strip()}
    ninja_file = ROOT / "build-windows/build.ninja"
    if not ninja_file.exists():
        print("no Windows build in build-windows/: nothing to check", file=sys.stderr)
        sys.exit(77)
    ninja = ninja_file.read_text()
    match = re.search(r"^build quillfen\.exe:.*?\n((?:  .*\n)+)", ninja, re.M)
    if not match:
        sys.exit("no quillfen.exe in build-windows/build.ninja: run scripts/build-windows.sh")
    libraries = re.search(r"LINK_LIBRARIES = (.*)", match.group(1)).group(1).split()
    names = set()
    for entry in libraries:
        if entry.startswith("-l"):
            names.add("lib" + entry[2:] + ".a")
        else:
            names.add(pathlib.Path(entry).name)
    return names


def shows(linked, library):
    """Whether the linked names hold the library (a name, or a tuple of the names of its parts)."""
    if isinstance(library, tuple):
        return any(shows(linked, part) for part in library)
    return any(name == library or name.startswith(library + ".") for name in linked)


def contained(build, linked):
    """The components of the build, as (name, licence, use, package)."""
    column = 3 if build == "linux" else 4
    components = []
    for entry in LIBRARIES:
        part = entry[column]
        if part is None:
            continue
        package, library = part
        if library is not None and not shows(linked, library):
            continue
        if library is None and version(package) is None:
            continue  # a source package this machine has not built
        components.append((entry[0], entry[1], entry[2], package))
    return components


def check(build, linked):
    known = [entry[3 if build == "linux" else 4] for entry in LIBRARIES]
    problems = []
    for name in sorted(linked):
        if SYSTEM[build].match(name) or (build == "windows" and OWN.match(name)):
            continue
        if not any(part and part[1] and shows({name}, part[1]) for part in known):
            problems.append(f"{name} is linked but no component stands for it")
    if build == "linux":
        # Direct and indirect libraries of GTK need no row of their own; only those the program
        # itself names (readelf's NEEDED) must have one.
        needed = subprocess.run(["readelf", "-d", str(ROOT / "build/quillfen")], check=True,
                                capture_output=True, text=True).stdout
        direct = set(re.findall(r"\(NEEDED\)\s+Shared library: \[(.*?)\]", needed))
        problems = [p for p in problems if p.split()[0] in direct]
    for name, _, _, package in contained(build, linked):
        if version(package) is None:
            problems.append(f"{name}: package {package} not found")
    # The document's rows, by component name (versions may move on with package updates).
    document = (ROOT / document_name(build)).read_text()
    table = document.split("## Libraries", 1)[-1].split("## Notices", 1)[0]
    listed = [row.split("|")[1].strip() for row in table.splitlines()
              if row.startswith("| ") and not row.startswith("| Library ")]
    wanted = [name for name, _, _, _ in contained(build, linked)]
    if listed != wanted:
        problems.append(f"{document_name(build)} lists {listed}, the build contains {wanted}: "
                        f"run scripts/make-licenses.py{' --windows' if build == 'windows' else ''}")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


def document_name(build):
    return "desktop/assets/licenses.md" if build == "linux" else "desktop/assets/licenses-windows.md"


def code_block(text):
    lines = [line.rstrip() for line in text.replace("\r\n", "\n").split("\n")]
    # A fence inside the text would end the block early.
    lines = [line.replace("```", "'''") for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return "```\n" + "\n".join(lines) + "\n```\n"


def render(build, linked):
    system = "Windows" if build == "windows" else "Linux"
    out = ["# Open-source licenses", "",
           f"Quillfen for {system} is built with the fonts and open-source libraries below. Each "
           "one keeps its own licence; the notices and licence texts follow the lists.", "",
           "## Fonts", "", "| Font | Version | Licence | Used for |", "|---|---|---|---|"]
    for name, licence, use, linux, windows in FONTS:
        package = linux if build == "linux" else windows
        shown = (f"{package.split(':')[-1]} {version(package)}" if package
                 else "Fredoka 600 (2016)")
        out.append(f"| {name} | {shown} | {licence} | {use} |")
    out += ["", "## Libraries", "",
            "| Library | Debian package and version | Licence | Used for |", "|---|---|---|---|"]
    components = contained(build, linked)
    for name, licence, use, package in components:
        out.append(f"| {name} | {package.split(':')[-1]} {version(package)} | {licence} | {use} |")
    out += ["", "## Notices", ""]
    out += ["### Fredoka", "", code_block((ROOT / "core/assets/fonts/OFL.txt").read_text())]
    seen = set()
    for name, _, _, package in components:
        if package in seen:
            continue
        seen.add(package)
        out += [f"### {name}", "", code_block(copyright_text(package))]
    out += ["## Licence texts", ""]
    for name, path in FULL_TEXTS:
        out += [f"### {name}", "", code_block(pathlib.Path(path).read_text())]
    return "\n".join(out).rstrip("\n") + "\n"


def main():
    global ROOT
    args = sys.argv[1:]
    build = "windows" if "--windows" in args else "linux"
    checking = "--check" in args
    rest = [a for a in args if not a.startswith("--")]
    if rest:
        ROOT = pathlib.Path(rest[0]).resolve()
    linked = linked_libraries(build)
    if checking:
        sys.exit(check(build, linked))
    (ROOT / document_name(build)).write_text(render(build, linked))


if __name__ == "__main__":
    main()
