"""Runs the text generator as the build does, on a small set of texts, and checks the real ones."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
GENERATOR = ROOT / "scripts/generate_texts.py"
sys.path.insert(0, str(GENERATOR.parent))
from generate_texts import LOCALES  # noqa: E402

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
        self.write("schema.json", SCHEMA)
        (self.folder / "config").mkdir()
        self.write("config/settings.json", {"support": {"email": "help@example.org"}})
        for code in LOCALES:
            self.write(f"{code}.json", TEXTS)

    def write(self, name, content):
        (self.folder / name).write_text(content if isinstance(content, str) else json.dumps(content))

    def run_with(self, russian, *mode):
        self.write("ru.json", russian)
        mode = mode or ("--out", self.folder / "out", "--settings", self.folder / "config/settings.json")
        files = sorted(self.folder.glob("*.json"))
        return subprocess.run([sys.executable, GENERATOR, "--schema", self.folder / "schema.json", *mode, *files],
                              capture_output=True, text=True, check=False)

    def assertStops(self, result, message):
        self.assertEqual(result.returncode, 1)
        self.assertIn(message, result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        self.assertFalse((self.folder / "out").exists())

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
                self.assertStops(self.run_with(russian), "ru.json: " + message)

    def test_the_english_file_is_judged_like_any_other(self):
        self.write("en.json", TEXTS | {"a.help": "Ask us"})
        self.assertStops(self.run_with(TEXTS), "en.json: a.help: wrong placeholders")

    def test_every_locale_needs_its_file_and_every_file_a_locale(self):
        for name, message in [("de.json", "de.json is missing"), ("en.json", "en.json is missing")]:
            with self.subTest(name):
                (self.folder / name).unlink()
                self.assertStops(self.run_with(TEXTS), str(self.folder / message))
                self.write(name, TEXTS)
        for name in ["xx.json", "pt_BR.json", "pt-BR.json"]:
            with self.subTest(name):
                self.write(name, TEXTS)
                self.assertStops(self.run_with(TEXTS), f"{self.folder / name}: unknown locale")
                (self.folder / name).unlink()

    def test_a_faulty_schema_stops_it_naming_file_and_key(self):
        count, terms = SCHEMA["a.count"], SCHEMA["a.terms"]
        cases = [
            ({"kind": "plan", "typed": True}, "kind is not one of"),
            ({"kind": "plain"}, "typed is not true or false"),
            ({"kind": "plain", "typed": True, "arguments": count["arguments"]},
             "a text of kind plain has no arguments"),
            ({"kind": "arguments", "typed": True}, "a text of kind arguments needs arguments"),
            (count | {"arguments": [{"name": "n", "type": "real"}]}, "arguments: n: type is not one of"),
            (count | {"arguments": [{"type": "integer"}]}, "arguments: an entry without a name"),
            (count | {"arguments": [{"name": f"n{i}", "type": "integer"} for i in range(10)]},
             "10 arguments and links: a text holds at most 9"),
            (terms | {"typed": True}, "a rich text is reached only by key"),
            (terms | {"links": [{"name": "tos", "textOf": "a.nothing"}]}, "links: tos: textOf names no plain text"),
            ({"kind": "linked", "typed": True, "embeds": ["a.count"]}, "embeds: unknown name a.count"),
            ({"kind": "plain", "typed": True, "settings": ["supportPhone"]}, "settings: unknown name supportPhone"),
            ({"kind": "plain", "typed": True, "hint": "x"}, "unknown field hint"),
            ("plain", "not a JSON object"),
        ]
        for entry, message in cases:
            with self.subTest(message):
                self.write("schema.json", SCHEMA | {"a.title": entry})
                self.assertStops(self.run_with(TEXTS), "schema.json: a.title: " + message)
        self.write("schema.json", SCHEMA | {"a.title.long": {"kind": "plain", "typed": True}})
        self.assertStops(self.run_with(TEXTS), "schema.json: a.title.long: a.title is a typed text")

    def test_a_support_address_that_no_text_can_hold_stops_it(self):
        self.write("config/settings.json", {"support": {"email": "help{x}@example.org"}})
        self.assertStops(self.run_with(TEXTS), "settings.json: support.email: not an address")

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


class TranslationsTest(unittest.TestCase):
    def test_the_generator_knows_the_locales_of_the_code(self):
        header = (ROOT / "src/core/localization/app_locale.h").read_text()
        enum = re.search(r"enum class AppLocale[^{]*\{([^}]*)\}", header)[1]
        self.assertEqual(tuple(re.findall(r"\w+", enum)), LOCALES)

    def test_the_schema_holds_the_712_keys_by_kind_and_group(self):
        schema = json.loads((ROOT / "assets/translations/schema.json").read_text(encoding="utf-8"))
        self.assertEqual(len(schema), 712)
        self.assertEqual(Counter(entry["kind"] for entry in schema.values()),
                         {"plain": 683, "arguments": 26, "rich": 2, "linked": 1})
        groups = Counter(key.split(".")[0] for key in schema)
        self.assertEqual(list(groups.items()), [
            ("general", 28), ("nav", 5), ("server", 1), ("proxy", 6), ("intro", 2), ("home", 3), ("stats", 10),
            ("profile", 61), ("proxies", 22), ("logs", 8), ("settings", 113), ("about", 11), ("appUpdate", 22),
            ("tray", 9), ("failure", 31), ("connection", 12), ("config", 80), ("auth", 56), ("errors", 8),
            ("premium", 21), ("account", 105), ("support", 27), ("notices", 12), ("bootstrap", 59)])
        self.assertEqual(list(dict.fromkeys(key.split(".")[0] for key in schema)), list(groups))


if __name__ == "__main__":
    unittest.main()
