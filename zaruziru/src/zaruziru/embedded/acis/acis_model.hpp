#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"

namespace zaruziru {

// The kinds of an ACIS token, in the order of AcisValue's alternatives.
enum class AcisValueKind : std::uint8_t {
  Word,
  Pointer,
  Integer,
  Double,
  CountedString,
  Position,
  True,
  False,
  Terminator,
  Keyword,
  Binary,
};

// One token of an ACIS record.
struct AcisValue {
  struct Word {
    std::string text;
    bool operator==(const Word&) const = default;
  };
  struct Pointer {
    std::int32_t index = -1;
    bool operator==(const Pointer&) const = default;
  };
  struct Integer {
    std::int64_t value = 0;
    bool operator==(const Integer&) const = default;
  };
  struct Double {
    double value = 0.0;
    bool operator==(const Double&) const = default;
  };
  struct CountedString {
    std::string text;
    bool operator==(const CountedString&) const = default;
  };
  struct Position {
    std::array<double, 3> xyz{};
    bool operator==(const Position&) const = default;
  };
  struct True {
    bool operator==(const True&) const = default;
  };
  struct False {
    bool operator==(const False&) const = default;
  };
  struct Terminator {
    bool operator==(const Terminator&) const = default;
  };
  // A sense or logical word, lower case as read from SAT ("forward", "in") or as named from a SAB
  // logical ("forward_v", "I", "F").
  struct Keyword {
    std::string text;
    bool operator==(const Keyword&) const = default;
  };
  // A SAB token kept as stored: its tag and its payload, including the length field of string tags.
  struct Binary {
    std::uint8_t tag = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Binary&) const = default;
  };

  std::variant<Word, Pointer, Integer, Double, CountedString, Position, True, False, Terminator, Keyword, Binary> v;

  static AcisValue word(std::string text) { return {Word{std::move(text)}}; }
  static AcisValue pointer(std::int32_t index) { return {Pointer{index}}; }
  static AcisValue integer(std::int64_t value) { return {Integer{value}}; }
  static AcisValue real(double value) { return {Double{value}}; }
  static AcisValue counted_string(std::string text) { return {CountedString{std::move(text)}}; }
  static AcisValue position(double x, double y, double z) { return {Position{{x, y, z}}}; }
  static AcisValue logical(bool value) { return value ? AcisValue{True{}} : AcisValue{False{}}; }
  static AcisValue terminator() { return {Terminator{}}; }
  static AcisValue keyword(std::string text) { return {Keyword{std::move(text)}}; }
  static AcisValue binary(std::uint8_t tag, std::vector<std::uint8_t> bytes) { return {Binary{tag, std::move(bytes)}}; }

  AcisValueKind kind() const { return static_cast<AcisValueKind>(v.index()); }
  template <class T>
  const T* get_if() const { return std::get_if<T>(&v); }
  template <class T>
  T* get_if() { return std::get_if<T>(&v); }
  template <class T>
  bool is() const { return std::holds_alternative<T>(v); }

  // The integer of an Integer, or of a Binary integer token (tag 2 with 1 byte, 3 with 2, 4 or 21
  // with 4, 23 with 8; signed little-endian).
  std::optional<std::int64_t> as_integer() const;

  // Appends the SAT text of this one value: a name as it is, "$n" for a pointer, a real (a position's
  // three, a binary token's) by format_sat_real, "@n text" for a string ("n text" in the files before
  // version 7, `modern` false), TRUE, FALSE, "#", and another binary token by its tag.
  void write_sat(std::string& out, bool modern = true) const;
  std::string sat_text() const {
    std::string s;
    write_sat(s);
    return s;
  }

  bool operator==(const AcisValue&) const = default;
};

// "$" and the decimal index, as records refer to each other in SAT.
void write_sat_reference(std::int32_t index, std::string& out);

// The text bytes of a SAB string token: the payload after its length field for tags 7, 13 and 14
// (one byte), 8 (two bytes), 9 and 18 (four bytes); nothing for other tags or a payload shorter than
// its length field.
std::optional<std::span<const std::uint8_t>> slice_after_tag_prefix(std::uint8_t tag, std::span<const std::uint8_t> bytes);

struct AcisRecord {
  std::string type_name;  // subtypes joined by '-', e.g. "plane-surface"
  std::vector<AcisValue> values;
  std::optional<std::string> first_name_part;  // SAB only: the part before the first '-'
  std::optional<std::string> source_text;      // SAT only: the record's text as parsed
  std::uint32_t index = 0;
  std::int32_t attribute = -1;
  std::int32_t record_id = -1;

  // The text after the last '-', or the whole name.
  std::string_view base_type() const;

  bool operator==(const AcisRecord&) const = default;
};

enum class AcisParseErrorReason : std::uint8_t {
  EmptyInput,
  BadHeader,
  MissingUnitsLine,
  BadRecord,
  Truncated,
  BadSignature,
  UnexpectedTag,
  InvalidText,
};

struct AcisParseError {
  AcisParseErrorReason reason = AcisParseErrorReason::EmptyInput;
  std::string message;
  std::uint8_t tag = 0;     // UnexpectedTag: the tag byte (0 when the data ended)
  std::size_t offset = 0;   // UnexpectedTag: its offset

  bool operator==(const AcisParseError&) const = default;
};

struct AcisModel;

// The body transform: a 3 x 3 matrix by rows (T0-T8), the translation (T9-T11), the scale (T12).
using AcisTransform = std::array<double, 13>;
inline constexpr AcisTransform kIdentityAcisTransform = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// The parsed form of ACIS data, the same for SAT and SAB.
struct AcisModel {
  std::uint32_t version_major = 0;
  std::uint32_t version_minor = 0;
  std::uint32_t version_point = 0;
  std::uint64_t record_count = 0;
  std::uint64_t body_count = 0;
  bool header_flag = false;
  std::string product;
  std::string modeler_version;
  std::string date;
  std::array<double, 2> units{1e-6, 1e-10};
  std::optional<double> units_third;
  std::vector<AcisRecord> records;

  std::uint32_t version() const { return version_major * 100 + version_minor * 10 + version_point; }
  void set_version(std::uint32_t v) {
    version_major = v / 100;
    version_minor = (v % 100) / 10;
    version_point = v % 10;
  }

  static std::expected<AcisModel, AcisParseError> from_sat(std::string_view text);
  static std::expected<AcisModel, AcisParseError> from_sab(std::span<const std::uint8_t> bytes);
  std::string to_sat() const;
  std::vector<std::uint8_t> to_sab() const;

  // The body transform of the first "transform" record; the identity when it has fewer than 13 numbers.
  AcisTransform transform_matrix() const;
  void set_body_transform(const std::array<double, 9>& matrix, const std::array<double, 3>& translation, double scale);
  // Keeps the record types the writers carry into SAB data and renumbers the records and pointers.
  void retain_supported_records();
  // Drops the three extra values of edges written by newer versions.
  void strip_edge_extras();

  bool operator==(const AcisModel&) const = default;
};

// The ACIS payload of a modeler-geometry entity as it came from the file.
struct AcisData {
  std::string sat_text;
  std::vector<std::uint8_t> sab_bytes;
  bool binary = false;  // sab_bytes is the data
  // 1 by default; the DXF reader and writer code the ACIS text when it is 1, ACDSDATA sets 2.
  std::uint8_t format_version = 1;

  // The SAT text as a DWG record held it: its bytes in the record's coding, with the line ends and
  // end marker they had, and the sizes of the blocks they came in. A DWG save writes them again
  // while `sat_text` is still what they read as. They hold nothing the text does not, so two
  // payloads compare without them.
  std::vector<std::uint8_t> record_sat_bytes;
  std::vector<std::uint32_t> record_sat_block_sizes;

  std::optional<AcisModel> model() const;
  std::optional<Vector3> point_centre() const;
  std::optional<Vector3> body_translation() const;

  bool operator==(const AcisData& other) const {
    return sat_text == other.sat_text && sab_bytes == other.sab_bytes && binary == other.binary &&
           format_version == other.format_version;
  }
};

// SAT text.
std::expected<AcisModel, AcisParseError> parse_sat(std::string_view text);
std::string write_sat(const AcisModel& model);
// The lines before the end marker, each ended by LF.
std::string normalize_sat_text(std::string_view text);
std::string format_sat_real(double value);

// SAB bytes: the model and the number of bytes the data occupies.
struct SabParse {
  AcisModel model;
  std::size_t length = 0;
};
std::expected<SabParse, AcisParseError> parse_sab(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> write_sab(const AcisModel& model);

// Adds the null pointers that records of versions before 7 lack.
void upgrade_legacy_record(AcisRecord& record);

// The parsed payload of a 3DSOLID, REGION or BODY (solid) or SURFACE: SAT only.
std::optional<AcisModel> solid_sat_model(const AcisData& data);
std::optional<AcisModel> surface_sat_model(const AcisData& data);

bool is_supported_record_type(std::string_view type_name);

// The character coding of ACIS text in DXF files: every character 33..126 is stored as 159 - c.
std::string swap_dxf_acis_chars(std::string_view text);
std::string decode_dxf_acis_text(std::string_view dxf_bytes);
std::string encode_dxf_acis_text(std::string_view text);

}  // namespace zaruziru
