#!/usr/bin/env python3
"""Checks the UI text keys against the code that uses them.

Fails when the code names a TextKey that does not exist, and when a key is used nowhere. The
text table itself and the tests do not count as uses.

Usage: check-text-keys.py [repository root]
"""
import pathlib
import re
import sys

ENUM_FILE = pathlib.Path("desktop/src/i18n.hpp")
TABLE_DIR = pathlib.Path("desktop/src/i18n")
TABLE_FILES = {ENUM_FILE, pathlib.Path("desktop/src/i18n.cpp")}
CODE_DIRS = [pathlib.Path(p) for p in ("desktop/src", "desktop/tests", "core/src", "core/tests")]
USE_DIRS = [pathlib.Path("desktop/src"), pathlib.Path("core/src")]
SUFFIXES = {".cpp", ".hpp", ".h", ".cc", ".inc"}

KEY_USE = re.compile(r"\bTextKey\s*::\s*([A-Za-z_]\w*)")
UNQUALIFIED = re.compile(r"\busing\s+enum\s+(?:\w+\s*::\s*)*TextKey\b")


def without_comments(source):
    """The source without its comments; string and character literals are kept."""
    out = []
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            end = source.find("\n", i)
            i = n if end < 0 else end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(" " + "\n" * source.count("\n", i, end))  # keeps line numbers
            i = end
        elif c == '"' or (c == "'" and not (out and out[-1][-1:].isalnum())):  # not 1'000
            start = i
            i += 1
            while i < n and source[i] != c and source[i] != "\n":
                i += 2 if source[i] == "\\" else 1
            i += 1
            out.append(source[start:i])
        else:
            out.append(c)
            i += 1
    return "".join(out)


def enum_keys(root):
    text = (root / ENUM_FILE).read_text(encoding="utf-8")
    body = re.search(r"enum class TextKey\b[^{]*\{(.*?)\};", text, re.S)
    if not body:
        sys.exit(f"{ENUM_FILE}: enum class TextKey not found")
    return re.findall(r"^\s*([A-Za-z_]\w*)\s*=\s*\d+\s*,", without_comments(body.group(1)), re.M)


def is_table_file(relative):
    return relative in TABLE_FILES or TABLE_DIR in relative.parents


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    keys = enum_keys(root)
    known = set(keys)
    errors = []
    used = set()

    for directory in CODE_DIRS:
        for path in sorted((root / directory).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root)
            if is_table_file(relative):
                continue
            source = without_comments(path.read_text(encoding="utf-8", errors="replace"))
            if UNQUALIFIED.search(source):
                errors.append(f"{relative}: write keys as TextKey::Name, not after "
                              "'using enum TextKey', so that this check can see them")
            counts_as_use = any(d in relative.parents for d in USE_DIRS)
            for match in KEY_USE.finditer(source):
                name = match.group(1)
                line = source.count("\n", 0, match.start()) + 1
                if name not in known:
                    errors.append(f"{relative}:{line}: TextKey::{name} does not exist")
                elif counts_as_use:
                    used.add(name)

    for name in keys:
        if name not in used:
            errors.append(f"TextKey::{name} is used nowhere; use it, or delete the key and its "
                          "texts")

    for error in errors:
        print(error)
    if errors:
        return 1
    print(f"{len(keys)} text keys, all used")
    return 0


if __name__ == "__main__":
    sys.exit(main())
