#pragma once

// A document holding one entity, written in every version and both forms and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "../dxf_writer/writer_test_support.hpp"

namespace zaruziru::entities_a_test {

// UNKNOWN stands for the versions before AC1012 (AC1009 reads as UNKNOWN).
inline constexpr std::array kVersions = {CadVersion::Unknown, CadVersion::AC1015, CadVersion::AC1018,
                                         CadVersion::AC1021,  CadVersion::AC1024, CadVersion::AC1027,
                                         CadVersion::AC1032};

// Equal, NaN equal to NaN; points and lists element by element.
inline bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
inline bool same(const Vector2& a, const Vector2& b) { return same(a.x, b.x) && same(a.y, b.y); }
inline bool same(const Vector3& a, const Vector3& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
template <class T>
bool same(const T& a, const T& b) {
  return a == b;
}
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}
// Angles go through degrees and back.
inline bool same_angle(double a, double b) {
  return same(a, b) || std::abs(a - b) <= 1e-14 * std::max(1.0, std::abs(a));
}

#define EXPECT_SAME(field) EXPECT_TRUE(same(want.field, got.field)) << where << ": " #field
#define EXPECT_SAME_ANGLE(field) EXPECT_TRUE(same_angle(want.field, got.field)) << where << ": " #field

// What one write and read gave.
struct RoundTrip {
  const Document& written;
  const Document& read;
  Handle handle;  // of the entity the case added
  CadVersion version;
  bool binary;
  std::string where;

  template <class K>
  const K* entity() const {
    return read.get_entity_as<K>(handle);
  }
};

// For each version and form: a document made by `add` (which returns the handle of the entity to
// look at) is written, read back and handed to `check`.
template <class Add, class Check>
void round_trip_everywhere(const std::string& name, Add&& add, Check&& check) {
  for (CadVersion version : kVersions) {
    for (bool binary : {false, true}) {
      Document d = Document::with_version(version);
      const Handle h = add(d);
      const std::string where = name + " " + std::string(code_text(version)) + (binary ? " binary" : " ASCII");
      const std::string bytes = writer_test::file_bytes(d, binary);
      ASSERT_FALSE(bytes.empty()) << where;
      auto back = read_dxf_bytes(bytes);
      ASSERT_TRUE(back) << where << ": " << back.error().message();
      ASSERT_EQ(back->document.version, version) << where;
      check(RoundTrip{d, back->document, h, version, binary, where});
    }
  }
}

// Each case added as it is to a fresh document, read back in every version and form: its common
// data is compared here, its own fields by `fields(case, read, round_trip)`.
template <class K, class Fields>
void round_trip_cases(const std::string& name, std::initializer_list<const K*> cases, Fields&& fields);

// The colour as a file of the version keeps it: RGB only from AC1018 on, else its nearest index.
inline Color color_in(CadVersion version, Color c) {
  if (!c.is_rgb() || version >= CadVersion::AC1018) return c;
  return Color::index(nearest_aci(c.r(), c.g(), c.b()));
}

// Common data with something to carry in every field the head writes.
inline void decorate(CommonEntityData& c, Color color = Color::rgb(10, 200, 30)) {
  c.layer = "Walls";
  c.linetype = "DASHED";
  c.color = color;
  c.line_weight = LineWeight::from_number(35);
  c.linetype_scale = 2.5;
  c.transparency = 100;
  c.extra_mut().extended_data.records.push_back(
      {"VORN", {ExtendedDataValue::string("tag"), ExtendedDataValue::int32(70000),
                ExtendedDataValue::real(ExtendedDataKind::Distance, 0.1)}});
}

inline void expect_same_common(const CommonEntityData& want, const CommonEntityData& got, CadVersion version,
                               const std::string& where) {
  EXPECT_EQ(got.layer.view(), want.layer.view()) << where;
  EXPECT_EQ(got.linetype.view(), want.linetype.view()) << where;
  EXPECT_EQ(got.color, color_in(version, want.color)) << where;
  EXPECT_EQ(got.line_weight, want.line_weight) << where;
  EXPECT_EQ(got.linetype_scale, want.linetype_scale) << where;
  EXPECT_EQ(got.invisible, want.invisible) << where;
  EXPECT_EQ(got.transparency, version >= CadVersion::AC1018 ? want.transparency : 0) << where;
  EXPECT_EQ(got.extra().extended_data.records, want.extra().extended_data.records) << where;
}

template <class K, class Fields>
void round_trip_cases(const std::string& name, std::initializer_list<const K*> cases, Fields&& fields) {
  for (const K* c : cases) {
    round_trip_everywhere(name, [&](Document& d) { return *d.add_entity(*c); }, [&](const RoundTrip& r) {
      const K* back = r.entity<K>();
      ASSERT_NE(back, nullptr) << r.where;
      expect_same_common(c->common, back->common, r.version, r.where);
      fields(*c, *back, r);
    });
  }
}

}  // namespace zaruziru::entities_a_test
