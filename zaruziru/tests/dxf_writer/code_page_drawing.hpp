#pragma once

// A drawing whose names and texts are Chinese, Cyrillic and a mix of scripts, for saves in every
// version: before AC1021 a file holds its strings in the drawing's code page, and each character the
// code page lacks as an escape the readers turn back into it. The strings a read gives back are
// listed as "kind<TAB>text" lines (only those that are not ASCII), sorted, so that our reader and
// the independent ones are compared on one list.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ezdxf_runner.hpp"
#include "writer_test_support.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/extended_data.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/xrecord.hpp"

namespace zaruziru::code_page_test {

// The path tools' application and tag, and strings of other scripts: the mix holds a Latin letter
// with an accent, a Cyrillic and a Chinese word, a Korean syllable (in none of the code pages used
// here but EUC-KR) and a character beyond U+FFFF, which a code-page file holds as two escapes.
inline constexpr std::string_view kApplication = "路径";
inline constexpr std::string_view kPathTag = "路径数据";
inline constexpr std::string_view kChinese = "测试";
inline constexpr std::string_view kCyrillic = "Проверка связи";
inline constexpr std::string_view kMix = "Mix é Слой 图层 한 \xF0\x9D\x84\x9E end";
inline constexpr std::string_view kLayer = "图层-Слой";
inline constexpr std::string_view kBlock = "线号块";
inline constexpr std::string_view kTextStyle = "样式Стиль";
inline constexpr std::string_view kLineType = "线型-Тип";
inline constexpr std::string_view kLineTypeText = "文字Ж";
inline constexpr std::string_view kTag = "线号";
inline constexpr std::string_view kAttributeValue = "回路一 Ж";
inline constexpr std::string_view kEntryName = "字典-Словарь";
inline constexpr std::string_view kText = "单行 Текст";
inline constexpr std::string_view kMText = "多行\\PМного строк";

// The code pages of the saves: Western (neither script in it), simplified Chinese (both scripts in
// GBK, the Korean syllable not) and Cyrillic (the Chinese characters not in it).
inline constexpr std::string_view kCodePages[] = {"ANSI_1252", "ANSI_936", "ANSI_1251", "ASCII", "UTF-8"};

inline Document code_page_drawing(CadVersion version, std::string_view code_page) {
  Document d = Document::with_version(version);
  d.header.dwgcodepage = std::string(code_page);
  d.header.dwg_code_page_number = 0;

  writer_test::add_layer(d, kLayer);
  TextStyle style{std::string(kTextStyle)};
  style.handle = d.allocate_handle();
  d.text_styles.insert(style);
  // A linetype whose pattern writes a text, which a DWG record keeps in its text area.
  LineType linetype{std::string(kLineType)};
  linetype.handle = d.allocate_handle();
  linetype.elements.push_back(LineTypeElement{.dash_length = 0.5});
  linetype.elements.push_back(LineTypeElement{
      .dash_length = -0.2, .complex = LineTypeText{std::string(kLineTypeText)}, .style_handle = style.handle});
  linetype.pattern_length = 0.7;
  d.linetypes.insert(linetype);
  writer_test::add_app_id(d, kApplication);
  writer_test::add_app_id(d, "TAGS");
  writer_test::add_block_record(d, kBlock);
  (void)d.add_entity_to_block(std::make_shared<AttributeDefinition>(std::string(kTag), "提示", "默认"), kBlock);

  // The path line as the path tools tag it, with a second application holding the other scripts.
  LwPolyline path;
  path.add_vertex(0, 0);
  path.add_vertex(10, 5);
  path.common.layer = std::string(kLayer);
  path.common.extra_mut().extended_data.records.push_back(
      {std::string(kApplication), {ExtendedDataValue::string(std::string(kPathTag))}});
  path.common.extra_mut().extended_data.records.push_back(
      {"TAGS",
       {ExtendedDataValue::string(std::string(kChinese)), ExtendedDataValue::string(std::string(kCyrillic)),
        ExtendedDataValue::string(std::string(kMix))}});
  (void)d.add_entity(path);

  Insert insert(kBlock, {1, 2, 0});
  insert.attributes.emplace_back(std::string(kTag), std::string(kAttributeValue));
  (void)d.add_entity(insert);
  Text text;
  text.value = std::string(kText);
  text.style = std::string(kTextStyle);
  (void)d.add_entity(text);
  (void)d.add_entity(MText::from_text(std::string(kMText), {5, 5, 0}));

  // A record of the root dictionary under a name of both scripts, holding texts of each.
  XRecord record;
  record.handle = d.allocate_handle();
  record.owner_handle = d.header.named_objects_dictionary_handle;
  record.values = {GroupValue{1, std::string(kPathTag)}, GroupValue{1, std::string(kCyrillic)},
                   GroupValue{3, std::string(kMix)}, GroupValue{70, std::int16_t{7}}};
  d.get_object_as_mut<Dictionary>(d.header.named_objects_dictionary_handle)->add_entry(std::string(kEntryName),
                                                                                        record.handle);
  d.insert_object(std::make_shared<XRecord>(std::move(record)));
  return d;
}

// The lines the drawing's strings give, sorted.
inline std::vector<std::string> expected_strings() {
  std::vector<std::string> lines = {
      "appid\t" + std::string(kApplication),      "attdef\t" + std::string(kTag),
      "attdef\t提示",                              "attdef\t默认",
      "attrib\t" + std::string(kTag),             "attrib\t" + std::string(kAttributeValue),
      "block\t" + std::string(kBlock),            "entry\t" + std::string(kEntryName),
      "insert\t" + std::string(kBlock),           "layer\t" + std::string(kLayer),
      "mtext\t" + std::string(kMText),            "style\t" + std::string(kTextStyle),
      "text\t" + std::string(kText),              "text style\t" + std::string(kTextStyle),
      "xdata\t" + std::string(kApplication),      "xdata\t" + std::string(kPathTag),
      "xdata\t" + std::string(kChinese),          "xdata\t" + std::string(kCyrillic),
      "xdata\t" + std::string(kMix),              "xrecord\t" + std::string(kPathTag),
      "xrecord\t" + std::string(kCyrillic),       "xrecord\t" + std::string(kMix),
      "entity layer\t" + std::string(kLayer),    "linetype\t" + std::string(kLineType),
      "linetype text\t" + std::string(kLineTypeText),
  };
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The strings of a drawing read back, as expected_strings lists them.
inline std::vector<std::string> strings_of(const Document& d) {
  std::vector<std::string> lines;
  const auto add = [&lines](std::string_view kind, std::string_view text) {
    if (!is_ascii(text)) lines.push_back(std::string(kind) + "\t" + std::string(text));
  };
  for (const Layer& l : d.layers) add("layer", l.name);
  for (const BlockRecord& b : d.block_records) add("block", b.name);
  for (const AppId& a : d.app_ids) add("appid", a.name);
  for (const TextStyle& s : d.text_styles) add("style", s.name);
  for (const LineType& l : d.linetypes) {
    add("linetype", l.name);
    for (const LineTypeElement& e : l.elements)
      if (e.text()) add("linetype text", e.text()->text);
  }
  for (const EntityPtr& e : d.entities) {
    add("entity layer", e->common.layer.view());
    for (const ExtendedDataRecord& r : e->common.extra().extended_data.records) {
      add("xdata", r.application_name);
      for (const ExtendedDataValue& v : r.values)
        if (v.kind == ExtendedDataKind::String && v.as_text()) add("xdata", *v.as_text());
    }
    if (const auto* t = e->get_if<Text>()) {
      add("text", t->value);
      add("text style", t->style.view());
    } else if (const auto* m = e->get_if<MText>()) {
      add("mtext", m->value);
    } else if (const auto* i = e->get_if<Insert>()) {
      add("insert", i->block_name.view());
      for (const AttributeEntity& a : i->attributes) {
        add("attrib", a.tag);
        add("attrib", a.value);
      }
    } else if (const auto* a = e->get_if<AttributeDefinition>()) {
      add("attdef", a->tag);
      add("attdef", a->prompt);
      add("attdef", a->default_value);
    }
  }
  if (const auto* root = d.get_object_as<Dictionary>(d.header.named_objects_dictionary_handle))
    for (const NamedHandle& entry : root->entries) {
      add("entry", entry.name);
      if (const auto* x = d.get_object_as<XRecord>(entry.handle))
        for (const GroupValue& v : x->values)
          if (v.as_text()) add("xrecord", *v.as_text());
    }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The lines of `expected` that `found` lacks and those it has besides them; empty when the two
// sorted lists are the same.
inline std::string differences(const std::vector<std::string>& found, const std::vector<std::string>& expected) {
  std::vector<std::string> missing;
  std::vector<std::string> extra;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  std::string out;
  for (const std::string& line : missing) out += "missing  " + line + "\n";
  for (const std::string& line : extra) out += "instead  " + line + "\n";
  return out;
}

// The same list of strings, made by ezdxf from each DXF file named on the command line: a line
// "== <path>" and then the file's lines. Before AC1021 ezdxf gives a text as the file spells it; its
// own escape decoder turns "\U+XXXX" back into the character, as any reader of those versions does.
inline constexpr const char* kEzdxfStrings = R"PY(
import sys
import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode


def strings(path):
    doc = ezdxf.readfile(path)
    legacy = doc.dxfversion < "AC1021"
    # ezdxf knows the simplified Chinese code page by the name ANSI_936 only, LibreDWG writes GB2312.
    if legacy and doc.header.get("$DWGCODEPAGE", "").upper() == "GB2312":
        doc = ezdxf.readfile(path, encoding="gbk")
    lines = []

    def add(kind, text):
        if text is None:
            return
        if legacy:
            # A character beyond U+FFFF is the escapes of its two UTF-16 halves.
            text = decode_dxf_unicode(text).encode("utf-16-le", "surrogatepass").decode("utf-16-le")
        if not text.isascii():
            lines.append(kind + "\t" + text)

    for layer in doc.layers:
        add("layer", layer.dxf.name)
    for record in doc.block_records:
        add("block", record.dxf.name)
    for app in doc.appids:
        add("appid", app.dxf.name)
    for style in doc.styles:
        add("style", style.dxf.name)
    for linetype in doc.linetypes:
        add("linetype", linetype.dxf.name)
        if linetype.pattern_tags is not None:
            for tag in linetype.pattern_tags.tags:
                if tag.code == 9:
                    add("linetype text", tag.value)

    def entity_strings(e):
        add("entity layer", e.dxf.layer)
        if e.xdata is not None:
            for app, tags in e.xdata.data.items():
                add("xdata", app)
                for tag in tags:
                    if tag.code == 1000:
                        add("xdata", tag.value)
        kind = e.dxftype()
        if kind == "TEXT":
            add("text", e.dxf.text)
            add("text style", e.dxf.style)
        elif kind == "MTEXT":
            add("mtext", e.text)
        elif kind == "INSERT":
            add("insert", e.dxf.name)
            for a in e.attribs:
                add("entity layer", a.dxf.layer)
                add("attrib", a.dxf.tag)
                add("attrib", a.dxf.text)
        elif kind == "ATTDEF":
            add("attdef", e.dxf.tag)
            add("attdef", e.dxf.prompt)
            add("attdef", e.dxf.text)

    for block in doc.blocks:
        for e in block:
            entity_strings(e)
    for name, value in doc.rootdict.items():
        add("entry", name)
        if not isinstance(value, str) and value.dxftype() == "XRECORD":
            for tag in value.tags:
                if tag.code < 10:
                    add("xrecord", tag.value)
    return sorted(lines)


for path in sys.argv[1:]:
    print("== " + path)
    for line in strings(path):
        print(line)
)PY";

// The lines the ezdxf script gives for each of the DXF files in `dir` (by file name), or none when
// no Python has ezdxf; a file ezdxf refuses has none. `output` is what the script printed.
inline std::optional<std::map<std::string, std::vector<std::string>>> ezdxf_strings(
    const std::filesystem::path& dir, const std::vector<std::string>& names, std::string& output) {
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) return std::nullopt;
  std::vector<std::string> args = {*python, "-c", kEzdxfStrings};
  for (const std::string& name : names) args.push_back((dir / name).string());
  (void)writer_test::run(args, dir / "strings.txt");
  output = writer_test::read_text(dir / "strings.txt");
  std::map<std::string, std::vector<std::string>> out;
  std::vector<std::string>* current = nullptr;
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = std::min(output.find('\n', at), output.size());
    const std::string_view line = std::string_view(output).substr(at, end - at);
    at = end + 1;
    if (line.starts_with("== ")) {
      current = &out[std::filesystem::path(line.substr(3)).filename().string()];
    } else if (current && line.find('\t') != std::string_view::npos) {
      current->emplace_back(line);
    }
  }
  for (auto& [name, lines] : out) std::sort(lines.begin(), lines.end());
  return out;
}

}  // namespace zaruziru::code_page_test
