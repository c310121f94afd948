#!/usr/bin/env python3
"""Every shipped translation is whole, and every text the program shows is marked.

- Each translations/updater_<language>.ts holds every text marked in src/
  (lupdate, run on a copy, finds nothing new), and each of its messages is
  finished, with every plural form of its language.
- A translation keeps its source's placeholders (%1, %L1, %n, %Ln), each as
  often as the source has it.
- No string literal in src/ that reads as words for the user is left
  unmarked, but for the exceptions listed below, each with its reason.
The checks are tried on planted faults too, so that each is seen to fail.
Usage: test_translations.py SOURCE_DIR LUPDATE LANGUAGE...
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

# How many plural forms Qt's rules give each language (lrelease's table).
PLURAL_FORMS = {"de": 2, "fr": 2, "es": 2, "it": 2, "pt_BR": 2, "pl": 3, "ja": 1}

PLACEHOLDER = re.compile(r"%L?(?:\d+|n)")

# Literals that read as words but are not the program's texts for the user:
# (the file, or "*" for any, a pattern of the literal, the reason).
EXCEPTIONS = [
    ("*", r"[{};]", "Qt style sheets"),
    ("*", r"^-", "avrdude's command-line arguments"),
    ("*", r"^(Segoe UI|Fusion)$", "a font's and a widget style's names"),
    ("*", r"^(Korvane|updater|korvane-updater)$",
     "the organisation's and the program's names, which name its cache folder and desktop entry"),
    ("src/device/ports.cpp", r"^(Arduino|USB Serial|Leonardo)$",
     "words looked for in the ports' descriptions, which come from the system"),
    ("src/device/diagnosis.cpp",
     r"^(programmer is not responding|Device signature = 0x(000000|ffffff)|cannot open port|"
     r"can't open device|Permission denied|Device or resource busy)$",
     "avrdude's and the system's own words, looked for in avrdude's output"),
    ("src/device/diagnosis.cpp", r"^USB %1:%2$",
     "a USB identity, written the same in every language"),
    ("src/common/bridge.h", r"^The updater window was closed$",
     "never shown: the worker ends when the window is gone"),
    ("src/catalogue/catalogue.cpp", r"^(The firmware list|\\\" is not an object)",
     "the catalogue's failures: never shown, the start-up shows \"Could not load firmware list\""),
    ("src/transfer/http_client.cpp", r"^The response is larger than ",
     "only the catalogue's fetch has a limit: never shown, as above"),
    ("src/updater/single_instance.cpp", r"^Global\\\\$",
     "the name of Windows' namespace of kernel objects seen from every session"),
    ("src/transfer/http_status.cpp", r"",
     "HTTP's standard reason phrases, which name a status (\"404 Not Found\") as every "
     "server and every reference gives it"),
    ("src/device/ansi_path_win32.cpp", r"",
     "Win32 code free of Qt, built bare with mingw: a path that the ANSI code page cannot "
     "spell, on a drive without short names, is told in English"),
    ("src/updater/updater.rc.in", r"",
     "Windows' version resources: the program's name as the maker registers it"),
]

STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)
# The calls whose text argument is marked, and where that argument stands.
MARKED_CALL = re.compile(
    r"\b(?:QCoreApplication::translate|QT_TRANSLATE_NOOP|QT_TRANSLATE_N_NOOP|translate)\s*\(\s*"
    r'"[^"]*"\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)'
    r'|\b(?:tr|QT_TR_NOOP|QT_TR_N_NOOP)\s*\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)')


def reads_as_words(text):
    return bool(re.search(r"\b[A-Z][a-z]+\b", text) or
                re.search(r"[A-Za-z]{2,}\s+[A-Za-z]{2,}", text))


def unmarked_texts(source, path="*"):
    """The literals of a C++ source that read as words and are not marked."""
    code = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), source)
    code = re.sub(r"^\s*#\s*include[^\n]*", "", code, flags=re.MULTILINE)
    marked = set()
    for call in MARKED_CALL.finditer(code):
        group = 1 if call.group(1) is not None else 2
        marked.update(range(call.start(group), call.end(group)))
    # A translate() call's context is a name, not text for the user.
    contexts = {m.start(1) for m in re.finditer(
        r'\b(?:translate|QT_TRANSLATE_NOOP|QT_TRANSLATE_N_NOOP)\s*\(\s*("[^"]*")', code)}
    found = []
    for literal in STRING.finditer(code):
        if literal.start() in marked or literal.start() in contexts:
            continue
        text = literal.group(1)
        excepted = any(where in ("*", path) and re.search(pattern, text)
                       for where, pattern, _ in EXCEPTIONS)
        if reads_as_words(text) and not excepted:
            found.append(text)
    return found


def ts_faults(ts_text, language):
    """What is unfinished, missing or wrong in one .ts file's text."""
    faults = []
    root = ET.fromstring(ts_text)
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            where = f"{language}: {name}: {source!r}"
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            if kind in ("unfinished", "missing", "vanished", "obsolete"):
                faults.append(f"{where}: {kind}")
                continue
            if message.get("numerus") == "yes":
                forms = [f.text or "" for f in translation.iter("numerusform")]
                if len(forms) != PLURAL_FORMS[language] or not all(f.strip() for f in forms):
                    faults.append(f"{where}: plural forms {forms!r}")
            else:
                forms = [translation.text or ""]
                if not forms[0].strip():
                    faults.append(f"{where}: empty")
                    continue
            wanted = sorted(PLACEHOLDER.findall(source))
            for form in forms:
                if sorted(PLACEHOLDER.findall(form)) != wanted:
                    faults.append(f"{where}: placeholders {wanted} became {form!r}")
    return faults


def messages(ts_path):
    root = ET.parse(ts_path).getroot()
    return {(c.findtext("name"), m.findtext("source"))
            for c in root.iter("context") for m in c.iter("message")}


class Translations(unittest.TestCase):
    source_dir = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else None
    lupdate = sys.argv[2] if len(sys.argv) > 2 else None
    languages = sys.argv[3:]

    def ts(self, language):
        return self.source_dir / "translations" / f"updater_{language}.ts"

    def test_every_language_is_shipped_and_known(self):
        self.assertTrue(self.languages)
        for language in self.languages:
            with self.subTest(language=language):
                self.assertIn(language, PLURAL_FORMS)
                self.assertTrue(self.ts(language).exists())

    def test_every_message_is_finished_with_its_placeholders(self):
        for language in self.languages:
            with self.subTest(language=language):
                self.assertEqual(ts_faults(self.ts(language).read_text("utf-8"), language), [])

    def test_the_translations_hold_every_marked_text(self):
        with tempfile.TemporaryDirectory() as tmp:
            for language in self.languages:
                copy = pathlib.Path(tmp) / self.ts(language).name
                shutil.copy(self.ts(language), copy)
                subprocess.run([self.lupdate, "-silent", "-no-obsolete", "-locations", "none",
                                str(self.source_dir / "src"), "-ts", str(copy)],
                               check=True, capture_output=True)
                with self.subTest(language=language):
                    self.assertEqual(messages(copy) - messages(self.ts(language)), set(),
                                     "run: cmake --build --preset default --target "
                                     "update_translations")

    def test_every_text_in_src_is_marked(self):
        files = sorted(p for p in (self.source_dir / "src").rglob("*")
                       if p.suffix in (".cpp", ".h", ".in"))
        self.assertTrue(files)
        for path in files:
            name = path.relative_to(self.source_dir).as_posix()
            with self.subTest(file=name):
                self.assertEqual(unmarked_texts(path.read_text("utf-8"), name), [])


class PlantedFaults(unittest.TestCase):
    """Each check above, shown a fault, reports it."""

    TS = """<TS version="2.1" language="de"><context><name>Update</name>
<message><source>Device detected on %1</source>{one}</message>
<message numerus="yes"><source>Press the reset button on your device (%Ln s)</source>
<translation>{plural}</translation></message></context></TS>"""
    GOOD_ONE = "<translation>Gerät an %1 erkannt</translation>"
    GOOD_PLURAL = ("<numerusform>Drücken Sie die Reset-Taste (%Ln s)</numerusform>"
                   "<numerusform>Drücken Sie die Reset-Taste (%Ln s)</numerusform>")

    def faults(self, one=GOOD_ONE, plural=GOOD_PLURAL):
        return ts_faults(self.TS.format(one=one, plural=plural), "de")

    def test_sound_translations_pass(self):
        self.assertEqual(self.faults(), [])

    def test_an_unfinished_message_fails(self):
        self.assertEqual(len(self.faults(one='<translation type="unfinished"/>')), 1)
        self.assertEqual(len(self.faults(one="<translation></translation>")), 1)

    def test_a_lost_or_added_placeholder_fails(self):
        self.assertEqual(len(self.faults(one="<translation>Gerät erkannt</translation>")), 1)
        self.assertEqual(len(self.faults(one="<translation>%1 an %2</translation>")), 1)
        lost_n = self.GOOD_PLURAL.replace("(%Ln s)</numerusform>", "</numerusform>", 1)
        self.assertEqual(len(self.faults(plural=lost_n)), 1)

    def test_a_missing_plural_form_fails(self):
        one_form = "<numerusform>Drücken Sie die Reset-Taste (%Ln s)</numerusform>"
        self.assertEqual(len(self.faults(plural=one_form)), 1)

    def test_an_unmarked_text_fails(self):
        self.assertEqual(unmarked_texts('log(w, QStringLiteral("Update completed"));'),
                         ["Update completed"])
        self.assertEqual(unmarked_texts('throw std::runtime_error("Error");'), ["Error"])

    def test_marked_texts_names_and_comments_pass(self):
        source = """
            // "A comment that reads as Words"
            log(w, QCoreApplication::translate("Update", "Update completed"));
            const char* const HINT = QT_TRANSLATE_NOOP("Diagnosis", "Close it, "
                                                       "and try again.");
            w->setObjectName(QStringLiteral("update_btn"));
            QFont font(QStringLiteral("Segoe UI"), points);
        """
        self.assertEqual(unmarked_texts(source), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
