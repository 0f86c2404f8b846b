// Every DXF test drawing the reader reads is written as ASCII and as binary DXF and read back:
// what the writer writes must come back as it was read the first time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "../support/test_drawings.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "writer_test_support.hpp"

namespace zaruziru {
namespace {

// Every entity comparison below goes through this filter, so a Block or BlockEnd entity that only
// one of the two documents holds is not a difference.
bool written_kind(const AnyEntity& e) {
  return e.kind() != EntityKind::Block && e.kind() != EntityKind::BlockEnd;
}

// The handles that records other than entities hold too: an entity that shares one is written
// under a fresh handle.
std::set<Handle> non_entity_handles(const Document& d) {
  // Table records and objects together make up the set. It is built from the original document and
  // then applied to both sides of the comparison.
  std::set<Handle> out = writer_test::table_record_handles(d);
  for (const auto& [h, object] : d.objects) out.insert(h);
  return out;
}

// Kind (and handle, where it cannot have changed) of the written entities each block record lists,
// in order, each once.
std::map<std::string, std::vector<std::pair<EntityKind, Handle>>> block_contents(const Document& d,
                                                                                 const std::set<Handle>& renamed,
                                                                                 Handle fresh_from) {
  std::map<std::string, std::vector<std::pair<EntityKind, Handle>>> out;
  for (const BlockRecord& r : d.block_records) {
    // Upper-case keys make the match independent of how a block name is spelled. The reference
    // also creates an entry for a block without entities, so an empty block that got lost still
    // shows up.
    auto& list = out[ascii_upper(r.name)];
    std::set<Handle> seen;
    for (Handle h : r.entity_handles) {
      // A handle with no entity behind it is skipped. Where the writer may have chosen a new
      // handle, a null one is listed, so that only kind and position are compared. With fresh_from
      // at 0x50, an entity at 0x60 is listed as null and one at 0x4F under its own handle, unless
      // that handle is in renamed.
      const AnyEntity* e = d.get_entity(h);
      if (e && written_kind(*e) && seen.insert(h).second)
        list.emplace_back(e->kind(), renamed.contains(h) || h >= fresh_from ? Handle{} : h);
    }
  }
  return out;
}

using writer_test::comparable_text;

// The block records (upper-case names) a read of the written file gives that the drawing lacks:
// the empty blocks written for its dimensions that name a block it does not hold (or none).
std::set<std::string> dimension_stand_ins(const Document& original, const Document& back) {
  // Names are gathered from the original first and then matched against the blocks that only the
  // read-back document has. A dimension whose block exists adds nothing.
  std::set<std::string> named;
  bool unnamed = false;
  for (const auto& e : original.entities) {
    const auto* dimension = e ? e->get_if<Dimension>() : nullptr;
    if (!dimension || original.block_records.get(dimension->base().block_name)) continue;
    if (dimension->base().block_name.empty()) unnamed = true;
    else named.insert(ascii_upper(dimension->base().block_name));
  }
  std::set<std::string> out;
  for (const BlockRecord& r : back.block_records) {
    const std::string name = ascii_upper(r.name);
    // The block must be empty to count. A new block with entities in it stays out of the set and
    // makes the later comparison fail.
    if (!original.block_records.get(r.name) && r.entity_handles.empty() &&
        (named.contains(name) || (unnamed && name.starts_with("*D"))))
      out.insert(name);
  }
  return out;
}

// Every dimension read back names a block of the file.
void expect_dimension_blocks(const Document& back, const std::string& where) {
  for (const auto& e : back.entities)
    if (const auto* dimension = e ? e->get_if<Dimension>() : nullptr)
      EXPECT_NE(back.block_records.get(dimension->base().block_name), nullptr)
          << where << " dimension " << e->handle().to_hex() << " names block \"" << dimension->base().block_name << '"';
}

// The handle of every record of an ASCII file (its first group 5 or 105) is one no other record
// holds. Later groups 5 of a record are values of its own (the sort handles of a draw-order table).
void expect_unique_record_handles(const std::string& bytes, const std::string& where) {
  std::set<std::string> seen;
  // Starting as true ignores any handle group that comes before the first group 0.
  bool record_handle_seen = true;
  for (const auto& [code, value] : writer_test::ascii_pairs(bytes)) {
    // A group 0 opens a new record and allows one handle again. The header variables have no group
    // 0 of their own, so at most one group 5 or 105 from the whole header enters the set.
    if (code == 0) record_handle_seen = false;
    if ((code != 5 && code != 105) || record_handle_seen) continue;
    record_handle_seen = true;
    if (!seen.insert(value).second) ADD_FAILURE() << where << ": handle " << value << " twice";
  }
}

// A kind with no entities has no key at all, so comparing two of these maps also catches a kind
// that appears on one side only.
std::map<EntityKind, std::size_t> kind_counts(const Document& d) {
  std::map<EntityKind, std::size_t> out;
  for (const auto& e : d.entities)
    if (e && written_kind(*e)) ++out[e->kind()];
  return out;
}

// Keeps table order and repeated names, so comparing two lists catches moved and doubled entries
// as well as lost ones.
template <class Table>
std::vector<std::string> names_of(const Table& table, bool ascii_only = false) {
  std::vector<std::string> names;
  for (const auto& entry : table) names.push_back(comparable_text(entry.name, ascii_only));
  return names;
}

// The tolerance is 1e-12 up to a magnitude of 1 and grows with a beyond that: for a = 1000 it is
// 1e-9. Arc angles need it, because they pass from radians to degrees and back.
bool near(double a, double b) { return a == b || std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(a)); }

// Both entities must be of the same kind, since the pointers taken from b are used unchecked;
// compare makes sure of it before calling. Kinds without a branch here are checked only by the
// common fields at the end.
void expect_same_geometry(const AnyEntity& a, const AnyEntity& b, bool ascii_only, const std::string& where) {
  if (const auto* la = a.get_if<Line>()) {
    const auto& lb = *b.get_if<Line>();
    EXPECT_TRUE(la->start == lb.start && la->end == lb.end && la->normal == lb.normal) << where;
  } else if (const auto* ca = a.get_if<Circle>()) {
    const auto& cb = *b.get_if<Circle>();
    EXPECT_TRUE(ca->center == cb.center && ca->radius == cb.radius && ca->normal == cb.normal) << where;
  } else if (const auto* aa = a.get_if<Arc>()) {
    const auto& ab = *b.get_if<Arc>();
    EXPECT_TRUE(aa->center == ab.center && aa->radius == ab.radius && near(aa->start_angle, ab.start_angle) &&
                near(aa->end_angle, ab.end_angle))
        << where;
  } else if (const auto* ea = a.get_if<Ellipse>()) {
    const auto& eb = *b.get_if<Ellipse>();
    EXPECT_TRUE(ea->center == eb.center && ea->major_axis == eb.major_axis &&
                ea->minor_axis_ratio == eb.minor_axis_ratio && ea->start_parameter == eb.start_parameter)
        << where;
  } else if (const auto* pa = a.get_if<Point>()) {
    EXPECT_EQ(pa->location, b.get_if<Point>()->location) << where;
  }
  EXPECT_EQ(comparable_text(a.common.layer.view(), ascii_only), comparable_text(b.common.layer.view(), ascii_only))
      << where;
  EXPECT_EQ(a.common.color, b.common.color) << where;
  // Only the number of extended data records is compared, because values can be split on the way:
  // a long binary value comes back as several.
  EXPECT_EQ(a.common.extra().extended_data.records.size(), b.common.extra().extended_data.records.size()) << where;
}

void compare(const Document& original, const Document& back, bool binary_form, const std::string& where) {
  // DXF text is UTF-8 from AC1021 on. For binary files of older versions the names are compared in
  // the ascii_only way; in all other cases the full text has to match.
  const bool a = binary_form && original.version < CadVersion::AC1021;
  EXPECT_EQ(back.version, original.version) << where;
  EXPECT_EQ(back.header.dwgcodepage, original.header.dwgcodepage) << where;
  EXPECT_EQ(back.header.insbase, original.header.insbase) << where;
  EXPECT_EQ(back.header.ltscale, original.header.ltscale) << where;
  EXPECT_EQ(comparable_text(back.header.clayer, a), comparable_text(original.header.clayer, a)) << where;
  EXPECT_EQ(back.header.tdcreate, original.header.tdcreate) << where;
  // The seed may differ from the original's, since writing can hand out fresh handles. It only has
  // to be set.
  EXPECT_GT(back.header.handseed, Handle{}) << where;

  // The loop indexes both lists by the original's size, so a difference in size must end the
  // function here. An ASSERT returns from compare alone, and the caller carries on with its
  // remaining checks.
  ASSERT_EQ(back.classes.size(), original.classes.size()) << where;
  for (std::size_t i = 0; i < original.classes.size(); ++i) {
    const DxfClass& a = original.classes.classes()[i];
    const DxfClass& b = back.classes.classes()[i];
    EXPECT_TRUE(a.dxf_name == b.dxf_name && a.cpp_class_name == b.cpp_class_name && a.proxy_flags == b.proxy_flags &&
                a.instance_count == b.instance_count && a.is_an_entity == b.is_an_entity)
        << where << " class " << a.dxf_name;
  }

  EXPECT_EQ(names_of(back.layers, a), names_of(original.layers, a)) << where;
  EXPECT_EQ(names_of(back.linetypes, a), names_of(original.linetypes, a)) << where;
  EXPECT_EQ(names_of(back.text_styles, a), names_of(original.text_styles, a)) << where;
  EXPECT_EQ(names_of(back.dim_styles, a), names_of(original.dim_styles, a)) << where;
  EXPECT_EQ(names_of(back.views, a), names_of(original.views, a)) << where;
  EXPECT_EQ(names_of(back.ucss, a), names_of(original.ucss, a)) << where;
  const std::set<std::string> stand_ins = dimension_stand_ins(original, back);
  std::vector<std::string> back_blocks = names_of(back.block_records, a);
  std::erase_if(back_blocks, [&](const std::string& name) { return stand_ins.contains(ascii_upper(name)); });
  EXPECT_EQ(back_blocks, names_of(original.block_records, a)) << where;
  expect_dimension_blocks(back, where);
  // The name checks above do not stop the function, so the tables can still differ in length. The
  // smaller size keeps the index valid in both.
  for (std::size_t i = 0; i < std::min(original.layers.size(), back.layers.size()); ++i) {
    const Layer& layer = original.layers.entries()[i];
    const Layer* b = &back.layers.entries()[i];
    EXPECT_TRUE(b->color == layer.color && b->off == layer.off && b->frozen == layer.frozen &&
                b->linetype == layer.linetype && b->line_weight == layer.line_weight)
        << where << " layer " << layer.name;
  }
  for (std::size_t i = 0; i < std::min(original.block_records.size(), back.block_records.size()); ++i) {
    const BlockRecord& record = original.block_records.entries()[i];
    EXPECT_EQ(back.block_records.entries()[i].base_point, record.base_point) << where << " block " << record.name;
  }

  // The handles that may have changed are worked out from the original alone and used for both
  // documents. Otherwise the same entity could be listed as null on one side and by its handle on
  // the other.
  const std::set<Handle> renamed = non_entity_handles(original);
  EXPECT_EQ(kind_counts(back), kind_counts(original)) << where;
  const Handle fresh_from = original.next_handle_seed();
  auto back_contents = block_contents(back, renamed, fresh_from);
  // The names in the set are upper-case, as the keys of the map are, so they can be erased
  // directly.
  for (const std::string& name : stand_ins) back_contents.erase(name);
  EXPECT_EQ(back_contents, block_contents(original, renamed, fresh_from)) << where;
  for (const auto& e : original.entities) {
    if (!e || !written_kind(*e)) continue;
    const AnyEntity* b = back.get_entity(e->handle());
    // An entity written under a fresh handle is not found here, or another kind sits at its old
    // handle. Its kind and place were already checked through the block contents, so it is passed
    // over.
    if (!b || b->kind() != e->kind()) continue;
    expect_same_geometry(*e, *b, a, where + " entity " + e->handle().to_hex());
  }
}

TEST(DxfWriterRoundTrip, EveryTestDrawingComesBackInBothForms) {
  writer_test::round_trip_test_drawings([](const writer_test::RoundTrip& r) {
    compare(r.original, r.back, r.binary, r.where);
    // The handle check parses text pairs and therefore runs on the ASCII form only.
    if (!r.binary) expect_unique_record_handles(r.bytes, r.where);
    // The same document gives the same bytes every time.
    EXPECT_EQ(writer_test::file_bytes(r.original, r.binary), r.bytes) << r.where;
  });
}

}  // namespace
}  // namespace zaruziru
