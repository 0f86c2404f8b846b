// The thirteen stub kinds: common data plus a small payload per kind.
#include <array>
#include <cmath>
#include <limits>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// Reads one record of a stub kind into a DatabaseRecord. read_stub_object turns the record name
// into a kind, hands each pair to StubReader::take in file order, and moves the filled record out
// with finish. What a code means depends on the kind, on the latest code-100 marker and on the
// latest code-102 text, so the pairs can't be reordered. A name that matches no entry of this
// table is read as Dummy, which keeps only the handles common to the kinds.
constexpr std::array<DatabaseRecordKind, 13> kStubKinds = {
    DatabaseRecordKind::BreakPointRef, DatabaseRecordKind::BreakData,        DatabaseRecordKind::CellStyleMap,
    DatabaseRecordKind::AcdsRecord,    DatabaseRecordKind::AcdsSchema,       DatabaseRecordKind::Dummy,
    DatabaseRecordKind::IdBuffer,      DatabaseRecordKind::Index,            DatabaseRecordKind::LayerIndex,
    DatabaseRecordKind::LongTransaction, DatabaseRecordKind::ObjectPtr,      DatabaseRecordKind::PartialViewingFilter,
    DatabaseRecordKind::TableGeometry,
};

std::optional<DatabaseRecordKind> stub_kind_of_name(std::string_view name) {
  const std::string upper = unicode_upper(name);
  for (DatabaseRecordKind kind : kStubKinds)
    if (database_record_dxf_name(kind) == upper) return kind;
  return std::nullopt;
}

// Casting a double outside the int32 range is undefined behaviour in C++, so NaN and both limits
// are handled before the cast. For example, 3e9 gives 2147483647 and NaN gives 0.
std::int32_t saturating_int32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// A Julian date as day and milliseconds of the day.
void set_time_stamp(DatabaseRecord& record, double v) {
  // Floor, unlike truncation, keeps the fraction non-negative for negative input: 2451545.5 gives
  // day 2451545 and 43,200,000 ms, and -0.25 gives day -1 and 64,800,000 ms.
  const double day = std::floor(v);
  record.julian_day = saturating_int32(day);
  // std::round takes halves away from zero.
  record.milliseconds = saturating_int32(std::round((v - day) * 86'400'000.0));
}

class StubReader {
 public:
  explicit StubReader(DatabaseRecordKind kind) { record_.record_kind = kind; }

  void take(const DxfPair& pair) {
    switch (pair.raw_code) {
      case 5: record_.handle = handle_or_zero(pair); return;
      case 100:
        marker_ = pair.value_text();
        // Each such marker starts a new break point; the coordinate codes that follow go to the
        // last one in the list.
        if (is(DatabaseRecordKind::BreakData) && marker_ == "AcDbBreakPointRef") record_.break_points.emplace_back();
        return;
      // The closing pair of a group also has code 102, so its text replaces the opening name and
      // thereby ends the group.
      case 102: group_ = pair.value_text(); return;
      case 330:
        if (group_ == "{ACAD_REACTORS") {
          record_.reactors.push_back(handle_or_zero(pair));
        } else if (!owner_taken_) {
          record_.owner_handle = handle_or_zero(pair);
          // A flag and not a null test: a first 330 with a null handle still uses up the owner
          // slot, and the next one goes to the kind's own rule.
          owner_taken_ = true;
        } else {
          take_later_owner_code(pair);
        }
        return;
      case 360:
        if (group_ == "{ACAD_XDICTIONARY") {
          record_.xdictionary_handle = handle_or_zero(pair);
        } else if (is(DatabaseRecordKind::LayerIndex) && marker_ == "AcDbLayerIndex") {
          // Code 360 completes an entry from the name and count held so far. Without a code 8
          // before it, the layer name is empty.
          record_.layer_entries.push_back(
              LayerIndexEntry{pending_layer_ ? std::move(*pending_layer_) : std::string(), handle_or_zero(pair),
                              pending_count_});
          pending_layer_.reset();
          pending_count_ = 0;
        }
        return;
      default: take_kind_code(pair); return;
    }
  }

  // Moves the record out, so the reader must not be used after this call.
  DatabaseRecord finish() { return std::move(record_); }

 private:
  bool is(DatabaseRecordKind kind) const { return record_.record_kind == kind; }

  void take_later_owner_code(const DxfPair& pair) {
    switch (record_.record_kind) {
      case DatabaseRecordKind::IdBuffer: record_.object_handles.push_back(handle_or_zero(pair)); break;
      case DatabaseRecordKind::BreakData: record_.associated_object = handle_or_zero(pair); break;
      case DatabaseRecordKind::TableGeometry: take_table_geometry_pair(record_, pair); break;
      default: break;
    }
  }

  void take_kind_code(const DxfPair& pair) {
    switch (record_.record_kind) {
      case DatabaseRecordKind::Index:
        if (pair.raw_code == 40 && pair.value.is_double()) set_time_stamp(record_, pair.value.real);
        break;
      case DatabaseRecordKind::LayerIndex: take_layer_index_code(pair); break;
      case DatabaseRecordKind::BreakData: take_break_data_code(pair); break;
      case DatabaseRecordKind::CellStyleMap: take_cell_style_map_pair(cell_styles_, record_, pair); break;
      case DatabaseRecordKind::TableGeometry: take_table_geometry_pair(record_, pair); break;
      default: break;
    }
  }

  void take_layer_index_code(const DxfPair& pair) {
    switch (pair.raw_code) {
      case 40:
        if (pair.value.is_double()) set_time_stamp(record_, pair.value.real);
        break;
      case 8: pending_layer_ = pair.text(); break;
      case 90: {
        // The first code 90 of the record is passed over; only later ones are entry counts.
        if (!seen_count_) {
          seen_count_ = true;
          break;
        }
        const std::int32_t count = int32_or(pair, 0);
        // The count may stand on either side of the 360 pair. In 8, 90, 360 it waits in
        // pending_count_; in 8, 360, 90 the name is already used up, so it goes to the entry just
        // added.
        if (pending_layer_)
          pending_count_ = count;
        else if (!record_.layer_entries.empty())
          record_.layer_entries.back().entry_count = count;
        break;
      }
      default: break;
    }
  }

  void take_break_data_code(const DxfPair& pair) {
    if (pair.raw_code == 331) {
      record_.associated_object = handle_or_zero(pair);
      return;
    }
    if (pair.raw_code == 70) {
      if (marker_ == "AcDbBreakData") record_.break_count = int16_or(pair, 0);
      return;
    }
    // Coordinates count only under a break point marker, and back() would be undefined on an empty
    // list.
    if (marker_ != "AcDbBreakPointRef" || record_.break_points.empty()) return;
    BreakPointReference& ref = record_.break_points.back();
    switch (pair.raw_code) {
      case 10: ref.first_point.x = real_or(pair, 0.0); break;
      case 20: ref.first_point.y = real_or(pair, 0.0); break;
      case 30: ref.first_point.z = real_or(pair, 0.0); break;
      case 11: ref.second_point.x = real_or(pair, 0.0); break;
      case 21: ref.second_point.y = real_or(pair, 0.0); break;
      case 31: ref.second_point.z = real_or(pair, 0.0); break;
      case 71: ref.value_71 = int32_or(pair, 0); break;
      case 91: ref.value_91 = int32_or(pair, 0); break;
      case 72: ref.value_72 = int16_or(pair, 0); break;
      default: break;
    }
  }

  DatabaseRecord record_;
  std::string marker_;
  std::string group_;
  bool owner_taken_ = false;
  // LAYER_INDEX
  std::optional<std::string> pending_layer_;
  std::int32_t pending_count_ = 0;
  bool seen_count_ = false;
  // CELLSTYLEMAP
  CellStyleMapState cell_styles_;
};

}  // namespace

CadResult<DatabaseRecord> read_stub_object(DxfStreamReader& stream, std::string_view name) {
  StubReader reader(stub_kind_of_name(name).value_or(DatabaseRecordKind::Dummy));
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) { reader.take(pair); });
  if (!read) return std::unexpected(std::move(read.error()));
  return reader.finish();
}

CadResult<ObjectPtr> read_stub_object_record(ObjectReadContext& context) {
  return share_result(read_stub_object(context.stream(), context.name));
}

}  // namespace zaruziru::object_reading
