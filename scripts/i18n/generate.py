#!/usr/bin/env python3
"""Writes the program's built-in texts from the lists beside this script.

Outputs (all committed; `--check` compares instead of writing and fails on any difference):
  src/i18n/generated/ui_literal_rows.cpp      the English UI literal table, by byte length
  src/i18n/generated/quorvane_<locale>.cpp    the twelve Fluent resources as constant bytes
  src/i18n/generated/localization_assets.cpp  the table of those resources, sorted by path
  src/i18n/generated/panel_tables.cpp         the ten panel text tables as JSON documents
  src/modules/command_records.cpp             the command-name records and their registration

Inputs (one record a line, fields split by tabs, lines beginning with "#" are notes):
  ui_literals.tsv        message id, English literal
  ui_literal_ids.tsv     message id, literal, attribute id (where the id rule would give another)
  ui_literal_values.tsv  message id, attribute id, literal, en-US value (where the value rule would
                         give another)
  ui_translations.tsv    locale, message id, attribute id, text
  ui_language_labels.tsv attribute id of message "language", en-US label
  panel_texts_en.tsv     key, English text: every key of the panels
  panel_texts_<code>.tsv key, text in the language of a code of panel_languages.tsv; a key the
                         file lacks gets the English text
  panel_languages.tsv    code, "LanguageName" text, list of keys left out (or -)
  panel_absent_keys.tsv  list, key
  command_records.txt    one record a line, its names split by spaces
Texts in the .tsv files write a line break as \\n and a backslash as \\\\.
"""

import json
import re
import sys
from collections import Counter
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOP = HERE.parent.parent
GENERATED = TOP / "src" / "i18n" / "generated"
REGISTRY = TOP / "src" / "modules" / "command_records.cpp"

NOTE = "// Written by scripts/i18n/generate.py from the lists in scripts/i18n; edit those and run it again.\n"

LOCALES = ["ar-SA", "de-DE", "en-US", "es-ES", "fr-FR", "hi-IN", "ja-JP", "nl-NL", "pt-BR", "ru-RU", "tr-TR", "zh-CN"]

# The messages of the resources in file order. Messages that no literal reaches and no label
# needs are not written.
MESSAGE_ORDER = [
    "language", "action", "ribbon-tab", "options", "command-line", "start", "modal", "clipboard",
    "viewport", "recovery", "area", "command-move", "command-copy", "common", "errors", "command",
    "file", "selection", "inquiry", "draw", "modify", "groups", "layers", "annotate", "insert",
    "model", "layout", "view", "properties", "styles", "plot", "manage", "plugins", "ui", "dimstyle",
    "style-manager",
]

MAX_LITERAL_BYTES = 166


class Fail(Exception):
    pass


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            if nxt == "n":
                out.append("\n")
            elif nxt == "\\":
                out.append("\\")
            elif nxt == "t":
                out.append("\t")
            else:
                raise Fail(f"unknown escape \\{nxt} in {text!r}")
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_table(name, fields):
    rows = []
    for number, line in enumerate((HERE / name).read_text(encoding="utf-8").split("\n"), 1):
        if not line or line.startswith("#"):
            continue
        parts = line.split("\t")
        if len(parts) != fields:
            raise Fail(f"{name}:{number}: {len(parts)} fields, expected {fields}")
        rows.append(parts)
    return rows


# ---------------------------------------------------------------- the English UI literal table

def attribute_id_by_rule(literal):
    lowered = "".join(c.lower() if c.isascii() else c for c in literal)
    pieces = [p for p in re.split(r"[^a-z0-9]+", lowered) if p]
    ident = "-".join(pieces)
    if len(ident) > 46:
        ident = ident[:46].rstrip("-")
    if not ident:
        ident = "message"
    if ident[0].isdigit():
        ident = "value-" + ident
    return ident


BRACE = re.compile(r"\{[^{}]*\}")
PERCENT = re.compile(r"%\{([^{}]*)\}")


def en_value_by_rule(literal):
    value = PERCENT.sub(lambda m: f"__vqs_arg_{m.group(1)}__", literal)
    counter = iter(range(1000))
    return BRACE.sub(lambda m: f"__vqs_fmt_{next(counter)}__", value)


def load_literals():
    rows = [(m, unescape(x)) for m, x in read_table("ui_literals.tsv", 2)]
    ids = {(m, unescape(x)): a for m, x, a in read_table("ui_literal_ids.tsv", 3)}
    values = {(m, unescape(x)): (a, unescape(v)) for m, a, x, v in read_table("ui_literal_values.tsv", 4)}
    literals = Counter(x for _, x in rows)
    if max(literals.values()) > 1:
        raise Fail("a literal occurs twice: " + repr([x for x, n in literals.items() if n > 1][:3]))
    known = set(rows)
    for key in list(ids) + list(values):
        if key not in known:
            raise Fail(f"exception for a literal the table lacks: {key!r}")
    table = []
    pairs = set()
    for message, literal in rows:
        size = len(literal.encode("utf-8"))
        if not 2 <= size <= MAX_LITERAL_BYTES:
            raise Fail(f"literal of {size} bytes: {literal!r}")
        attribute = ids.get((message, literal)) or attribute_id_by_rule(literal)
        if (message, literal) in values:
            named, value = values[(message, literal)]
            if named != attribute:
                raise Fail(f"value table names {named}, the row has {attribute}")
        else:
            value = en_value_by_rule(literal)
        if (message, attribute) in pairs:
            raise Fail(f"attribute {message}.{attribute} twice")
        pairs.add((message, attribute))
        table.append((message, literal, attribute, value))
    return table


def cpp_string(text):
    out = ['"']
    for c in text:
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif c == "\r":
            out.append("\\r")
        elif c == "\t":
            out.append("\\t")
        elif c == "?":
            out.append("\\?")  # no trigraphs, whatever the compiler's mode
        elif ord(c) < 0x20:
            raise Fail(f"control character in {text!r}")
        else:
            out.append(c)
    out.append('"')
    return "".join(out)


def literal_rows_source(table):
    by_length = sorted(table, key=lambda row: (len(row[1].encode("utf-8")), row[1].encode("utf-8")))
    starts = []
    index = 0
    for length in range(MAX_LITERAL_BYTES + 2):
        while index < len(by_length) and len(by_length[index][1].encode("utf-8")) < length:
            index += 1
        starts.append(index)
    lines = [NOTE, '#include "i18n/ui_literal_table.hpp"\n\n', "namespace vorn::i18n::generated {\n\n",
             "using namespace std::string_view_literals;\n\n",
             f"// The {len(table)} rows ordered by byte length, then by bytes.\n",
             f"extern const UiLiteralRow ui_literal_rows_by_length[{len(table)}] = {{\n"]
    for message, literal, attribute, _ in by_length:
        lines.append(f"    {{{cpp_string(literal)}sv, {cpp_string(message)}sv, {cpp_string(attribute)}sv}},\n")
    lines.append("};\n\n")
    lines.append(f"// The first row of each byte length 0 to {MAX_LITERAL_BYTES + 1}; the rows of length n end where\n"
                 "// those of n + 1 begin.\n")
    lines.append(f"extern const std::uint16_t ui_literal_length_starts[{len(starts)}] = {{\n")
    for i in range(0, len(starts), 12):
        lines.append("    " + ", ".join(str(s) for s in starts[i:i + 12]) + ",\n")
    lines.append("};\n\n}  // namespace vorn::i18n::generated\n")
    return "".join(lines)


# ---------------------------------------------------------------- the Fluent resources

def ftl_string_literal(text):
    return '{"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"}'


def ftl_text(line, continuation):
    """One line of a pattern as Fluent text that reads back as exactly these characters."""
    out = []
    stripped = line.lstrip(" ")
    if len(stripped) != len(line):
        # Fluent drops the blanks that begin a line of a pattern: a string literal keeps them.
        out.append(ftl_string_literal(line[:len(line) - len(stripped)]))
        line = stripped
    elif continuation and line[:1] in ("[", "*", "."):
        # These would start a variant key or an attribute.
        out.append(ftl_string_literal(line[0]))
        line = line[1:]
    for c in line:
        out.append(ftl_string_literal(c) if c in "{}" else c)
    return "".join(out)


def ftl_attribute(attribute, value):
    if value != value.rstrip(" ") or value.endswith("\n") or value.startswith("\n") or not value:
        raise Fail(f"value Fluent cannot hold as written: {value!r}")
    lines = value.split("\n")
    out = [f"    .{attribute} = {ftl_text(lines[0], False)}\r\n"]
    for line in lines[1:]:
        out.append(f"        {ftl_text(line, True)}\r\n" if line else "\r\n")
    return "".join(out)


def load_resources(table):
    labels = read_table("ui_language_labels.tsv", 2)
    translations = {}
    for locale, message, attribute, text in read_table("ui_translations.tsv", 4):
        if locale not in LOCALES:
            raise Fail(f"unknown locale {locale}")
        translations[(locale, message, attribute)] = unescape(text)
    by_message = {}
    for message, literal, attribute, value in table:
        by_message.setdefault(message, []).append((attribute, value))
    for message in by_message:
        if message not in MESSAGE_ORDER:
            raise Fail(f"unknown message {message}")
    known = {(m, a) for m, _, a, _ in table}
    for _, message, attribute in translations:
        if (message, attribute) not in known:
            raise Fail(f"translation of an unknown attribute {message}.{attribute}")
    resources = {}
    for locale in LOCALES:
        out = []
        for message in MESSAGE_ORDER:
            if message == "language":
                attributes = labels
            elif message in by_message:
                attributes = by_message[message]
            else:
                continue
            if out:
                out.append("\r\n")
            out.append(f"{message} =\r\n")
            for attribute, value in attributes:
                out.append(ftl_attribute(attribute, translations.get((locale, message, attribute), value)))
        resources[locale] = "".join(out)
    return resources


def resource_source(locale, text):
    name = "quorvane_" + locale.replace("-", "_")
    lines = [NOTE, '#include "i18n/localization_assets.hpp"\n\n', "namespace vorn::i18n::generated {\n\n",
             f'// "{locale}/quorvane.ftl": UTF-8, lines ending in CR LF.\n',
             f"extern const char {name}[{len(text.encode('utf-8')) + 1}] =\n"]
    for line in text.split("\r\n")[:-1]:
        lines.append("    " + cpp_string(line + "\r\n") + "\n")
    lines.append("    ;\n\n}  // namespace vorn::i18n::generated\n")
    return "".join(lines)


def assets_source(resources):
    lines = [NOTE, '#include "i18n/localization_assets.hpp"\n\n', "namespace vorn::i18n::generated {\n\n"]
    for locale in LOCALES:
        name = "quorvane_" + locale.replace("-", "_")
        lines.append(f"extern const char {name}[{len(resources[locale].encode('utf-8')) + 1}];\n")
    lines.append("\n// Sorted by path in byte order.\n")
    lines.append(f"extern const LocalizationAsset localization_asset_table[{len(LOCALES)}] = {{\n")
    for locale in sorted(LOCALES, key=lambda l: l.encode()):
        name = "quorvane_" + locale.replace("-", "_")
        lines.append(f'    {{"{locale}/quorvane.ftl", std::string_view({name}, sizeof {name} - 1)}},\n')
    lines.append("};\n\n}  // namespace vorn::i18n::generated\n")
    return "".join(lines)


# ---------------------------------------------------------------- the panel text tables

PANEL_PLACEHOLDER = re.compile(r"\{[a-zA-Z]+\}")


def read_panel_texts(code, english, left_out, language_name):
    """The texts of one language's list, checked against the English table; {} without a list."""
    name = f"panel_texts_{code}.tsv"
    if not (HERE / name).exists():
        return {}
    texts = {}
    for key, text in read_table(name, 2):
        if key in texts:
            raise Fail(f"{name}: {key} twice")
        if key not in english:
            raise Fail(f"{name}: {key} is no English key")
        if key in left_out:
            raise Fail(f"{name}: {key} is left out of the {code} table")
        value = unescape(text)
        if key == "LanguageName" and value != language_name:
            raise Fail(f"{name}: LanguageName {value!r}, panel_languages.tsv has {language_name!r}")
        if sorted(PANEL_PLACEHOLDER.findall(value)) != sorted(PANEL_PLACEHOLDER.findall(english[key])):
            raise Fail(f"{name}: {key}: placeholders differ from the English text")
        if value.count("\n") != english[key].count("\n"):
            raise Fail(f"{name}: {key}: line breaks differ from the English text")
        texts[key] = value
    return texts


def load_panel_tables():
    english_rows = [(k, unescape(v)) for k, v in read_table("panel_texts_en.tsv", 2)]
    english = dict(english_rows)
    if len(english) != len(english_rows):
        raise Fail("a panel key twice in the English table")
    absent = {}
    for name, key in read_table("panel_absent_keys.tsv", 2):
        if key not in english:
            raise Fail(f"absent key {key} is no English key")
        absent.setdefault(name, set()).add(key)
    languages = read_table("panel_languages.tsv", 3)
    codes = {code for code, _, _ in languages}
    for path in HERE.glob("panel_texts_*.tsv"):
        if path.stem[len("panel_texts_"):] not in codes:
            raise Fail(f"{path.name} names no language of panel_languages.tsv")
    tables = []
    for code, language_name, absent_list in languages:
        left_out = absent.get(absent_list, set()) if absent_list != "-" else set()
        texts = read_panel_texts(code, english, left_out, language_name) if code != "en" else {}
        members = []
        for key, text in english_rows:
            if key in left_out:
                continue
            members.append((key, language_name if key == "LanguageName" else texts.get(key, text)))
        tables.append((code, members))
    return tables


def panel_source(tables):
    lines = [NOTE, '#include "i18n/panel_tables.hpp"\n\n', "namespace vorn::i18n::generated {\n\n",
             "using namespace std::string_view_literals;\n\n"]
    for code, members in tables:
        name = "panel_table_" + code.replace("-", "_")
        lines.append(f"// {code}: {len(members)} keys.\n")
        lines.append(f"constexpr std::string_view {name} =\n")
        lines.append('    "{\\n"\n')
        for i, (key, value) in enumerate(members):
            member = json.dumps(key, ensure_ascii=False) + ": " + json.dumps(value, ensure_ascii=False)
            comma = "," if i + 1 < len(members) else ""
            lines.append("    " + cpp_string("  " + member + comma + "\n") + "\n")
        lines.append('    "}\\n"sv;\n\n')
    lines.append(f"extern const BuiltInPanelTable built_in_panel_table_list[{len(tables)}] = {{\n")
    for code, _ in tables:
        lines.append(f'    {{"{code}"sv, panel_table_{code.replace("-", "_")}}},\n')
    lines.append("};\n\n}  // namespace vorn::i18n::generated\n")
    return "".join(lines)


# ---------------------------------------------------------------- the command-name registry

def registry_source():
    records = []
    for line in (HERE / "command_records.txt").read_text(encoding="ascii").split("\n"):
        if line and not line.startswith("#"):
            names = line.split(" ")
            for name in names:
                if not re.fullmatch(r"[A-Z23_]{1,16}", name):
                    raise Fail(f"command name {name!r}")
            records.append(names)
    lines = [NOTE,
             "// Every record sits in this one file, so that the start-up registers all or none of them, in\n",
             "// record order: objects of one file are initialised in the order they are defined.\n",
             '#include "modules/command_registry.hpp"\n\n',
             "namespace vorn::modules {\n\nnamespace {\n\n",
             "using namespace std::string_view_literals;\n\n"]
    for number, names in enumerate(records, 1):
        lines.append(f"constexpr std::string_view command_names_{number}[] = {{")
        lines.append(", ".join(f'"{n}"sv' for n in names))
        lines.append("};\n")
    lines.append("\n")
    for number in range(1, len(records) + 1):
        lines.append(f"constinit const CommandNames command_record_{number}{{command_names_{number}}};\n")
    lines.append("\n")
    for number in range(1, len(records) + 1):
        lines.append(f"constinit CommandRegistryNode command_node_{number}{{&command_record_{number}}};\n")
    lines.append("\n")
    for number in range(1, len(records) + 1):
        lines.append(f"[[maybe_unused]] const bool command_registered_{number} = (command_registry().submit(command_node_{number}), true);\n")
    lines.append("\n}  // namespace\n\n")
    lines.append("// Referred to by the registry, so that the linker keeps this file with its initialisers.\n")
    lines.append(f"extern const std::size_t command_record_count = {len(records)};\n\n")
    lines.append("}  // namespace vorn::modules\n")
    return "".join(lines)


# ---------------------------------------------------------------- driver

def outputs():
    table = load_literals()
    resources = load_resources(table)
    files = {GENERATED / "ui_literal_rows.cpp": literal_rows_source(table)}
    for locale in LOCALES:
        files[GENERATED / f"quorvane_{locale.replace('-', '_')}.cpp"] = resource_source(locale, resources[locale])
    files[GENERATED / "localization_assets.cpp"] = assets_source(resources)
    files[GENERATED / "panel_tables.cpp"] = panel_source(load_panel_tables())
    files[REGISTRY] = registry_source()
    return files


def main(argv):
    check = "--check" in argv[1:]
    try:
        files = outputs()
    except Fail as error:
        print(f"generate.py: {error}", file=sys.stderr)
        return 1
    differing = []
    for path, text in files.items():
        current = path.read_bytes() if path.exists() else None
        if current == text.encode("utf-8"):
            continue
        if check:
            differing.append(path.relative_to(TOP))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(text.encode("utf-8"))
    if differing:
        print("generate.py: these files differ from what the lists give; run scripts/i18n/generate.py:",
              file=sys.stderr)
        for path in differing:
            print(f"  {path}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
