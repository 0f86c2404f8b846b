/*
 * Folds one pair of an entity record into the entity's common data and tells the caller whether
 * the code was one of its own. Most codes are settled from the pair alone, but 102 and 1001 read
 * on from the reader's stream, so the stream may stand further along on return. A handle or number
 * that does not convert leaves its field as it was, and the pair still counts as taken.
 */
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"

#include <string>
#include <utility>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"
#include "zaruziru/io/dxf/reader/records/extended_data_reader.hpp"

namespace zaruziru {

CadResult<bool> read_common_entity_code(DxfSectionReader& reader, const DxfPair& pair, CommonEntityData& common) {
  switch (pair.raw_code) {
    case 5:
      if (auto h = Handle::from_hex_digits(pair.trimmed_text())) common.handle = *h;
      return true;
    case 6:
      common.linetype = pair.value_text();
      return true;
    case 48:
      if (auto d = pair.value.as_double()) common.linetype_scale = *d;
      return true;
    case 60:
      if (auto v = pair.value.as_i16()) common.invisible = *v != 0;
      return true;
    case 67:
      // Only 1 is acted on; any other value leaves the space as it was.
      if (pair.value.as_i64() == 1) common.space = 1;
      return true;
    case 102: {
      auto done = read_common_application_group(reader, pair, common);
      if (!done) return std::unexpected(std::move(done.error()));
      return true;
    }
    case 330:
      if (auto h = Handle::from_hex_digits(pair.trimmed_text())) common.owner_handle = *h;
      return true;
    case 348: {
      auto h = Handle::from_hex_digits(pair.trimmed_text());
      if (!h) return true;
      // Handles fill the slots in the order they arrive; once every slot is taken, a further one
      // is dropped.
      for (auto& slot : common.extra_mut().visual_style_handles) {
        if (!slot) {
          slot = *h;
          break;
        }
      }
      return true;
    }
    case 420:
      if (auto v = pair.value.as_i32()) common.color = Color::from_true_color(static_cast<std::uint32_t>(*v));
      return true;
    case 430:
      common.extra_mut().color_name = std::string(pair.value_text());
      return true;
    case 440:
      if (auto v = pair.value.as_i32()) {
        common.transparency = transparency_from_dxf(*v);
        common.transparency_kind = transparency_kind_from_dxf(*v);
      }
      return true;
    case 1001: {
      reader.stream.push_back(pair);
      auto xdata = read_extended_data(reader);
      if (!xdata) return std::unexpected(std::move(xdata.error()));
      // An empty result is stored only where extras exist already, and then replaces the data they
      // held.
      if (!xdata->data.empty() || common.extras) common.extra_mut().extended_data = std::move(xdata->data);
      if (xdata->ending) reader.stream.push_back(std::move(*xdata->ending));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zaruziru
