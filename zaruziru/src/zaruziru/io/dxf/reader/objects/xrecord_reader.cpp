// XRECORD: an application's list of typed group values.
#include <limits>

#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/basic_types/hex_text.hpp"

namespace zaruziru::object_reading {

namespace {

enum class OpenGroup : std::uint8_t { None, Reactors, XDictionary };

// Expects a code from 330 to 369, which the caller checks, in steps of ten: 345 is a hard pointer
// and 350 a soft owner.
ReferenceKind reference_kind_of_code(std::int32_t code) {
  if (code < 340) return ReferenceKind::SoftPointer;
  if (code < 350) return ReferenceKind::HardPointer;
  if (code < 360) return ReferenceKind::SoftOwner;
  return ReferenceKind::HardOwner;
}

template <class T>
std::optional<T> integer_in_range(std::string_view text) {
  auto v = parse_dxf_integer(text);
  // Checked before the cast so that a number too large is refused and not wrapped: 256 as a byte
  // gives nothing, not 0.
  if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(*v);
}

std::optional<std::uint8_t> byte_text(std::string_view text) {
  // Numbers such as -5 would fail the range check anyway; this test also refuses -0, which equals
  // zero.
  if (!text.empty() && text.front() == '-') return std::nullopt;
  return integer_in_range<std::uint8_t>(text);
}

// An unreadable coordinate becomes 0.0, where other unreadable numbers are kept as text.
double coordinate_of(const DxfPair& pair) { return parse_dxf_double(pair.trimmed_text()).value_or(0.0); }

// Splits a record into its head and its data. Each pair is offered to take_common() first, and
// what it refuses becomes a value in file order, so a pair it accepts never shows up among the
// values.
class XRecordReader {
 public:
  explicit XRecordReader(DxfStreamReader& stream) : stream_(stream) {}

  CadResult<XRecord> read() {
    auto read = read_record_pairs(stream_, [this](const DxfPair& pair) -> CadResult<void> {
      if (take_common(pair)) return {};
      return take_value(pair);
    });
    if (!read) return std::unexpected(std::move(read.error()));
    return std::move(record_);
  }

 private:
  // The pairs that never become values.
  bool take_common(const DxfPair& pair) {
    const std::string_view text = pair.value_text();
    switch (pair.raw_code) {
      case 5: set_handle(record_.handle, pair); return true;
      // Only the record's own subclass marker is swallowed; any other marker is kept as a value.
      case 100: return text == "AcDbXrecord";
      case 102:
        if (text == "{ACAD_REACTORS") {
          group_ = OpenGroup::Reactors;
          return true;
        }
        if (text == "{ACAD_XDICTIONARY") {
          group_ = OpenGroup::XDictionary;
          return true;
        }
        // A closing brace is swallowed only when it ends one of the two groups above. The braces
        // of other groups stay among the values, so those groups are kept whole.
        if (text == "}" && group_ != OpenGroup::None) {
          group_ = OpenGroup::None;
          return true;
        }
        return false;
      case 280:
        // The cloning flag opens the data; a 280 among the values is a value.
        if (cloning_taken_ || !record_.values.empty()) return false;
        cloning_taken_ = true;
        // A number outside 0 to 5 is stored as 0. One that does not read as a 16-bit integer
        // leaves the default, yet the flag still counts as taken.
        if (auto v = pair.value.as_i16()) record_.cloning_flag = *v >= 0 && *v <= 5 ? static_cast<std::uint8_t>(*v) : 0;
        return true;
      case 330:
        if (group_ == OpenGroup::Reactors) {
          record_.reactors.push_back(handle_or_zero(pair));
          return true;
        }
        // Outside the known groups the first 330 is the owner, even if it reads as zero. Later
        // ones return false and become values with a reference.
        if (group_ == OpenGroup::None && !owner_taken_) {
          record_.owner_handle = handle_or_zero(pair);
          owner_taken_ = true;
          return true;
        }
        return false;
      case 360:
        if (group_ == OpenGroup::XDictionary) {
          record_.xdictionary_handle = handle_or_zero(pair);
          return true;
        }
        return false;
      default: return false;
    }
  }

  void push(std::int32_t code, auto value) { record_.values.push_back(GroupValue{code, std::move(value)}); }
  void push_text(const DxfPair& pair) { push(pair.raw_code, pair.text()); }

  template <class T>
  void push_number(const DxfPair& pair, std::optional<T> value) {
    if (value)
      push(pair.raw_code, *value);
    else
      push_text(pair);
  }

  CadResult<void> take_value(const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    const std::string_view text = pair.trimmed_text();
    // The code alone picks the kind; the text only decides whether the value can be stored in that
    // form.
    switch (object_value_kind_of_code(code)) {
      case ObjectValueKind::String: push_text(pair); return {};
      case ObjectValueKind::Point: return take_point(pair);
      case ObjectValueKind::Double: push_number(pair, parse_dxf_double(text)); return {};
      case ObjectValueKind::Byte: push_number(pair, byte_text(text)); return {};
      case ObjectValueKind::Int16: push_number(pair, integer_in_range<std::int16_t>(text)); return {};
      case ObjectValueKind::Int32: push_number(pair, integer_in_range<std::int32_t>(text)); return {};
      case ObjectValueKind::Int64: push_number(pair, integer_in_range<std::int64_t>(text)); return {};
      case ObjectValueKind::Bool: {
        auto v = integer_in_range<std::int32_t>(text);
        // Any non-zero integer is true; a text that is no integer falls back to being stored as
        // text.
        push_number(pair, v ? std::optional<bool>(*v != 0) : std::nullopt);
        return {};
      }
      case ObjectValueKind::Handle:
      case ObjectValueKind::ObjectReference: {
        auto h = handle_of(pair);
        push_number(pair, h);
        // Comes on top of the value pushed above. A handle under a code outside 330 to 369 is a
        // value only.
        if (h && code >= 330 && code <= 369) record_.references.push_back(ObjectReference{*h, reference_kind_of_code(code)});
        return {};
      }
      case ObjectValueKind::BinaryChunk: {
        std::vector<std::uint8_t> bytes = lenient_hex_bytes(text);
        // The chunk is kept twice, joined to the record's running bytes and as its own value. The
        // copy must come first, because the push moves the bytes away.
        record_.binary_data.insert(record_.binary_data.end(), bytes.begin(), bytes.end());
        push(code, std::move(bytes));
        return {};
      }
      case ObjectValueKind::Unknown:
        push_text(pair);
        // A single unknown code clears this for the whole record.
        record_.all_values_recognised = false;
        return {};
    }
    push_text(pair);
    return {};
  }

  // A point starts at its x pair; y and z follow only when their codes come right after it.
  CadResult<void> take_point(const DxfPair& x_pair) {
    const std::int32_t code = x_pair.raw_code;
    Vector3 point{coordinate_of(x_pair), 0.0, 0.0};
    for (std::int32_t axis = 1; axis <= 2; ++axis) {
      // Reads ahead from the stream, so the y and z pairs do not pass through take_common().
      auto next = stream_.read_pair();
      if (!next) return std::unexpected(std::move(next.error()));
      // The end of the stream also ends the point, and the coordinates not read stay 0.
      if (!*next) break;
      DxfPair& pair = **next;
      // Code 10 expects 20 and then 30. If 30 follows 10 directly, the point ends with y and z at
      // 0 and the 30 is read again as a pair of its own.
      if (pair.raw_code != code + 10 * axis) {
        // Handed back so that the record loop sees it, above all a group 0 that ends the record.
        stream_.push_back(std::move(pair));
        break;
      }
      (axis == 1 ? point.y : point.z) = coordinate_of(pair);
    }
    push(code, point);
    return {};
  }

  DxfStreamReader& stream_;
  XRecord record_;
  OpenGroup group_ = OpenGroup::None;
  // Kept apart from the handle because a zero owner handle still counts as taken.
  bool owner_taken_ = false;
  bool cloning_taken_ = false;
};

}  // namespace

CadResult<XRecord> read_xrecord(DxfStreamReader& stream) { return XRecordReader(stream).read(); }

CadResult<ObjectPtr> read_xrecord_record(ObjectReadContext& context) {
  return share_result(read_xrecord(context.stream()));
}

}  // namespace zaruziru::object_reading
