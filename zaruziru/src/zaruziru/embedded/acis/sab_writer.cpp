/*
 * Serialises an AcisModel to binary SAB bytes, with AcisModel::to_sab forwarding to write_sab. The
 * header goes out first, then the records in model order, then an end marker, all appended to the
 * one buffer held by SabWriter. Each item is a tag byte followed by its payload, except for the
 * signature and the four fixed header integers, which have no tag. write_values decides for each
 * record which runs of three numbers become a single packed triple, and hands the other values to
 * SabWriter::token one at a time.
 */
#include <algorithm>
#include <bit>

#include "zaruziru/embedded/acis/acis_model.hpp"

namespace zaruziru {

namespace {

enum class Sense : std::uint8_t { None, True, False };

// The logical tag a sense word is written with. The words that the reader gives to logical values
// ("I", "F", "forward_v", "reverse_v") belong here too, so that a model read from SAB writes its
// logicals back as logicals.
Sense classify_sense_word(std::string_view word) {
  // Matching is exact and case-sensitive: "forward" becomes a logical, while "Forward" gives None
  // and is written as a string.
  static constexpr std::string_view kTrue[] = {"forward", "single", "in", "I", "forward_v"};
  static constexpr std::string_view kFalse[] = {"reversed", "double", "out", "F", "reverse_v", "reversed_v"};
  for (auto w : kTrue)
    if (w == word) return Sense::True;
  for (auto w : kFalse)
    if (w == word) return Sense::False;
  return Sense::None;
}

// In these records an Integer value is written as a double. SAT text spells a whole coordinate as
// "5", which the text reader stores as an Integer, so without this test a point at 5 would be
// written with the integer tag.
bool is_coordinate_record(std::string_view base) {
  return base == "edge" || base == "curve" || base == "point" || base == "pcurve" || base == "surface";
}

// Marks a slot that holds one plain value instead of a triple. Unused trailing entries of a row
// are zero as well, which is why count, not the value, ends a row.
constexpr std::uint8_t kSkip = 0;

struct PackingRow {
  std::string_view type_name;
  std::array<std::uint8_t, 5> slots;
  std::size_t count;
};

// Each row lists the tags of a type's leading geometry in order. For a torus-surface, three
// numbers go under tag 19, three under tag 20, two single values follow on their own, and the last
// three numbers go under tag 20.
constexpr PackingRow kPacking[] = {
    {"point", {19}, 1},
    {"cone-surface", {19, 20, 20}, 3},
    {"plane-surface", {19, 20, 20}, 3},
    {"ellipse-curve", {19, 20, 20}, 3},
    {"intcurve-curve", {19, 20, 20}, 3},
    {"spline-surface", {19, 20, 20}, 3},
    {"torus-surface", {19, 20, kSkip, kSkip, 20}, 5},
    {"sphere-surface", {19, kSkip, 20, 20}, 4},
    {"straight-curve", {19, 20}, 2},
};

class SabWriter {
 public:
  std::vector<std::uint8_t> out;

  SabWriter() { out.reserve(8192); }

  void u8(std::uint8_t v) { out.push_back(v); }
  void uint(std::uint64_t v, int size) {
    // Low byte first on any host: 0x1234 with size 2 gives 34 12.
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void f64(double v) { uint(std::bit_cast<std::uint64_t>(v), 8); }
  void bytes(std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

  void string(std::string_view s) {
    if (s.size() < 256) {
      u8(7);
      uint(s.size(), 1);
    } else if (s.size() < 65536) {
      u8(8);
      uint(s.size(), 2);
    } else {
      u8(9);
      uint(std::min<std::uint64_t>(s.size(), 0xFFFFFFFFu), 4);
      // Cut to the same limit as the length just written, so that length and text agree.
      s = s.substr(0, std::min<std::size_t>(s.size(), 0xFFFFFFFFu));
    }
    bytes(s);
  }

  // A name part with a one-byte length; longer parts are cut to at most 255 bytes of whole characters.
  void name_part(std::uint8_t tag, std::string_view part) {
    if (part.size() > 255) {
      // part[255] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut
      // moves back to the start of that character: a three-byte character starting at 254 is left
      // out whole, and the part keeps 254 bytes.
      std::size_t cut = 255;
      while (cut > 0 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80) --cut;
      part = part.substr(0, cut);
    }
    u8(tag);
    uint(part.size(), 1);
    bytes(part);
  }

  void sense_or_string(std::string_view text) {
    switch (classify_sense_word(text)) {
      case Sense::True: u8(11); return;
      case Sense::False: u8(10); return;
      case Sense::None: string(text); return;
    }
  }

  void token(const AcisValue& value, bool coordinate_record) {
    switch (value.kind()) {
      case AcisValueKind::Pointer:
        u8(12);
        // A null pointer, index -1, becomes FF FF FF FF.
        uint(static_cast<std::uint32_t>(std::get<AcisValue::Pointer>(value.v).index), 4);
        return;
      case AcisValueKind::Integer: {
        std::int64_t i = std::get<AcisValue::Integer>(value.v).value;
        if (coordinate_record) {
          u8(6);
          f64(static_cast<double>(i));
        } else {
          u8(4);
          uint(static_cast<std::uint32_t>(i), 4);
        }
        return;
      }
      case AcisValueKind::Double:
        u8(6);
        f64(std::get<AcisValue::Double>(value.v).value);
        return;
      case AcisValueKind::Position:
        u8(19);
        for (double d : std::get<AcisValue::Position>(value.v).xyz) f64(d);
        return;
      case AcisValueKind::True: u8(11); return;
      case AcisValueKind::False: u8(10); return;
      case AcisValueKind::Terminator: u8(17); return;
      case AcisValueKind::Keyword: sense_or_string(std::get<AcisValue::Keyword>(value.v).text); return;
      case AcisValueKind::Word: {
        const std::string& w = std::get<AcisValue::Word>(value.v).text;
        if (w == "{")
          u8(15);
        else if (w == "}")
          u8(16);
        else
          sense_or_string(w);
        return;
      }
      case AcisValueKind::CountedString: sense_or_string(std::get<AcisValue::CountedString>(value.v).text); return;
      case AcisValueKind::Binary: {
        const auto& b = std::get<AcisValue::Binary>(value.v);
        u8(b.tag);
        // No length is added here, so the stored bytes must already include any length prefix the
        // tag calls for.
        out.insert(out.end(), b.bytes.begin(), b.bytes.end());
        return;
      }
    }
  }
};

bool is_number(const AcisValue& v) { return v.is<AcisValue::Integer>() || v.is<AcisValue::Double>(); }

// Call only after is_number has accepted the value; std::get throws for other kinds.
double number_of(const AcisValue& v) {
  if (const auto* i = v.get_if<AcisValue::Integer>()) return static_cast<double>(i->value);
  return std::get<AcisValue::Double>(v.v).value;
}

void write_values(SabWriter& w, const AcisRecord& record) {
  bool coordinate = is_coordinate_record(record.base_type());
  const auto& values = record.values;
  const PackingRow* row = nullptr;
  for (const auto& r : kPacking)
    if (r.type_name == record.type_name) row = &r;
  auto first_number = std::find_if(values.begin(), values.end(), is_number);
  if (!row || first_number == values.end()) {
    for (const auto& v : values) w.token(v, coordinate);
    return;
  }
  // Pointers and words ahead of the first number must not use up slots, so slot matching begins
  // here.
  std::size_t first = static_cast<std::size_t>(first_number - values.begin());
  std::size_t slot = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const AcisValue& v = values[i];
    const auto* b = v.get_if<AcisValue::Binary>();
    // A triple that is already packed still fills its slot, which keeps later numbers lined up
    // with the row when packed and loose values are mixed.
    if (v.is<AcisValue::Position>() || (b && (b->tag == 19 || b->tag == 20))) {
      ++slot;
      w.token(v, coordinate);
      continue;
    }
    if (i >= first && slot < row->count) {
      std::uint8_t tag = row->slots[slot];
      if (tag == kSkip) {
        ++slot;
        w.token(v, coordinate);
        continue;
      }
      if (i + 2 < values.size() && is_number(values[i]) && is_number(values[i + 1]) && is_number(values[i + 2])) {
        w.u8(tag);
        for (std::size_t k = 0; k < 3; ++k) w.f64(number_of(values[i + k]));
        ++slot;
        i += 2;
        continue;
      }
    }
    w.token(v, coordinate);
  }
}

}  // namespace

std::vector<std::uint8_t> write_sab(const AcisModel& model) {
  SabWriter w;
  w.bytes("ACIS BinaryFile");
  w.uint(model.version(), 4);
  // Versions from 7 on get a zero here, the same rule write_sat follows.
  w.uint(model.version_major <= 6 ? static_cast<std::uint32_t>(model.record_count) : 0u, 4);
  w.uint(static_cast<std::uint32_t>(model.body_count), 4);
  w.uint(model.header_flag ? 1 : 0, 4);
  w.string(model.product);
  w.string(model.modeler_version);
  w.string(model.date);
  w.u8(6);
  w.f64(model.units[0]);
  w.u8(6);
  w.f64(model.units[1]);
  if (model.units_third) {
    w.u8(6);
    w.f64(*model.units_third);
  }
  for (const AcisRecord& record : model.records) {
    std::string_view name = record.type_name;
    std::size_t start = 0;
    while (true) {
      // Tag 14 announces that more parts follow and tag 13 closes the name: "cone-surface" becomes
      // 14 "cone", 13 "surface".
      std::size_t dash = name.find('-', start);
      if (dash == std::string_view::npos) {
        w.name_part(13, name.substr(start));
        break;
      }
      w.name_part(14, name.substr(start, dash - start));
      start = dash + 1;
    }
    w.u8(12);
    w.uint(static_cast<std::uint32_t>(record.attribute), 4);
    w.u8(4);
    w.uint(static_cast<std::uint32_t>(record.record_id), 4);
    write_values(w, record);
    // parse_sat_record does not store the closing terminator among the values, so it is added
    // here.
    w.u8(17);
  }
  // Written as a single part with its hyphens kept, unlike the record names above.
  w.name_part(13, "End-of-ACIS-data");
  // A member of a local object is not moved implicitly; without std::move the whole buffer would
  // be copied.
  return std::move(w.out);
}

std::vector<std::uint8_t> AcisModel::to_sab() const { return write_sab(*this); }

}  // namespace zaruziru
