"""Runs the settings generator as the build does, on a small schema."""

import copy
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

GENERATOR = Path(__file__).resolve().parents[3] / "cmake/generate_settings.py"
SCHEMA = {
    "backend": {
        "host": {"type": "host", "doc": "The host.", "loopback": "127.0.0.1"},
        "mirrors": {"type": "urls", "doc": "The mirrors.", "loopback": ["https://a.test/", "https://localhost:8443/"]},
        "retries": {"type": "int", "doc": "The retries."},
        "verbose": {"type": "bool", "doc": "Whether to say more."},
    }
}
SETTINGS = {
    "backend": {"host": "api.example.org", "mirrors": ["https://m.example.org/"], "retries": 3, "verbose": False}
}
DROP = object()


def changed(document, path, value):
    """A copy of `document` with the entry at the dotted `path` set to `value`, or dropped."""
    document = copy.deepcopy(document)
    *parents, last = path.split(".")
    place = document
    for key in parents:
        place = place[key]
    if value is DROP:
        del place[last]
    else:
        place[last] = value
    return document


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)

    def run_with(self, schema, settings):
        (self.folder / "schema.json").write_text(json.dumps(schema))
        (self.folder / "settings.json").write_text(settings if isinstance(settings, str) else json.dumps(settings))
        files = (self.folder / "schema.json", self.folder / "settings.json", self.folder / "out")
        return subprocess.run([sys.executable, GENERATOR, *files], capture_output=True, text=True, check=False)

    def test_a_faulty_setting_stops_it_naming_the_setting(self):
        cases = [
            (SCHEMA, changed(SETTINGS, "backend.retries", DROP), "backend.retries is missing"),
            (SCHEMA, changed(SETTINGS, "backend.retries", "3"), "backend.retries must be of type int"),
            (SCHEMA, changed(SETTINGS, "backend.retries", True), "backend.retries must be of type int"),
            (SCHEMA, changed(SETTINGS, "backend.retries", 2**31), "backend.retries must be of type int"),
            (SCHEMA, changed(SETTINGS, "backend.verbose", 0), "backend.verbose must be of type bool"),
            (SCHEMA, changed(SETTINGS, "backend.host", "api.example.org/x"), "backend.host must be of type host"),
            (SCHEMA, changed(SETTINGS, "backend.mirrors", "https://m.example.org/"),
             "backend.mirrors must be of type urls"),
            (SCHEMA, changed(SETTINGS, "backend.other", 1), "backend.other is not a setting"),
            (SCHEMA, changed(SETTINGS, "other", {"host": "x.example.org"}), "other.host is not a setting"),
            (changed(SCHEMA, "backend.host.loopback", DROP), SETTINGS,
             "backend.host needs a loopback value in the schema"),
            (changed(SCHEMA, "backend.host.loopback", "10.0.0.1"), SETTINGS,
             "backend.host needs a loopback value in the schema"),
            (changed(SCHEMA, "backend.mirrors.loopback", ["https://a.test/", "https://example.org/"]), SETTINGS,
             "backend.mirrors needs a loopback value in the schema"),
            (SCHEMA, '{"backend": ', "error: Expecting value"),
        ]
        for schema, settings, message in cases:
            with self.subTest(message):
                result = self.run_with(schema, settings)
                self.assertEqual(result.returncode, 1)
                self.assertIn("settings.json: ", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse((self.folder / "out").exists())

    def test_the_product_gets_the_settings_and_tests_the_loopback_values(self):
        self.assertEqual(self.run_with(SCHEMA, SETTINGS).returncode, 0)
        compiled = (self.folder / "out/compiled_settings.cpp").read_text()
        loopback = (self.folder / "out/loopback_settings.cpp").read_text()
        self.assertIn('settings.backend.host = QStringLiteral("api.example.org");', compiled)
        self.assertIn('settings.backend.host = QStringLiteral("127.0.0.1");', loopback)
        self.assertIn('QStringList{QStringLiteral("https://a.test/"), ', loopback)
        self.assertIn("settings.backend.retries = 3;", loopback)
        self.assertIn("settings.backend.verbose = false;", compiled)
        self.assertNotIn("example.org", loopback)


if __name__ == "__main__":
    unittest.main()
