// Every DXF test drawing the reader reads is written as ASCII and as binary DXF and read back: its
// objects come back with their handles, kinds, owners, dictionary entries, layouts, groups and
// XRECORD values, and writing what was read back gives the same OBJECTS section again.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "object_test_support.hpp"

namespace zaruziru {
namespace {

using objects_test::Pairs;

// Handles that records other than objects hold too: an object that shares one is written under a
// fresh handle.
std::set<Handle> other_record_handles(const Document& d) {
  std::set<Handle> out = writer_test::table_record_handles(d);
  for (const auto& e : d.entities)
    if (e) out.insert(e->handle());
  return out;
}

std::string comparable(std::string_view text, bool ascii_only) { return writer_test::comparable_text(text, ascii_only); }

std::vector<GroupValue> comparable(std::vector<GroupValue> values, bool ascii_only) {
  for (GroupValue& v : values)
    if (auto* text = std::get_if<std::string>(&v.value)) *text = comparable(*text, ascii_only);
  return values;
}

std::string block_record_name(const Document& d, Handle h) {
  for (const BlockRecord& r : d.block_records)
    if (r.handle == h) return ascii_upper(r.name);
  return {};
}

bool holds(const Document& d, Handle h) {
  if (d.get_object(h) || d.get_entity(h)) return true;
  for (const BlockRecord& r : d.block_records)
    if (r.handle == h) return true;
  return false;
}

void compare_objects(const Document& original, const Document& back, bool ascii_only, const std::string& where) {
  const std::set<Handle> shared = other_record_handles(original);
  std::size_t written = 0;
  for (const auto& [h, object] : original.objects) {
    if (!object || !object_has_record(*object) || shared.contains(h)) continue;
    ++written;
    const std::string at = where + " object " + h.to_hex() + " " + std::string(object->dxf_name());
    const CadObject* b = back.get_object(h);
    ASSERT_NE(b, nullptr) << at;
    EXPECT_EQ(b->kind(), object->kind()) << at;
    if (b->kind() != object->kind()) continue;
    // An owner the file does not hold may be repaired; every other comes back.
    if (object->owner_handle.is_null() || holds(back, object->owner_handle)) {
      EXPECT_EQ(b->owner_handle, object->owner_handle) << at;
    }
    EXPECT_EQ(b->dxf_name(), object->dxf_name()) << at;
    if (const auto* dict = object->get_if<Dictionary>()) {
      std::vector<NamedHandle> kept;
      for (const NamedHandle& e : dict->entries) {
        const CadObject* target = original.get_object(e.handle);
        if (target && object_has_record(*target))
          kept.push_back(NamedHandle{comparable(e.name, ascii_only), e.handle});
      }
      std::vector<NamedHandle> got;
      for (const NamedHandle& e : b->get_if<Dictionary>()->entries)
        got.push_back(NamedHandle{comparable(e.name, ascii_only), e.handle});
      EXPECT_EQ(got, kept) << at;
    } else if (const auto* layout = object->get_if<Layout>()) {
      const Layout& l = *b->get_if<Layout>();
      EXPECT_EQ(comparable(l.name, ascii_only), comparable(layout->name, ascii_only)) << at;
      EXPECT_EQ(l.tab_order, layout->tab_order) << at;
      EXPECT_EQ(l.layout_flags, layout->layout_flags) << at;
      // A layout named "Model" written from its fields states the model type in its flags.
      PlotValues plot = layout->plot;
      if (!layout->raw_plot_settings && layout->name == "Model") plot.plot_flags.model_type = true;
      EXPECT_EQ(l.plot, plot) << at;
      // A layout keeps its block record; one whose block record is not in the drawing gets the
      // space of its name.
      if (const std::string name = block_record_name(original, layout->block_record); !name.empty())
        EXPECT_EQ(block_record_name(back, l.block_record), name) << at;
      else
        EXPECT_FALSE(block_record_name(back, l.block_record).empty()) << at;
    } else if (const auto* group = object->get_if<Group>()) {
      const Group& g = *b->get_if<Group>();
      EXPECT_EQ(comparable(g.description, ascii_only), comparable(group->description, ascii_only)) << at;
      EXPECT_EQ(g.entities, group->entities) << at;
      EXPECT_EQ(g.unnamed, group->unnamed) << at;
      EXPECT_EQ(g.selectable, group->selectable) << at;
    } else if (const auto* record = object->get_if<XRecord>()) {
      EXPECT_EQ(comparable(b->get_if<XRecord>()->values, ascii_only), comparable(record->values, ascii_only)) << at;
    } else if (const auto* named = object->get_if<MiscObjectRecord>()) {
      const MiscObjectRecord& n = *b->get_if<MiscObjectRecord>();
      EXPECT_EQ(n.value.kind, named->value.kind) << at;
      EXPECT_EQ(n.reactors, named->reactors) << at;
      EXPECT_EQ(n.xdictionary_handle, named->xdictionary_handle) << at;
      EXPECT_TRUE(n.value.data == named->value.data) << at;
    }
  }
  // Nothing more comes back than what was written (the reader adds no object of its own).
  std::size_t back_count = 0;
  for (const auto& [h, object] : back.objects)
    if (object && !shared.contains(h) && original.get_object(h)) ++back_count;
  EXPECT_EQ(back_count, written) << where;
}

// The records of an OBJECTS section by their handle (the first group 5 after group 0).
std::map<std::string, Pairs> records_by_handle(const Pairs& section) {
  std::map<std::string, Pairs> out;
  Pairs* record = nullptr;
  Pairs pending;
  for (const auto& pair : section) {
    if (pair.first == 0) {
      record = nullptr;
      pending = {pair};
      continue;
    }
    if (!record && pair.first == 5) {
      record = &out[pair.second];
      *record = std::move(pending);
    }
    (record ? *record : pending).push_back(pair);
  }
  return out;
}

// The records of two writes agree group by group. Their order may differ: a drawing with several
// dictionaries without owner names a different one the root when it is read again.
void expect_same_section(const Pairs& first, const Pairs& second, const std::string& where) {
  const auto a = records_by_handle(first);
  const auto b = records_by_handle(second);
  std::size_t reported = 0;
  for (const auto& [handle, record] : a) {
    if (reported >= 5) break;
    auto it = b.find(handle);
    if (it == b.end()) {
      ADD_FAILURE() << where << ": record " << handle << " is missing";
      ++reported;
      continue;
    }
    const Pairs& again = it->second;
    const std::size_t n = std::min(record.size(), again.size());
    std::size_t i = 0;
    for (; i < n; ++i) {
      if (record[i].first == again[i].first && objects_test::same_value(record[i].second, again[i].second)) continue;
      break;
    }
    if (i == n && record.size() == again.size()) continue;
    ADD_FAILURE() << where << " record " << handle << " group " << i << ": "
                  << (i < record.size() ? std::to_string(record[i].first) + " '" + record[i].second + "'" : "end")
                  << " then "
                  << (i < again.size() ? std::to_string(again[i].first) + " '" + again[i].second + "'" : "end");
    ++reported;
  }
  EXPECT_EQ(a.size(), b.size()) << where;
}

TEST(DxfObjectWriterRoundTrip, EveryTestDrawingKeepsItsObjects) {
  writer_test::round_trip_test_drawings([](const writer_test::RoundTrip& r) {
    compare_objects(r.original, r.back, r.binary && r.original.version < CadVersion::AC1021, r.where);
    if (!r.binary)
      expect_same_section(objects_test::objects_section(r.bytes), objects_test::written_objects(r.back),
                          r.where + " written again");
  });
}

}  // namespace
}  // namespace zaruziru
