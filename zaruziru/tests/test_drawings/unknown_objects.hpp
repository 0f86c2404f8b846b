#pragma once

// Counts, over the test drawings, the objects that are still kept as unknown objects and names them.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "drawing_reads.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_readers.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace zaruziru::drawing_tests {

struct UnknownObjects {
  using Family = object_reading::ObjectFamily;

  // Names no reader knows: read in the raw form with a note.
  const std::map<std::string, std::size_t> expected_unknown{{"LAYOUTPRINTCONFIG", 1}};
  // Families whose own reader is not in place yet keep their objects with typed values.
  const std::set<Family> families_awaiting_readers = families_still_kept_unknown();

  // A family's reader is in place when one object of a name of the family comes back typed.
  static std::set<Family> families_still_kept_unknown() {
    const std::pair<Family, const char*> probes[] = {{Family::RenderAndViewRep, "SUN"},
                                                     {Family::DynamicBlock, "BLOCKXYGRIP"},
                                                     {Family::Associative, "ACDBASSOCNETWORK"},
                                                     {Family::Linestyle, "LSDEFINITION"}};
    std::set<Family> awaiting;
    for (const auto& [family, name] : probes) {
      test_support::ObjectRecordRead read(name, test_support::record_text(test_support::dxf_text({{5, "1F"}})));
      if (read.ok() && (*read.result)->is<UnknownObject>()) awaiting.insert(family);
    }
    return awaiting;
  }

  std::size_t objects = 0;
  std::map<std::string, std::size_t> unknown;
  std::map<std::string, std::size_t> awaiting;
  std::map<std::string, std::size_t> typed;

  void check(const DrawingRead& read) {
    const DxfReadOutput* out = read.opened();
    if (!out) return;
    for (const auto& [handle, object] : out->document.objects) {
      ++objects;
      const auto* u = object->get_if<UnknownObject>();
      if (!u) continue;
      const Family family = object_reading::object_family_of(u->type_name);
      if (u->form == UnknownObjectForm::Raw)
        ++unknown[u->type_name];
      else if (family != Family::None)
        ++awaiting[u->type_name];
      else
        ++typed[u->type_name];
      EXPECT_TRUE(family == Family::None || families_awaiting_readers.contains(family))
          << u->type_name << " has a family reader and must not stay unknown";
    }
  }

  void finish() const {
    auto list = [](const char* what, const std::map<std::string, std::size_t>& names) {
      std::size_t total = 0;
      for (const auto& [name, n] : names) total += n;
      std::printf("%s: %zu\n", what, total);
      for (const auto& [name, n] : names) std::printf("  %s x%zu\n", name.c_str(), n);
    };
    std::printf("objects read: %zu\n", objects);
    list("unknown (no reader)", unknown);
    list("kept typed until their family reader", awaiting);
    list("kept typed (pass-through)", typed);
    EXPECT_EQ(unknown, expected_unknown);
  }
};

}  // namespace zaruziru::drawing_tests
