/*
 * Turns parsed ACIS data into geometry, edits the record list of a model, and codes its text for
 * DXF. The geometry queries parse the payload afresh on each call, flatten the values of the first
 * transform record into 13 numbers and apply them to points. The editing methods work in place on
 * records that refer to each other by position in the list, so a step that adds or drops records
 * must keep positions, pointers and the record count in agreement.
 */
#include <algorithm>
#include <bit>
#include <limits>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/embedded/mtext_format/number_syntax.hpp"

namespace zaruziru {

namespace {

// Assembles the bytes least significant first, so the result doesn't depend on the machine's byte
// order. The caller must make sure that at + 8 stays within the vector.
double f64_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
  return std::bit_cast<double>(v);
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Appends the numbers of a text, up to the first piece that is not a number.
void numbers_of_text(std::string_view text, std::vector<double>& out) {
  // Numbers found before a bad piece stay in the output: "1 2 x 3" appends 1 and 2.
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && is_ascii_space(text[pos])) ++pos;
    if (pos >= text.size()) return;
    std::size_t end = pos;
    while (end < text.size() && !is_ascii_space(text[end])) ++end;
    auto v = parse_decimal(text.substr(pos, end - pos));
    if (!v) return;
    out.push_back(*v);
    pos = end;
  }
}

// Flattens one value to zero or more numbers. Pointers, words, keywords and logicals add nothing,
// which lets a caller run over a whole record without knowing where its numbers begin.
void numbers_of_value(const AcisValue& value, std::vector<double>& out) {
  switch (value.kind()) {
    case AcisValueKind::Double: out.push_back(std::get<AcisValue::Double>(value.v).value); return;
    case AcisValueKind::Integer:
      out.push_back(static_cast<double>(std::get<AcisValue::Integer>(value.v).value));
      return;
    case AcisValueKind::Position:
      for (double d : std::get<AcisValue::Position>(value.v).xyz) out.push_back(d);
      return;
    case AcisValueKind::CountedString: numbers_of_text(std::get<AcisValue::CountedString>(value.v).text, out); return;
    case AcisValueKind::Binary: {
      const auto& b = std::get<AcisValue::Binary>(value.v);
      std::size_t n = b.bytes.size();
      // Tag and size must both match before the bytes are read as numbers; a token that fits no
      // branch adds nothing.
      if (b.tag == 5 && n == 4) {
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(b.bytes[i]) << (8 * i);
        out.push_back(static_cast<double>(std::bit_cast<float>(bits)));
      } else if (b.tag == 6 && n == 8) {
        out.push_back(f64_at(b.bytes, 0));
      } else if ((b.tag == 19 || b.tag == 20) && n == 24) {
        for (std::size_t i = 0; i < 3; ++i) out.push_back(f64_at(b.bytes, 8 * i));
      } else if (b.tag == 22 && n == 16) {
        out.push_back(f64_at(b.bytes, 0));
        out.push_back(f64_at(b.bytes, 8));
      } else if (auto text = slice_after_tag_prefix(b.tag, b.bytes)) {
        // A string token can hold several numbers, so its text "1 0 0" counts as three.
        std::string_view sv(reinterpret_cast<const char*>(text->data()), text->size());
        if (is_valid_utf8(sv)) numbers_of_text(sv, out);
      }
      return;
    }
    default: return;
  }
}

// Multiplies the point as a row vector, so t[0], t[3] and t[6] together make x. The scale acts
// before the translation, which is therefore not scaled: identity rows, scale 2 and translation
// (10, 0, 0) take (1, 2, 3) to (12, 4, 6).
Vector3 apply_transform(const AcisTransform& t, double x, double y, double z) {
  return {(x * t[0] + y * t[3] + z * t[6]) * t[12] + t[9], (x * t[1] + y * t[4] + z * t[7]) * t[12] + t[10],
          (x * t[2] + y * t[5] + z * t[8]) * t[12] + t[11]};
}

std::optional<std::array<double, 3>> point_coordinates(const AcisRecord& record) {
  // A position wins over loose reals wherever both occur, and the last one in the record counts.
  for (auto it = record.values.rbegin(); it != record.values.rend(); ++it)
    if (const auto* p = it->get_if<AcisValue::Position>()) return p->xyz;
  std::array<double, 3> xyz{};
  int found = 0;
  // Without a position the last three reals are taken, filled from z back to x: reals 1, 2, 3, 4
  // give (2, 3, 4).
  for (auto it = record.values.rbegin(); it != record.values.rend() && found < 3; ++it)
    if (const auto* d = it->get_if<AcisValue::Double>()) xyz[2 - found++] = d->value;
  if (found < 3) return std::nullopt;
  return xyz;
}

constexpr std::string_view kSupportedBaseTypes[] = {"body",  "lump",   "shell", "subshell", "face",      "loop",
                                                    "coedge", "edge",  "vertex", "point",   "curve",     "pcurve",
                                                    "surface", "wire", "transform", "asmheader"};

}  // namespace

// The binary flag alone picks the form; an empty or unreadable SAB payload doesn't fall back to
// the text. Parse errors are reduced to an empty result, so callers that need the reason must call
// the parser themselves.
std::optional<AcisModel> AcisData::model() const {
  if (binary) {
    if (sab_bytes.empty()) return std::nullopt;
    auto parsed = parse_sab(sab_bytes);
    if (!parsed) return std::nullopt;
    return std::move(parsed->model);
  }
  if (sat_text.empty()) return std::nullopt;
  auto parsed = parse_sat(sat_text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

std::optional<AcisModel> solid_sat_model(const AcisData& data) {
  if (data.binary || data.sat_text.empty()) return std::nullopt;
  auto parsed = parse_sat(data.sat_text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

std::optional<AcisModel> surface_sat_model(const AcisData& data) { return solid_sat_model(data); }

AcisTransform AcisModel::transform_matrix() const {
  auto record = std::find_if(records.begin(), records.end(), [](const AcisRecord& r) { return r.type_name == "transform"; });
  if (record == records.end()) return kIdentityAcisTransform;
  std::vector<double> numbers;
  for (const AcisValue& value : record->values) {
    // Checked per value, so a position may carry the list past 13; only the first 13 are copied
    // below.
    if (numbers.size() >= 13) break;
    numbers_of_value(value, numbers);
  }
  if (numbers.size() < 13) return kIdentityAcisTransform;
  AcisTransform t{};
  std::copy_n(numbers.begin(), 13, t.begin());
  return t;
}

// Gives the middle of the bounding box of the transformed points, not their mean: x values 0, 1
// and 10 give 5. Empty when the payload can't be parsed or no point record yields coordinates.
std::optional<Vector3> AcisData::point_centre() const {
  auto m = model();
  if (!m) return std::nullopt;
  AcisTransform t = m->transform_matrix();
  constexpr double kMax = std::numeric_limits<double>::max();
  // The inverted start box makes the first point set both corners.
  Vector3 lo{kMax, kMax, kMax}, hi{-kMax, -kMax, -kMax};
  std::size_t count = 0;
  for (const AcisRecord& record : m->records) {
    if (record.type_name != "point") continue;
    auto xyz = point_coordinates(record);
    if (!xyz) continue;
    Vector3 p = apply_transform(t, (*xyz)[0], (*xyz)[1], (*xyz)[2]);
    if (p.x < lo.x) lo.x = p.x;
    if (p.y < lo.y) lo.y = p.y;
    if (p.z < lo.z) lo.z = p.z;
    if (p.x > hi.x) hi.x = p.x;
    if (p.y > hi.y) hi.y = p.y;
    if (p.z > hi.z) hi.z = p.z;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return Vector3{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

std::optional<Vector3> AcisData::body_translation() const {
  auto m = model();
  if (!m) return std::nullopt;
  // Tested separately because transform_matrix() also returns the identity when the record is
  // absent. Here a missing transform gives an empty result, while one with too few numbers gives
  // (0, 0, 0).
  bool has_transform =
      std::any_of(m->records.begin(), m->records.end(), [](const AcisRecord& r) { return r.type_name == "transform"; });
  if (!has_transform) return std::nullopt;
  AcisTransform t = m->transform_matrix();
  return Vector3{t[9], t[10], t[11]};
}

void AcisModel::set_body_transform(const std::array<double, 9>& matrix, const std::array<double, 3>& translation,
                                   double scale) {
  // Builds the full value list of a transform record: a null pointer, 9 matrix numbers, 3 of
  // translation, the scale and three integers, 17 in all.
  std::vector<AcisValue> values;
  values.reserve(17);
  values.push_back(AcisValue::pointer(-1));
  for (double m : matrix) values.push_back(AcisValue::real(m));
  for (double t : translation) values.push_back(AcisValue::real(t));
  values.push_back(AcisValue::real(scale));
  values.push_back(AcisValue::integer(0));
  values.push_back(AcisValue::integer(0));
  values.push_back(AcisValue::integer(1));

  for (AcisRecord& record : records)
    if (record.type_name == "transform") {
      // An existing transform keeps its index, so pointers to it stay valid and nothing else needs
      // to change.
      record.values = std::move(values);
      return;
    }

  // The end record is set aside so that the transform gets a position before it. With five records
  // and an end record, the transform becomes index 5, the end record moves behind it and the count
  // becomes 7.
  std::optional<AcisRecord> end_record;
  auto end = std::find_if(records.begin(), records.end(), [](const AcisRecord& r) {
    return r.type_name.size() > 5 && r.type_name.starts_with("End-of");
  });
  if (end != records.end()) {
    end_record = std::move(*end);
    records.erase(end);
  }
  AcisRecord transform;
  transform.type_name = "transform";
  transform.values = std::move(values);
  transform.index = static_cast<std::uint32_t>(records.size());
  std::uint32_t new_index = transform.index;
  records.push_back(std::move(transform));
  for (AcisRecord& record : records)
    if (record.type_name == "body") {
      // Only the first body is linked, through its fourth value; a body with fewer than four
      // values is left as it is.
      if (record.values.size() >= 4) record.values[3] = AcisValue::pointer(static_cast<std::int32_t>(new_index));
      break;
    }
  if (end_record) records.push_back(std::move(*end_record));
  record_count = records.size();
}

bool is_supported_record_type(std::string_view type_name) {
  std::size_t dash = type_name.rfind('-');
  // Only the part after the last dash decides, so "plane-surface" passes as "surface", while
  // "End-of-ACIS-data" ends in "data" and is refused.
  std::string_view base = dash == std::string_view::npos ? type_name : type_name.substr(dash + 1);
  return std::find(std::begin(kSupportedBaseTypes), std::end(kSupportedBaseTypes), base) != std::end(kSupportedBaseTypes);
}

void AcisModel::retain_supported_records() {
  // The whole table is filled before any pointer is changed, since a record may point to a later
  // one. If the middle one of three records is dropped, the table is 0, -1, 1: a pointer to 2
  // becomes 1 and a pointer to 1 becomes null.
  std::vector<std::int32_t> renumber(records.size(), -1);
  std::int32_t kept = 0;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (is_supported_record_type(records[i].type_name)) renumber[i] = kept++;
  // With nothing to drop the model stays untouched, including its units.
  if (static_cast<std::size_t>(kept) == records.size()) return;
  auto remap = [&](std::int32_t p) {
    if (p < 0 || static_cast<std::size_t>(p) >= renumber.size()) return -1;
    return renumber[static_cast<std::size_t>(p)];
  };
  std::vector<AcisRecord> out;
  out.reserve(static_cast<std::size_t>(kept));
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (renumber[i] < 0) continue;
    AcisRecord& record = records[i];
    record.index = static_cast<std::uint32_t>(renumber[i]);
    record.attribute = remap(record.attribute);
    for (AcisValue& value : record.values)
      if (auto* p = value.get_if<AcisValue::Pointer>()) p->index = remap(p->index);
    out.push_back(std::move(record));
  }
  records = std::move(out);
  record_count = records.size();
  units[0] = 1.0;
}

void AcisModel::strip_edge_extras() {
  for (AcisRecord& record : records) {
    if (record.type_name != "edge" || record.values.size() <= 8) continue;
    // Removes from the back forwards so that the earlier positions still hold. Nine values
    // numbered 0 to 8 lose 8, 4 and 2, leaving 0, 1, 3, 5, 6, 7.
    record.values.pop_back();
    record.values.erase(record.values.begin() + 4);
    record.values.erase(record.values.begin() + 2);
  }
}

std::string swap_dxf_acis_chars(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    // The swap is its own inverse, since 159 - (159 - c) is c: 'A' (65) becomes '^' (94) and back.
    // Spaces, control characters and bytes above 126 pass unchanged.
    if (u >= 33 && u <= 126) c = static_cast<char>(159 - u);
  }
  return out;
}

std::string decode_dxf_acis_text(std::string_view dxf_bytes) {
  std::string latin;
  latin.reserve(dxf_bytes.size());
  for (std::size_t i = 0; i < dxf_bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(dxf_bytes[i]);
    // Drops the space that follows a caret when the next byte is 0x40 to 0x5F. This has to happen
    // before the swap, while the caret is still the coded byte: "^ A" becomes "^A" and then "A^".
    if (b == ' ' && i > 0 && dxf_bytes[i - 1] == '^' && i + 1 < dxf_bytes.size()) {
      unsigned char next = static_cast<unsigned char>(dxf_bytes[i + 1]);
      if (next >= 0x40 && next <= 0x5F) continue;
    }
    utf8_append(latin, b);
  }
  return swap_dxf_acis_chars(latin);
}

std::string encode_dxf_acis_text(std::string_view text) {
  std::string swapped = swap_dxf_acis_chars(text);
  std::string out;
  out.reserve(swapped.size() + swapped.size() / 4);
  for (std::size_t i = 0; i < swapped.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(swapped[i]);
    utf8_append(out, b);
    // Looks at the swapped text, because the caret rule concerns the stored characters: "A^" swaps
    // to "^A" and is written as "^ A".
    if (b == '^' && i + 1 < swapped.size()) {
      unsigned char next = static_cast<unsigned char>(swapped[i + 1]);
      if (next >= 0x40 && next <= 0x5F) out += ' ';
    }
  }
  return out;
}

}  // namespace zaruziru
