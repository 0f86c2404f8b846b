/*
 * Turns a run of 1000-range pairs into blocks of values, one block for each application name pair.
 * read_extended_data pulls pairs from the stream and feeds them to the collector until a pair ends
 * the run, then hands that pair to its caller, who must put it back for the record to go on.
 * Between pairs the collector holds the open block and a partly read point, and finish_block
 * closes both.
 */
#include "zaruziru/io/dxf/reader/records/extended_data_reader.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/io/dxf/application_blocks.hpp"

namespace zaruziru {

namespace {

// 1004 text: pieces of two bytes (the last may have one); each an optional '+' and hex digits.
std::vector<std::uint8_t> extended_data_bytes(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2 + 1);
  // A piece that is not hexadecimal is left out without shifting the pieces after it: "0AFF" gives
  // 10 and 255, "+F" gives 15, and "G10A" gives only 10.
  for (std::size_t i = 0; i < text.size(); i += 2) {
    std::string_view piece = text.substr(i, 2);
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) continue;
    int value = 0;
    bool ok = true;
    for (char c : piece) {
      const int d = hex_digit_value(c);
      if (d < 0) {
        ok = false;
        break;
      }
      value = value * 16 + d;
    }
    if (ok) out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

ExtendedDataKind point_kind_of_z_code(std::int32_t code) {
  switch (code) {
    case 1031: return ExtendedDataKind::WorldPosition;
    case 1032: return ExtendedDataKind::WorldDisplacement;
    case 1033: return ExtendedDataKind::WorldDirection;
    default: return ExtendedDataKind::Point;
  }
}

}  // namespace

bool ends_extended_data(std::int32_t code) {
  // The codes that pass both tests are 1000-1005, 1010-1013, 1020-1023, 1030-1033, 1040-1042, 1070
  // and 1071, the same ones that take handles.
  if (code < 1000 || code > 1071) return true;
  return (code >= 1006 && code <= 1009) || (code >= 1014 && code <= 1019) || (code >= 1024 && code <= 1029) ||
         (code >= 1034 && code <= 1039) || (code >= 1043 && code <= 1069);
}

void ExtendedDataCollector::take(const DxfPair& pair) {
  const std::int32_t code = pair.raw_code;
  if (ends_extended_data(code)) return;
  if (code == 1001) {
    // The block before is closed first, so it is kept even if it got no values.
    finish_block();
    current_.emplace();
    current_->application_name = pair.text();
    return;
  }
  if (!current_) return;
  auto& values = current_->values;
  switch (code) {
    case 1000: values.push_back(ExtendedDataValue::string(pair.text())); break;
    case 1002: values.push_back(ExtendedDataValue::control_string(pair.text())); break;
    case 1003: values.push_back(ExtendedDataValue::layer_name(pair.text())); break;
    case 1004: values.push_back(ExtendedDataValue::binary(extended_data_bytes(pair.value_text()))); break;
    case 1005:
      if (auto h = Handle::from_hex_digits(pair.value_text())) values.push_back(ExtendedDataValue::handle(*h));
      break;
    case 1040:
    case 1041:
    case 1042:
      if (auto d = pair.value.as_double()) {
        auto kind = code == 1040 ? ExtendedDataKind::Real
                                 : (code == 1041 ? ExtendedDataKind::Distance : ExtendedDataKind::ScaleFactor);
        values.push_back(ExtendedDataValue::real(kind, *d));
      }
      break;
    case 1070:
      if (auto v = pair.value.as_i16()) values.push_back(ExtendedDataValue::int16(*v));
      break;
    case 1071:
      if (auto v = pair.value.as_i32()) values.push_back(ExtendedDataValue::int32(*v));
      break;
    default:
      if (code >= 1010 && code <= 1013) {
        // An x starts a new point, so axes left from an unfinished one cannot mix into it.
        point_.reset();
        point_axis_of_code(point_, pair);
      } else if (code >= 1020 && code <= 1023) {
        point_axis_of_code(point_, pair);
      } else if (code >= 1030 && code <= 1033) {
        point_axis_of_code(point_, pair);
        // The z pair completes the point and alone decides its kind: 1011, 1021, 1031 give one
        // WorldPosition. Without both x and y nothing is stored, and a point whose z pair never
        // comes is dropped.
        if (point_.has_xy())
          values.push_back(
              ExtendedDataValue::point(point_kind_of_z_code(code), Vector3{*point_.x, *point_.y, point_.z.value_or(0.0)}));
        point_.reset();
      }
      break;
  }
}

void ExtendedDataCollector::finish_block() {
  if (current_) data_.records.push_back(std::move(*current_));
  // Moving the record out leaves the optional engaged, so without this reset the next call would
  // append an emptied record.
  current_.reset();
  point_.reset();
}

ExtendedData ExtendedDataCollector::finish() {
  finish_block();
  return std::exchange(data_, {});
}

CadResult<ExtendedDataResult> read_extended_data(DxfSectionReader& reader) {
  ExtendedDataResult result;
  ExtendedDataCollector collector;
  for (;;) {
    auto next = reader.stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) break;
    DxfPair& pair = **next;
    if (ends_extended_data(pair.raw_code)) {
      result.ending = std::move(pair);
      break;
    }
    collector.take(pair);
  }
  result.data = collector.finish();
  return result;
}

CadResult<bool> read_table_entry_common(DxfSectionReader& reader, DxfPair pair) {
  reader.stream.push_back(std::move(pair));
  auto xdata = read_extended_data(reader);
  if (!xdata) return std::unexpected(std::move(xdata.error()));
  if (xdata->ending) reader.stream.push_back(std::move(*xdata->ending));
  return annotative_in(xdata->data.records);
}

}  // namespace zaruziru
