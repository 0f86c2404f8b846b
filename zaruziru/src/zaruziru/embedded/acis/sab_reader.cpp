/*
 * Parses SAB bytes into a model through a cursor that moves over tagged tokens. The header comes
 * first, then records until the end marker or the end of the data, and last a pass over the
 * finished records that names their logical values. Errors travel up as values, and the first one
 * abandons the parse. Numbers and strings inside records stay as raw tokens, while pointers and
 * logicals are decoded at once.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"

namespace zaruziru {

namespace {

// This signature is 15 bytes long and the next one 14, which the size test and the start position
// in parse_sab take into account.
constexpr std::string_view kAcisSignature = "ACIS BinaryFile";
constexpr std::string_view kAsmSignature = "ASM BinaryFile";

AcisParseError truncated() { return {AcisParseErrorReason::Truncated, "truncated SAB data"}; }
AcisParseError unexpected_tag(std::uint8_t tag, std::size_t offset) {
  return {AcisParseErrorReason::UnexpectedTag, "unexpected SAB tag", tag, offset};
}
AcisParseError invalid_text() { return {AcisParseErrorReason::InvalidText, "SAB text is not UTF-8"}; }

// Cursor over borrowed bytes, which must outlive it. The position is public so that the token
// readers can step over tags and report offsets.
class SabReader {
 public:
  explicit SabReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t pos = 0;

  bool at_end() const { return pos >= data_.size(); }
  // The position may lie past the end: parse_sab sets it to 15 even for a 14-byte input. Returning
  // 0 then keeps the subtraction from wrapping round.
  std::size_t left() const { return pos < data_.size() ? data_.size() - pos : 0; }
  // Has no bounds check; call it only after at_end() returned false.
  std::uint8_t peek() const { return data_[pos]; }
  std::span<const std::uint8_t> data() const { return data_; }

  std::expected<std::span<const std::uint8_t>, AcisParseError> take(std::size_t n) {
    // Comparing with the bytes left, not with pos + n, can't overflow. On failure the position
    // doesn't move.
    if (n > left()) return std::unexpected(truncated());
    auto s = data_.subspan(pos, n);
    pos += n;
    return s;
  }
  // Reads little-endian, at most 8 bytes.
  std::expected<std::uint64_t, AcisParseError> uint(std::size_t size) {
    auto s = take(size);
    if (!s) return std::unexpected(s.error());
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint64_t>((*s)[i]) << (8 * i);
    return v;
  }

 private:
  std::span<const std::uint8_t> data_;
};

std::expected<std::uint32_t, AcisParseError> read_sab_u32(SabReader& r) {
  auto v = r.uint(4);
  if (!v) return std::unexpected(v.error());
  return static_cast<std::uint32_t>(*v);
}

std::size_t string_length_size(std::uint8_t tag) {
  switch (tag) {
    case 7:
    case 13:
    case 14: return 1;
    case 8: return 2;
    case 9:
    case 18: return 4;
    default: return 0;
  }
}

// A string token's payload after the tag, length field included.
std::expected<std::span<const std::uint8_t>, AcisParseError> read_string_payload(SabReader& r, std::uint8_t tag) {
  // Call with the position just past the tag. The start is taken before the length field so that
  // the field stays in the result: 03 'a' 'b' 'c' under tag 7 returns all four bytes.
  std::size_t start = r.pos;
  std::size_t length_size = string_length_size(tag);
  auto length = r.uint(length_size);
  if (!length) return std::unexpected(length.error());
  // Compared in 64 bits before the length is narrowed and added to the position.
  if (*length > r.left()) return std::unexpected(truncated());
  r.pos += static_cast<std::size_t>(*length);
  return r.data().subspan(start, r.pos - start);
}

std::expected<std::string, AcisParseError> text_of(std::span<const std::uint8_t> bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (!is_valid_utf8(text)) return std::unexpected(invalid_text());
  return text;
}

std::expected<std::string, AcisParseError> read_sab_string(SabReader& r) {
  // Tag 0 in the error stands for data that ended where a tag was due.
  if (r.at_end()) return std::unexpected(unexpected_tag(0, r.pos));
  std::uint8_t tag = r.peek();
  // Only value strings are accepted; tags 13 and 14 belong to record names.
  if (tag != 7 && tag != 8 && tag != 9 && tag != 18) return std::unexpected(unexpected_tag(tag, r.pos));
  ++r.pos;
  auto payload = read_string_payload(r, tag);
  if (!payload) return std::unexpected(payload.error());
  return text_of(payload->subspan(string_length_size(tag)));
}

std::expected<double, AcisParseError> read_sab_double(SabReader& r) {
  if (r.at_end()) return std::unexpected(unexpected_tag(0, r.pos));
  if (r.peek() != 6) return std::unexpected(unexpected_tag(r.peek(), r.pos));
  ++r.pos;
  auto v = r.uint(8);
  if (!v) return std::unexpected(v.error());
  return std::bit_cast<double>(*v);
}

// Fixed payload sizes of the value tags; -1 for tags with a length field or no payload rule.
constexpr int fixed_size(std::uint8_t tag) {
  switch (tag) {
    case 2: return 1;
    case 3: return 2;
    case 4:
    case 5:
    case 21: return 4;
    case 6:
    case 23: return 8;
    case 15:
    case 16: return 0;
    case 19:
    case 20: return 24;
    case 22: return 16;
    default: return -1;
  }
}

// An end marker is reported by the flag, and its record isn't added to the model.
struct SabRecordResult {
  AcisRecord record;
  bool end_marker = false;
};

// Reads one record from its name to its closing tag 17. The caller passes the index, which must be
// the position the record will take in the model, since pointers count by it.
std::expected<SabRecordResult, AcisParseError> read_sab_record(SabReader& r, std::uint32_t index) {
  SabRecordResult out;
  AcisRecord& record = out.record;
  record.index = index;
  std::vector<std::string> parts;
  while (true) {
    if (r.at_end()) return std::unexpected(unexpected_tag(0, r.pos));
    std::uint8_t tag = r.peek();
    if (tag != 13 && tag != 14) return std::unexpected(unexpected_tag(tag, r.pos));
    ++r.pos;
    auto payload = read_string_payload(r, tag);
    if (!payload) return std::unexpected(payload.error());
    auto part = text_of(payload->subspan(1));
    if (!part) return std::unexpected(part.error());
    parts.push_back(std::move(*part));
    // Tag 14 announces a further name part and tag 13 closes the name: 14 "plane" and 13 "surface"
    // make "plane-surface".
    if (tag == 13) break;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) record.type_name += '-';
    record.type_name += parts[i];
  }
  // A name without a dash leaves first_name_part unset; "plane-surface" sets it to "plane".
  if (std::size_t dash = record.type_name.find('-'); dash != std::string::npos)
    record.first_name_part = record.type_name.substr(0, dash);
  // Returns before any value is read, so the cursor stands right behind the marker's name.
  // parse_sab takes that position as the length of the data.
  if (record.type_name == "End-of-ACIS-data" || record.type_name == "End-of-ASM-data") {
    out.end_marker = true;
    return out;
  }
  // The attribute and the id are recognised only here, directly after the name and in this order.
  // Either may be missing and then stays -1; the same tags further on become ordinary values.
  if (!r.at_end() && r.peek() == 12) {
    ++r.pos;
    auto v = r.uint(4);
    if (!v) return std::unexpected(v.error());
    record.attribute = static_cast<std::int32_t>(*v);
  }
  if (!r.at_end() && r.peek() == 4) {
    ++r.pos;
    auto v = r.uint(4);
    if (!v) return std::unexpected(v.error());
    record.record_id = static_cast<std::int32_t>(*v);
  }
  // Data that ends between two tokens closes the record as tag 17 does, without an error.
  while (!r.at_end()) {
    std::size_t offset = r.pos;
    std::uint8_t tag = r.peek();
    ++r.pos;
    if (tag == 17) break;
    // A tag outside 2 to 23 has no size rule, so the reader couldn't find the token after it.
    if (tag < 2 || tag > 23) return std::unexpected(unexpected_tag(tag, offset));
    switch (tag) {
      case 10:
        record.values.push_back(AcisValue::logical(false));
        continue;
      case 11:
        record.values.push_back(AcisValue::logical(true));
        continue;
      case 12: {
        auto v = r.uint(4);
        if (!v) return std::unexpected(v.error());
        record.values.push_back(AcisValue::pointer(static_cast<std::int32_t>(*v)));
        continue;
      }
      default:
        break;
    }
    std::span<const std::uint8_t> payload;
    // Tags 10, 11, 12 and 17 are dealt with above, so those without a fixed size here are 7, 8, 9,
    // 13, 14 and 18, each with a length field.
    if (int size = fixed_size(tag); size >= 0) {
      auto s = r.take(static_cast<std::size_t>(size));
      if (!s) return std::unexpected(s.error());
      payload = *s;
    } else {
      auto s = read_string_payload(r, tag);
      if (!s) return std::unexpected(s.error());
      payload = *s;
    }
    // The token keeps its tag and exact bytes, so an integer or real from SAB is a Binary value,
    // not an Integer or Double.
    record.values.push_back(AcisValue::binary(tag, std::vector<std::uint8_t>(payload.begin(), payload.end())));
  }
  return out;
}

bool is_logical(const AcisValue& v) { return v.is<AcisValue::True>() || v.is<AcisValue::False>(); }

void name_logical(AcisValue& v, std::string_view if_true, std::string_view if_false) {
  // The caller must have checked is_logical(), because everything other than True takes the second
  // word.
  v = AcisValue::keyword(std::string(v.is<AcisValue::True>() ? if_true : if_false));
}

// Turns the logical values of a record into the sense words its type gives them.
void assign_sab_sense_words(AcisRecord& record) {
  std::string_view base = record.base_type();
  std::string_view name = record.type_name;
  auto& values = record.values;
  if (base == "coedge" || base == "edge") {
    // Only the first logical is the sense; later ones stay TRUE or FALSE.
    for (auto& v : values)
      if (is_logical(v)) {
        name_logical(v, "forward", "reversed");
        break;
      }
    return;
  }
  if (base == "face") {
    // A face is read from its end: the last two values True and False become "forward" and
    // "double". Each is changed only if it is a logical.
    if (values.size() >= 2) {
      if (is_logical(values[values.size() - 2])) name_logical(values[values.size() - 2], "forward", "reversed");
      if (is_logical(values.back())) name_logical(values.back(), "single", "double");
    }
    return;
  }
  std::size_t n = 0;
  // Must be tested before the general surface rule, which would match this name too. The third
  // logical is the sense, so True, False, True, False become "I", "F", "forward", "F".
  if (name == "cone-surface") {
    for (auto& v : values)
      if (is_logical(v)) {
        if (n++ == 2)
          name_logical(v, "forward", "reversed");
        else
          name_logical(v, "I", "F");
      }
  } else if (name.ends_with("-surface")) {
    // On other surfaces the first logical gives the v direction: True, True, False become
    // "forward_v", "I", "F".
    for (auto& v : values)
      if (is_logical(v)) {
        if (n++ == 0)
          name_logical(v, "forward_v", "reverse_v");
        else
          name_logical(v, "I", "F");
      }
  } else if (name == "ellipse-curve" || name == "straight-curve") {
    // These two curves have no sense word among their logicals, so they are kept out of the
    // general curve rule below.
    for (auto& v : values)
      if (is_logical(v)) name_logical(v, "I", "F");
  } else if (name.ends_with("-curve")) {
    for (auto& v : values)
      if (is_logical(v)) {
        if (n++ == 0)
          name_logical(v, "forward", "reversed");
        else
          name_logical(v, "I", "F");
      }
  }
}

}  // namespace

std::expected<SabParse, AcisParseError> parse_sab(std::span<const std::uint8_t> bytes) {
  std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The 15-byte minimum keeps the start position within the data. Exactly 14 bytes pass only as
  // the shorter signature, and the first header read then reports truncation.
  bool signature_ok = bytes.size() >= 15 ? (head.starts_with(kAcisSignature) || head.starts_with(kAsmSignature))
                                         : (bytes.size() == 14 && head == kAsmSignature);
  if (!signature_ok) return std::unexpected(AcisParseError{AcisParseErrorReason::BadSignature, "not SAB data"});
  SabReader r(bytes);
  // Both signatures start the header at byte 15, so the shorter one is followed by one byte that
  // is skipped.
  r.pos = 15;
  AcisModel model;
  auto version = read_sab_u32(r);
  if (!version) return std::unexpected(version.error());
  auto records = read_sab_u32(r);
  if (!records) return std::unexpected(records.error());
  auto bodies = read_sab_u32(r);
  if (!bodies) return std::unexpected(bodies.error());
  auto flag = read_sab_u32(r);
  if (!flag) return std::unexpected(flag.error());
  model.set_version(*version);
  // Keeps the header's number, which isn't compared with the records read below.
  model.record_count = *records;
  model.body_count = *bodies;
  model.header_flag = *flag != 0;
  for (std::string* field : {&model.product, &model.modeler_version, &model.date}) {
    auto s = read_sab_string(r);
    if (!s) return std::unexpected(s.error());
    *field = std::move(*s);
  }
  for (double& unit : model.units) {
    auto d = read_sab_double(r);
    if (!d) return std::unexpected(d.error());
    unit = *d;
  }
  // The third unit is optional. A real can't be mistaken for a record, which has to start with tag
  // 13 or 14.
  if (!r.at_end() && r.peek() == 6) {
    auto d = read_sab_double(r);
    if (!d) return std::unexpected(d.error());
    model.units_third = *d;
  }
  // Without an end marker the data is taken to fill the whole input.
  std::size_t length = bytes.size();
  while (!r.at_end()) {
    std::uint8_t tag = r.peek();
    if (tag != 13 && tag != 14) return std::unexpected(unexpected_tag(tag, r.pos));
    auto record = read_sab_record(r, static_cast<std::uint32_t>(model.records.size()));
    if (!record) return std::unexpected(record.error());
    if (record->end_marker) {
      length = r.pos;
      break;
    }
    model.records.push_back(std::move(record->record));
  }
  // Uses the header's combined number, where 700 stands for major version 7.
  if (*version < 700)
    for (auto& record : model.records) upgrade_legacy_record(record);
  for (auto& record : model.records) assign_sab_sense_words(record);
  return SabParse{std::move(model), length};
}

// Drops the length; call parse_sab when the number of bytes used matters.
std::expected<AcisModel, AcisParseError> AcisModel::from_sab(std::span<const std::uint8_t> bytes) {
  auto parsed = parse_sab(bytes);
  if (!parsed) return std::unexpected(parsed.error());
  return std::move(parsed->model);
}

}  // namespace zaruziru
