// The class maps the record decoding reads: what a class number stands for.
#include <gtest/gtest.h>

#include <string>

#include "zaruziru/io/dwg/dwg_document_builder/class_maps.hpp"

namespace zaruziru {
namespace {

DxfClass numbered_class(std::int16_t number, std::string dxf_name, std::string cpp_name, bool entity) {
  DxfClass c(std::move(dxf_name), std::move(cpp_name));
  c.class_number = number;
  c.item_class_id = entity ? kEntityItemClassId : kObjectItemClassId;
  return c;
}

std::string name_or_none(const std::string* name) { return name ? *name : "(none)"; }

TEST(ClassMaps, TheLastClassOfANumberNamesItAndTheKindsAndEntitiesAreThoseFrom500) {
  DxfClassList list;
  list.push(numbered_class(500, "IMAGE", "AcDbRasterImage", true));
  list.push(numbered_class(501, "LAYOUT", "AcDbLayout", false));
  list.push(numbered_class(501, "NOSUCHCLASS", "AcDbNoSuch", true));
  list.push(numbered_class(400, "LAYOUT", "AcDbLow", true));
  list.push(numbered_class(-3, "IMAGE", "AcDbNegative", true));
  list.push(numbered_class(502, "", "AcDbUnnamed", false));
  const ClassMaps maps(list);

  struct Case {
    std::uint16_t number;
    std::string dxf_name;
    std::string impl_name;
    std::optional<dwg::ObjectKind> kind;
    bool entity;
  };
  const Case cases[] = {
      {500, "IMAGE", "AcDbRasterImage", dwg::object_kind_for_class_name("IMAGE"), true},
      // The later class of a number names it; the earlier one's kind stays when the later has none,
      // and either one's entity class marks it.
      {501, "NOSUCHCLASS", "AcDbNoSuch", dwg::object_kind_for_class_name("LAYOUT"), true},
      // Numbers below 500 are named, without a kind or an entity class.
      {400, "LAYOUT", "AcDbLow", std::nullopt, false},
      {static_cast<std::uint16_t>(-3), "IMAGE", "AcDbNegative", std::nullopt, false},
      {502, "", "AcDbUnnamed", std::nullopt, false},
      {503, "(none)", "(none)", std::nullopt, false},
      {0, "(none)", "(none)", std::nullopt, false},
  };
  ASSERT_TRUE(dwg::object_kind_for_class_name("IMAGE").has_value());
  ASSERT_TRUE(dwg::object_kind_for_class_name("LAYOUT").has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(name_or_none(maps.dxf_name(c.number)), c.dxf_name);
    EXPECT_EQ(name_or_none(maps.impl_name(c.number)), c.impl_name);
    EXPECT_EQ(maps.kind(c.number), c.kind);
    EXPECT_EQ(maps.is_entity_class(c.number), c.entity);
    // A record's kind: a type code below 500 is its own kind, one from 500 on that of its class.
    EXPECT_EQ(maps.record_kind(c.number), c.number < 500 ? std::optional<dwg::ObjectKind>(c.number) : c.kind);
  }

  // The maps keep the names of the list they were made from when the list changes afterwards.
  list.get_mut("NOSUCHCLASS")->dxf_name = "CHANGED";
  EXPECT_EQ(name_or_none(maps.dxf_name(501)), "NOSUCHCLASS");
}

}  // namespace
}  // namespace zaruziru
