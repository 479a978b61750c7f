"""Writes the enumeration `Icon` from the list of glyphs that comes with the icon font."""

import re
import sys
from pathlib import Path

KEYWORDS = {"class", "delete", "emit", "explicit", "public", "try"}


def member(name):
    first, *rest = name.split("_")
    camel = first + "".join(part.capitalize() for part in rest)
    return f"n{camel}" if camel[0].isdigit() else f"{camel}_" if camel in KEYWORDS else camel


def main(glyph_list, header):
    glyphs = {member(name): code for name, code in re.findall(r'"(\w+)": (\w+)', glyph_list.read_text())}
    members = "".join(f"    {name} = 0x{code},\n" for name, code in glyphs.items())
    header.parent.mkdir(parents=True, exist_ok=True)
    header.write_text(f"#pragma once\n\nnamespace zz::ui {{\n\nenum class Icon : char32_t {{\n    none = 0,\n{members}}};\n\n}}\n")


if __name__ == "__main__":
    main(*map(Path, sys.argv[1:]))
