"""Turns the build settings into C++: the struct, the values of the product, and loopback values for tests.

Usage: generate_settings.py SCHEMA SETTINGS OUTPUT_FOLDER
"""

import ipaddress
import json
import re
import sys
from pathlib import Path
from urllib.parse import urlsplit

SCALARS = {"text": "QString", "host": "QString", "url": "QString", "int": "int", "bool": "bool"}
LISTS = {"texts": "text", "hosts": "host", "urls": "url"}
NETWORK = {"host", "url", "hosts", "urls"}


def host_of(kind, text):
    try:
        return urlsplit(text if kind == "url" else "//" + text).hostname
    except ValueError:
        return None


def fits(kind, value):
    if kind in LISTS:
        return isinstance(value, list) and all(fits(LISTS[kind], item) for item in value)
    if kind in ("int", "bool"):
        return type(value).__name__ == kind and abs(value) < 2**31
    if not isinstance(value, str):
        return False
    if kind == "host":
        return bool(host_of(kind, value)) and not re.search(r"[\s/@]", value)
    return kind == "text" or bool(host_of(kind, value))


def stays_local(kind, value):
    if kind in LISTS:
        return all(stays_local(LISTS[kind], item) for item in value)
    host = host_of(kind, value)
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return host == "localhost" or host.endswith((".localhost", ".test"))


def literal(value):
    if isinstance(value, list):
        return "{" + ", ".join(map(literal, value)) + "}"
    text = json.dumps(value, ensure_ascii=False)
    return f"QStringLiteral({text})" if isinstance(value, str) else text


def faults_in(schema, settings):
    for group, values in settings.items():
        for name in values:
            if name not in schema.get(group, {}):
                yield f"{group}.{name} is not a setting"
    for group, entries in schema.items():
        for name, entry in entries.items():
            kind = entry["type"]
            if name not in settings.get(group, {}):
                yield f"{group}.{name} is missing"
            elif not fits(kind, settings[group][name]):
                yield f"{group}.{name} must be of type {kind}"
            loopback = entry.get("loopback")
            if kind in NETWORK and not (fits(kind, loopback) and stays_local(kind, loopback)):
                yield f"{group}.{name} needs a loopback value in the schema"


def header(schema):
    lines = ["#pragma once", "", "#include <QString>", "#include <QStringList>", "", "namespace zz {", "",
             "struct BuildSettings {"]
    for group, entries in schema.items():
        lines.append(f"    struct {group[0].upper()}{group[1:]} {{")
        for name, entry in entries.items():
            lines += [f"        /// {entry['doc']}", f"        {SCALARS.get(entry['type'], 'QStringList')} {name}{{}};"]
        lines.append(f"    }} {group};")
    return lines + ["};", "", "} // namespace zz"]


def source(function, schema, value_of):
    lines = ['#include "core/settings/build_settings.h"', "", "namespace zz {", "", f"BuildSettings {function}() {{",
             "    BuildSettings settings;"]
    for group, entries in schema.items():
        for name, entry in entries.items():
            value = value_of(group, name, entry)
            prefix = "QStringList" if isinstance(value, list) else ""
            lines.append(f"    settings.{group}.{name} = {prefix}{literal(value)};")
    return lines + ["    return settings;", "}", "", "} // namespace zz"]


def write(path, lines):
    """Leaves an unchanged file alone, so that a changed value does not recompile the struct's users."""
    text = "\n".join(["// Generated from config/. Do not edit.", *lines, ""])
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def main(schema_path, settings_path, output):
    schema = json.loads(schema_path.read_text(encoding="utf-8"))
    try:
        settings = json.loads(settings_path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        return f"{settings_path}: error: {error}"
    if faults := [f"{settings_path}: error: {fault}" for fault in faults_in(schema, settings)]:
        return "\n".join(faults)
    write(output / "build_settings.h", header(schema))
    write(output / "compiled_settings.cpp",
          source("compiledSettings", schema, lambda group, name, _: settings[group][name]))
    write(output / "loopback_settings.cpp",
          source("loopbackSettings", schema, lambda group, name, entry: entry.get("loopback", settings[group][name])))
    return None


if __name__ == "__main__":
    sys.exit(main(*map(Path, sys.argv[1:])))
