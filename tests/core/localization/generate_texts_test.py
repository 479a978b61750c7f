"""Runs the text generator as the build does, on a small set of texts."""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

GENERATOR = Path(__file__).resolve().parents[3] / "scripts/generate_texts.py"
SCHEMA = {
    "a.title": {"kind": "plain", "typed": True},
    "a.count": {"kind": "arguments", "typed": True, "arguments": [{"name": "n", "type": "integer"}]},
    "a.terms": {"kind": "rich", "typed": False, "links": [{"name": "tos"}]},
    "a.help": {"kind": "plain", "typed": True, "settings": ["supportEmail"]},
}
TEXTS = {"a.title": "Title", "a.count": "{n} left", "a.terms": "See {tos:the terms}", "a.help": "Ask {supportEmail}"}


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        (self.folder / "schema.json").write_text(json.dumps(SCHEMA))
        (self.folder / "en.json").write_text(json.dumps(TEXTS))
        (self.folder / "settings.json").write_text(json.dumps({"support": {"email": "help@example.org"}}))

    def run_with(self, russian, *mode):
        (self.folder / "ru.json").write_text(russian if isinstance(russian, str) else json.dumps(russian))
        mode = mode or ("--out", self.folder / "out", "--settings", self.folder / "settings.json")
        files = (self.folder / "en.json", self.folder / "ru.json")
        return subprocess.run([sys.executable, GENERATOR, "--schema", self.folder / "schema.json", *mode, *files],
                              capture_output=True, text=True, check=False)

    def test_a_faulty_file_stops_it_naming_file_and_key(self):
        cases = [
            ({"a.title": "Title", "a.terms": "{tos:x}"}, "a.count: missing key"),
            (TEXTS | {"a.other": "x"}, "a.other: unknown key"),
            (TEXTS | {"a.title": 7}, "a.title: not a text"),
            (TEXTS | {"a.title": "{n}"}, "a.title: wrong placeholders"),
            (TEXTS | {"a.count": "{m} left"}, "a.count: wrong placeholders"),
            (TEXTS | {"a.terms": "See {tos}"}, "a.terms: wrong placeholders"),
            (TEXTS | {"a.count": "{n} left}"}, "a.count: stray character"),
            (TEXTS | {"a.terms": "{tos:a\x1fb}"}, "a.terms: stray character"),
            ('{"a.title": "x", "a.title": "y"}', "a.title: duplicate key"),
            ('{"a.title": "x",}', "invalid JSON"),
        ]
        for russian, message in cases:
            with self.subTest(message):
                result = self.run_with(russian)
                self.assertEqual(result.returncode, 1)
                self.assertIn("ru.json: " + message, result.stderr)
                self.assertFalse((self.folder / "out").exists())

    def test_check_judges_the_given_files(self):
        self.assertEqual(self.run_with(TEXTS, "--check").returncode, 0)
        self.assertEqual(self.run_with({}, "--check").returncode, 1)

    def test_the_support_address_comes_from_the_build_settings(self):
        self.run_with(TEXTS)
        self.assertIn("Ask help@example.org", (self.folder / "out/text_tables.g.cpp").read_text())

    def test_editing_a_text_leaves_the_header_untouched(self):
        header, tables = self.folder / "out/text_tree.g.h", self.folder / "out/text_tables.g.cpp"
        self.run_with(TEXTS)
        os.utime(header, (0, 0))
        self.run_with(TEXTS | {"a.title": "Edited"})
        self.assertEqual(header.stat().st_mtime, 0)
        self.assertIn("Edited", tables.read_text())


if __name__ == "__main__":
    unittest.main()
