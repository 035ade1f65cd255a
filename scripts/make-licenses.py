#!/usr/bin/env python3
"""Writes desktop/assets/licenses.md, the notices the program shows in its Open-source licenses
window, from the installed Debian packages: each component's version comes from dpkg-query and
its notice from the package's copyright file, followed by the full texts of the licences those
notices only name.

Run it again after a package update, and add a row below when the build links a new library.
Usage: make-licenses.py [repository root]
"""
import pathlib
import subprocess
import sys

# (component, Debian package whose version and copyright file apply, licence, what it does here)
FONTS = [
    ("Fredoka SemiBold", None, "SIL Open Font License 1.1",
     "the program's typeface and the print sheets' text"),
    ("Dear ImGui's built-in fixed-width font", "libimgui-dev", "Expat (MIT), with Dear ImGui",
     "pasted tables and these notices"),
]
LIBRARIES = [
    ("Dear ImGui", "libimgui-dev", "Expat (MIT)", "the window's interface"),
    ("GLFW", "libglfw3", "zlib", "the window, keyboard and mouse"),
    ("libglvnd (OpenGL)", "libglvnd0", "MIT-style", "drawing the window"),
    ("libX11", "libx11-6", "MIT/X11", "the X window system"),
    ("GTK 3", "libgtk-3-0", "LGPL 2.1 or later", "file dialogs, messages and the clipboard"),
    ("GDK-PixBuf", "libgdk-pixbuf-2.0-0", "LGPL 2.1 or later", "clipboard pictures, with GTK"),
    ("GLib", "libglib2.0-0", "LGPL 2.1 or later", "used by GTK"),
    ("Pango", "libpango-1.0-0", "LGPL 2.1 or later", "used by GTK"),
    ("Cairo", "libcairo2", "LGPL 2.1 or MPL 1.1", "used by GTK"),
    ("ATK", "libatk1.0-0", "LGPL 2 or later", "used by GTK"),
    ("qrcodegen", "libqrcodegencpp1", "Expat (MIT)", "building the QR symbols"),
    # Built from Debian's source package by scripts/build-deps.sh.
    ("zxing-cpp", "source:zxing-cpp", "Apache 2.0", "reading QR codes"),
    ("ZBar", "libzbar0", "LGPL 2.1 or later", "reading several QR codes in one picture"),
    ("libpng", "libpng16-16", "libpng licence", "PNG pictures"),
    ("libjpeg-turbo", "libjpeg62-turbo", "IJG, BSD 3-clause and zlib", "JPEG pictures"),
    ("giflib", "libgif7", "MIT", "GIF pictures"),
    ("libwebp", "libwebp7", "BSD 3-clause", "WebP pictures"),
    ("zlib", "zlib1g", "zlib", "compression in PNG, PDF and ZIP files"),
    ("stb (stb_image, stb_truetype)", "libstb0", "MIT or public domain",
     "BMP pictures and print text"),
    ("HarfBuzz", "libharfbuzz0b", "MIT (Old MIT)", "kerning of print text"),
    ("nlohmann/json", "nlohmann-json3-dev", "MIT", "the saved codes file"),
]
# Licences the notices above name without including their text.
FULL_TEXTS = [
    ("GNU Lesser General Public License 2.1", "/usr/share/common-licenses/LGPL-2.1"),
    ("Apache License 2.0", "/usr/share/common-licenses/Apache-2.0"),
]


# Source packages that scripts/build-deps.sh builds: version from its stamp, notice from the
# unpacked source's debian/copyright.
DEPS = pathlib.Path(__file__).resolve().parent.parent / "build-deps"


def version(package):
    if package.startswith("source:"):
        name = package.removeprefix("source:")
        for line in (DEPS / "stamp").read_text().splitlines():
            if line.startswith(name + " "):
                return line.split(" ", 1)[1] + " (built from the source package)"
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                          capture_output=True, text=True).stdout.strip()


def code_block(text):
    lines = [line.rstrip() for line in text.replace("\r\n", "\n").split("\n")]
    # A fence inside the text would end the block early.
    lines = [line.replace("```", "'''") for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return "```\n" + "\n".join(lines) + "\n```\n"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    out = ["# Open-source licenses", "",
           "Quillfen is built with the fonts and open-source libraries below. Each one keeps "
           "its own licence; the notices and licence texts follow the lists.", "",
           "## Fonts", "", "| Font | Version | Licence | Used for |", "|---|---|---|---|"]
    for name, package, licence, use in FONTS:
        shown = f"{package} {version(package)}" if package else "Fredoka 600 (2016)"
        out.append(f"| {name} | {shown} | {licence} | {use} |")
    out += ["", "## Libraries", "",
            "| Library | Debian package and version | Licence | Used for |", "|---|---|---|---|"]
    for name, package, licence, use in LIBRARIES:
        out.append(f"| {name} | {package.removeprefix('source:')} {version(package)} | {licence} | {use} |")
    out += ["", "## Notices", ""]
    out += ["### Fredoka", "", code_block((root / "core/assets/fonts/OFL.txt").read_text())]
    seen = set()
    for name, package, _, _ in LIBRARIES:
        if package in seen:
            continue
        seen.add(package)
        copyright_file = (DEPS / "src/debian/copyright" if package.startswith("source:")
                          else pathlib.Path("/usr/share/doc") / package / "copyright")
        out += [f"### {name}", "", code_block(copyright_file.read_text(errors="replace"))]
    out += ["## Licence texts", ""]
    for name, path in FULL_TEXTS:
        out += [f"### {name}", "", code_block(pathlib.Path(path).read_text())]
    (root / "desktop/assets/licenses.md").write_text("\n".join(out).rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
