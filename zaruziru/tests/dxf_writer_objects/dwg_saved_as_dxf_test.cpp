// A drawing opened from DWG and saved as DXF keeps its objects: every object the file holds a record
// for comes back under its handle with its kind, and the family objects with their typed records.
#include <gtest/gtest.h>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "../support/test_drawings.hpp"
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "object_test_support.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {
namespace {

// Records that the DXF reader does not yet read back as written, each with the reason; the test fails
// when one of them starts to agree, so that the entry is removed.
struct DwgSavedKnownGap {
  std::string_view dxf_name;
  CadVersion before;  // drawings of an older version only
  std::string_view reason;
};
constexpr DwgSavedKnownGap kDwgSavedKnownGaps[] = {
    {"ACDBASSOCALIGNEDDIMACTIONBODY", CadVersion::AC1024,
     "the DXF reader keeps no parameter-based part of an annotation action body of an older drawing"},
};

const DwgSavedKnownGap* dwg_saved_known_gap(std::string_view name, CadVersion version) {
  for (const DwgSavedKnownGap& gap : kDwgSavedKnownGaps)
    if (gap.dxf_name == name && version < gap.before) return &gap;
  return nullptr;
}

// The render and view-representation records: the same kind with the same values.
bool same_render_record(const CadObject& a, const CadObject& b) {
  const auto* x = a.get_if<MiscObjectRecord>();
  const auto* y = b.get_if<MiscObjectRecord>();
  return x && y && x->value.kind == y->value.kind && x->value.data == y->value.data;
}

// Why a render record of a DWG file does not read back whole from the DXF file it was saved as, when
// it does not; the test fails when such a record starts to agree.
std::optional<std::string_view> render_record_gap(const CadObject& object) {
  const auto* record = object.get_if<MiscObjectRecord>();
  const RenderViewRepData* data = record ? record->value.data.get() : nullptr;
  if (!data) return std::nullopt;
  if (const auto* options = data->get_if<CsacDocumentOptions>(); options && !options->options.empty())
    return "a DXF file does not hold the stored bytes of the document options";
  if (const auto* sun = data->get_if<Sun>(); sun && sun->color.is_rgb())
    return "the DXF reader keeps the index colour of the sun's group 63, not the true colour that group 421 repeats";
  if (const auto* table = data->get_if<DataTable>()) {
    for (const DataTableColumn& column : table->columns)
      for (const DataTableCell& cell : column.cells)
        if (!cell.object.is_null())
          return "the DXF form of a data table keeps each cell's integer, real and text, not the record an object "
                 "column's cell names";
  }
  return std::nullopt;
}

template <class T>
bool same_typed_record(const CadObject& a, const CadObject& b) {
  const auto* x = a.get_if<T>();
  const auto* y = b.get_if<T>();
  return x && y && x->data == y->data;
}

// A DXF file holds a solid-history node's colour by number and true colour only: the colour-book
// names that a DWG file's node may carry have no group there.
void drop_colour_book_names(ShHistoryNode& node) {
  node.color_name.clear();
  node.book_name.clear();
}
template <class T>
T as_dxf_holds_it(T kind) {
  if constexpr (requires { kind.node.color_name; }) drop_colour_book_names(kind.node);
  if constexpr (requires { kind.base.node.color_name; }) drop_colour_book_names(kind.base.node);
  return kind;
}

// The dynamic-block kinds that hold embedded entities have no equality: their kind is compared.
bool same_dynamic_block_record(const CadObject& a, const CadObject& b) {
  const auto* x = a.get_if<DynamicBlockObject>();
  const auto* y = b.get_if<DynamicBlockObject>();
  if (!x || !y || x->data.index() != y->data.index()) return false;
  return std::visit(
      [y](const auto& kind) {
        using T = std::decay_t<decltype(kind)>;
        if constexpr (std::equality_comparable<T>)
          return as_dxf_holds_it(kind) == std::get<T>(y->data);
        else
          return true;
      },
      x->data);
}

TEST(DwgSavedAsDxf, EveryDwgDrawingKeepsItsObjects) {
  const auto files = test_support::all_dwg_files();
  if (files.empty()) GTEST_SKIP() << "no test drawings";
  for (const auto& file : files) {
    auto dwg = read_dwg_file(file);
    if (!dwg) continue;  // the damaged files that do not open
    const Document& original = dwg->document;
    {
      const std::string where = file.string();
      auto back = read_dxf_bytes(writer_test::file_bytes(original));
      ASSERT_TRUE(back) << where;
      const Document& d = back->document;
      for (const auto& [h, object] : original.objects) {
        if (!object || !object_has_record(*object)) continue;
        const CadObject* got = d.get_object(h);
        if (!got) {
          ADD_FAILURE() << where << ": object " << h.to_hex() << " (" << object->dxf_name() << ") is missing";
          continue;
        }
        // An object of a class no decoder knows goes out as a proxy object and comes back as one,
        // with the class's data and references.
        if (const auto* unknown = object->get_if<UnknownObject>(); unknown && is_dwg_class_record(*unknown)) {
          const auto* proxy = got->get_if<ProxyObject>();
          ASSERT_NE(proxy, nullptr) << where << " " << h.to_hex() << " " << object->dxf_name();
          EXPECT_EQ(proxy->proxy_class_id, 499);
          EXPECT_EQ(join_binary_chunks(proxy->data), join_binary_chunks(unknown->data)) << where << " " << h.to_hex();
          EXPECT_EQ(join_binary_chunks(proxy->second_data), join_binary_chunks(unknown->texts)) << where << " " << h.to_hex();
          EXPECT_EQ(proxy->object_references, unknown->object_references) << where << " " << h.to_hex();
          continue;
        }
        EXPECT_EQ(got->kind(), object->kind()) << where << " " << h.to_hex() << " " << object->dxf_name();
        switch (object->kind()) {
          case ObjectKind::LineStyleObject:
            EXPECT_TRUE(same_typed_record<LineStyleObject>(*object, *got)) << where << " " << h.to_hex();
            break;
          case ObjectKind::AssociativeObject: {
            const auto* x = object->get_if<AssociativeObject>();
            const auto* y = got->get_if<AssociativeObject>();
            const bool same = x && y && objects_test::dxf_form(x->data) == y->data;
            if (const DwgSavedKnownGap* gap = dwg_saved_known_gap(object->dxf_name(), original.version))
              EXPECT_FALSE(same) << where << " " << h.to_hex() << " now agrees: " << gap->reason;
            else
              EXPECT_TRUE(same) << where << " " << h.to_hex() << " " << object->dxf_name();
            break;
          }
          case ObjectKind::MiscObject: {
            const bool same = same_render_record(*object, *got);
            if (const auto gap = render_record_gap(*object))
              EXPECT_FALSE(same) << where << " " << h.to_hex() << " now agrees: " << *gap;
            else
              EXPECT_TRUE(same) << where << " " << h.to_hex() << " " << object->dxf_name();
            break;
          }
          case ObjectKind::DynamicBlockObject:
            EXPECT_TRUE(same_dynamic_block_record(*object, *got)) << where << " " << h.to_hex() << " "
                                                                 << object->dxf_name();
            break;
          case ObjectKind::BlockVisibilityParameter:
            EXPECT_TRUE(same_typed_record<BlockVisibilityParameter>(*object, *got)) << where << " " << h.to_hex();
            break;
          default: break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zaruziru
