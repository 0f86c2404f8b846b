/*
 * Turns stored modeler data, SAT text or SAB bytes, into the group 1 and group 3 lines of a
 * record. The SAB bytes are looked at only when there is no SAT text. A model that parses is
 * rewritten as version 400; the text is then normalized, closed with its end line, coded where
 * needed and split at line feeds.
 */
#include "zaruziru/io/dxf/writer/records/acis_text_writer.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/io/dxf/writer/text_value.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kMaxPiece = 255;

// Version 400 with the record layout of that version.
void convert_to_version_400(AcisModel& model, bool strip_edges) {
  model.version_major = 4;
  model.version_minor = 0;
  model.version_point = 0;
  std::erase_if(model.records, [](const AcisRecord& r) { return r.type_name == "asmheader"; });
  // Counted after the erase, so that it matches the records that remain.
  model.record_count = model.records.size();
  if (strip_edges) model.strip_edge_extras();
}

void write_line(DxfStreamWriter& w, std::string_view line) {
  if (line.size() < kMaxPiece + 1) {
    w.write_string(1, line);
    return;
  }
  // 600 ASCII bytes go out as 255 under group 1, then 255 and 90 under group 3.
  std::size_t start = 0;
  int code = 1;
  while (start < line.size()) {
    const std::size_t end = utf8_piece_end(line, start, kMaxPiece);
    w.write_string(code, line.substr(start, end - start));
    code = 3;
    start = end;
  }
}

}  // namespace

AcisTextForm write_acis_text(DxfStreamWriter& w, const AcisData& data) {
  std::optional<std::string> text;
  bool from_sab = false;
  AcisTextForm form = AcisTextForm::Converted;
  if (!data.sat_text.empty()) {
    if (auto model = AcisModel::from_sat(data.sat_text)) {
      convert_to_version_400(*model, true);
      text = model->to_sat();
    } else {
      text = data.sat_text;
      form = AcisTextForm::AsStored;
    }
  } else if (!data.sab_bytes.empty()) {
    if (auto model = AcisModel::from_sab(data.sab_bytes)) {
      // Read before the conversion, which sets version_major to 4.
      const bool newer = model->version_major > 5;
      convert_to_version_400(*model, newer);
      text = model->to_sat();
      from_sab = true;
    }
  }
  if (!text || text->empty()) {
    w.write_string(1, "");
    return AcisTextForm::Empty;
  }
  std::string normalized = normalize_sat_text(*text);
  normalized += "End-of-ACIS-data\n";
  // The end line is already appended here, so it is coded with the rest.
  if (data.format_version == 1 || from_sab) normalized = encode_dxf_acis_text(normalized);

  bool wrote = false;
  std::string_view rest = normalized;
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
    write_line(w, line);
    wrote = true;
  }
  if (!wrote) w.write_string(1, "");
  return form;
}

AcisTextForm write_coded_acis_text(DxfStreamWriter& w, const AcisData& data) {
  // Must agree with the coding choice in write_acis_text: without SAT text, whatever text comes
  // out was made from binary data.
  const bool coded = data.format_version == 1 || data.sat_text.empty();
  w.write_i16(70, coded ? 1 : 2);
  return write_acis_text(w, data);
}

}  // namespace zaruziru
