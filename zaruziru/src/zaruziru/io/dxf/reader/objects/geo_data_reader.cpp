// GEODATA: the geographic placement of the drawing.
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// The flags of codes 292 to 294 arrive typed as booleans; a 16-bit integer counts the same way.
bool flag_of(const DxfPair& pair) {
  // The integer form is tried first; a value that is neither an integer nor a boolean counts as
  // false.
  if (auto v = pair.value.as_i16()) return *v != 0;
  return pair.value.as_bool().value_or(false);
}

// Builds the object pair by pair as the stream delivers them, without collecting them first. What
// a pair means can depend on earlier ones, so the reader remembers the current 102 group, whether
// an owner was seen, whether the civil block is open, and the unfinished mesh point and face.
// finish is called once, after the last pair.
class GeoDataReader {
 public:
  GeoDataReader() {
    // Version 2 holds until a 90 pair arrives, and it decides how a 303 pair is used.
    geo_.version = 2;
    // Both directions start at zero and are filled one coordinate at a time, so a file that gives
    // only code 210 leaves y and z of the up direction at 0.
    geo_.up_direction = Vector3{};
    geo_.north_direction = Vector2{};
  }

  void take(const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    // This has to come before the switch, because 14 and 24 are also mesh codes. Inside the civil
    // block they fill civil_14 and must not touch a pending mesh point. Codes that take_civil
    // refuses, among them the 4 that closes the block, go on to the switch.
    if (civil_ && take_civil(pair)) return;
    switch (code) {
      // Any further 102 text replaces the group name, so the pair that closes a group also ends
      // its effect on 330 and 360.
      case 102: group_ = pair.value_text(); return;
      case 5: geo_.handle = handle_or_zero(pair); return;
      case 330:
        // A 330 inside the reactor group is a reactor. Outside it the first is the owner and later
        // ones set the host block: 330 A, 330 B gives owner A and host block B. The flag is set
        // even if the first handle reads as zero, so the second pair never moves up to owner.
        if (group_ == "{ACAD_REACTORS") {
          geo_.reactors.push_back(handle_or_zero(pair));
        } else if (!owner_seen_) {
          geo_.owner_handle = handle_or_zero(pair);
          owner_seen_ = true;
        } else {
          geo_.host_block = handle_or_zero(pair);
        }
        return;
      case 360:
        if (group_ == "{ACAD_XDICTIONARY") geo_.xdictionary_handle = handle_or_zero(pair);
        return;
      case 3:
        if (pair.value_text() == "CIVIL3D_DATA_BEGIN") {
          geo_.has_civil_data = true;
          civil_ = true;
        }
        return;
      case 4:
        if (pair.value_text() == "CIVIL3D_DATA_END") civil_ = false;
        return;
      case 10: return set_real(geo_.design_point.x, pair);
      case 20: return set_real(geo_.design_point.y, pair);
      case 30: return set_real(geo_.design_point.z, pair);
      case 11: return set_real(geo_.reference_point.x, pair);
      case 21: return set_real(geo_.reference_point.y, pair);
      case 31: return set_real(geo_.reference_point.z, pair);
      case 12: return set_real(geo_.north_direction.x, pair);
      case 22: return set_real(geo_.north_direction.y, pair);
      case 210: return set_real(geo_.up_direction.x, pair);
      case 220: return set_real(geo_.up_direction.y, pair);
      case 230: return set_real(geo_.up_direction.z, pair);
      case 40: return set_real(geo_.horizontal_unit_scale, pair);
      case 41: return set_real(geo_.vertical_unit_scale, pair);
      case 141: return set_real(geo_.user_scale_factor, pair);
      case 142: return set_real(geo_.sea_level_elevation, pair);
      case 143: return set_real(geo_.coordinate_projection_radius, pair);
      case 70: return set_int16(geo_.coordinate_type, pair);
      case 90: return set_int32(geo_.version, pair);
      case 91: return set_int32(geo_.horizontal_units, pair);
      case 92: return set_int32(geo_.vertical_units, pair);
      case 95: return set_int32(geo_.scale_estimation_method, pair);
      case 294: geo_.sea_level_correction = flag_of(pair); return;
      case 301: geo_.coordinate_system = pair.value_text(); return;
      case 302: geo_.geo_rss_tag = pair.value_text(); return;
      case 303:
        // For version 1 the text is a field of its own; otherwise it continues the coordinate
        // system. A 301 pair assigns, so 301 "AB" followed by 303 "CD" gives "ABCD". Both the
        // version and the 301 pair need to come before the 303 pairs.
        if (geo_.version == 1)
          geo_.text_303 = pair.value_text();
        else
          geo_.coordinate_system += pair.value_text();
        return;
      case 304: geo_.text_304 = pair.value_text(); return;
      case 305: geo_.observation_from_tag = pair.value_text(); return;
      case 306: geo_.observation_to_tag = pair.value_text(); return;
      case 307: geo_.observation_coverage_tag = pair.value_text(); return;
      case 13: source_x_ = pair.value.as_double(); return;
      case 23: source_y_ = pair.value.as_double(); return;
      case 14: destination_x_ = pair.value.as_double(); return;
      case 24:
        // Code 24 completes a point started by 13, 23 and 14. The point is stored only when all
        // four are numbers; 13 = 1, 23 = 2, 14 = 3, 24 = 4 maps (1, 2) to (3, 4).
        if (pair.value.is_double() && source_x_ && source_y_ && destination_x_)
          geo_.mesh_points.push_back(
              GeoMeshPoint{Vector2{*source_x_, *source_y_}, Vector2{*destination_x_, pair.value.real}});
        // Cleared even when no point was stored, so that leftovers of an incomplete point cannot
        // join the next one.
        source_x_.reset();
        source_y_.reset();
        destination_x_.reset();
        return;
      case 97: first_index_ = pair.value.as_i32(); return;
      case 98: second_index_ = pair.value.as_i32(); return;
      case 99:
        // A face works the same way: 97, 98 and 99 give its three indices, and 99 closes it. If
        // one is not an integer, the face is dropped.
        if (auto third = pair.value.as_i32(); third && first_index_ && second_index_)
          geo_.mesh_faces.push_back({*first_index_, *second_index_, *third});
        first_index_.reset();
        second_index_.reset();
        return;
      default: return;
    }
  }

  // Moves the result out, so the reader must not be used afterwards.
  GeoData finish() { return std::move(geo_); }

 private:
  // The codes whose meaning changes inside the civil block; true when the pair was one of them.
  bool take_civil(const DxfPair& pair) {
    const double real = real_or(pair, 0.0);
    switch (pair.raw_code) {
      case 14: geo_.civil_14.x = real; return true;
      case 24: geo_.civil_14.y = real; return true;
      case 15: geo_.civil_15.x = real; return true;
      case 25: geo_.civil_15.y = real; return true;
      case 16: geo_.civil_16.x = real; return true;
      case 26: geo_.civil_16.y = real; return true;
      case 17: geo_.civil_17.x = real; return true;
      case 27: geo_.civil_17.y = real; return true;
      case 54: geo_.civil_54 = real; return true;
      case 140: geo_.civil_140 = real; return true;
      case 93: geo_.civil_93 = int32_or(pair, 0); return true;
      case 94: geo_.civil_94 = int32_or(pair, 0); return true;
      case 292: geo_.civil_292 = flag_of(pair); return true;
      case 293: geo_.civil_293 = flag_of(pair); return true;
      default: return false;
    }
  }

  GeoData geo_;
  std::string group_;
  bool owner_seen_ = false;
  bool civil_ = false;
  // Optional rather than plain numbers, because 0 is a valid coordinate and a valid index and
  // could not stand for "not seen yet".
  std::optional<double> source_x_;
  std::optional<double> source_y_;
  std::optional<double> destination_x_;
  std::optional<std::int32_t> first_index_;
  std::optional<std::int32_t> second_index_;
};

}  // namespace

CadResult<GeoData> read_geo_data_object(DxfStreamReader& stream) {
  GeoDataReader reader;
  // This loop gets no reactor list, unlike the read_object_pairs calls of other readers;
  // GeoDataReader sorts out the 102 groups itself.
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) { reader.take(pair); });
  if (!read) return std::unexpected(std::move(read.error()));
  return reader.finish();
}

CadResult<ObjectPtr> read_geo_data_record(ObjectReadContext& context) {
  return share_result(read_geo_data_object(context.stream()));
}

}  // namespace zaruziru::object_reading
