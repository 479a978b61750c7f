"""Fails the build at an include that points up the layers, or into another feature's views or data."""

import re
import sys
from pathlib import Path

LAYERS = {"base": 0, "platform": 1, "async": 2, "net": 3, "backend_sdk": 4, "helpdesk_sdk": 4,
          "core": 5, "singbox": 6, "features": 7, "app": 8}
KIT = ("core/theme/", "core/widget/", "core/notification/", "core/router/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def complaint(source, included):
    own, other = source.split("/"), included.split("/")
    if other[0] in ("sandbox", "support", "tests", "bench", ".."):
        return "the product includes only from the root of src/"
    if other[0] not in LAYERS:
        return None
    if own[0] != other[0] and LAYERS[other[0]] >= LAYERS[own[0]]:
        return f"{own[0]} may not depend on {other[0]}"
    if own[0] == other[0] == "features" and own[1] != other[1] and other[2] in ("view", "data"):
        return "a feature uses another through its providers and models"
    draws = own[0] == "app" or "view" in own or source.startswith(KIT)
    if not draws and (included.startswith(KIT) or "view" in other):
        return "only views, the UI kit and app may use widgets"
    return None


def main(root):
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix in (".h", ".cpp"):
            for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if why := complaint(path.relative_to(root).as_posix(), included):
                    faults.append(f'{path}: error: includes "{included}": {why}')
    return "\n".join(faults) or None


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
