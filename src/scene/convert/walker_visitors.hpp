#pragma once

// What the scene and the conversions plug into the entity walk: wipeout fills, hatches inside block
// references (with their filter), the annotation-context fills and the block content of multileaders.

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "vorn_core/geometry/hatch_model.hpp"
#include "scene/model/image_model.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/walker_support.hpp"

namespace vorn::convert {

// The fill model of a hatch in a colour (the scene's hatch model builder), or none.
using HatchModelBuilder = std::function<std::optional<HatchModel>(const zaruziru::Hatch&, const Rgba&)>;

// The selection colour of wipeout fills.
inline constexpr Rgba kWipeoutSelectionColor{0.15f, 0.55f, 1.0f, 0.35f};

struct WipeoutFillVisitor {
  const zaruziru::Document* document = nullptr;
  const HandleSet* selection = nullptr;
  const DrawOrderMap* draw_order = nullptr;
  Rgba fill_color{0, 0, 0, 1};
  bool select_by_reference = false;
  std::vector<HatchModel> out;

  void visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context);
};

struct NestedHatchFilter {
  const zaruziru::Document* document = nullptr;
  SkippedHandles skipped;
  bool ignore_second_skip_set = false;
  const HandleSet* inserts = nullptr;
  std::unordered_map<std::string, bool>* memo = nullptr;

  bool filter(const zaruziru::AnyEntity& entity, bool inside_block) const;
};

struct NestedHatchVisitor {
  const zaruziru::Document* document = nullptr;
  Rgb background{};
  const DrawOrderMap* draw_order = nullptr;
  bool highlight_selection = false;
  const HandleSet* selection = nullptr;
  HatchModelBuilder build;
  NestedHatchFilter top_filter;
  std::vector<HatchModel> out;

  void visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context);
  bool filter(const zaruziru::AnyEntity& entity, bool inside_block) const { return top_filter.filter(entity, inside_block); }
};

// The pictures of a walk, read from the scene's picture cache by handle and moved to world coordinates
// inside block references.
using PictureLookup = std::function<const scene::ImageModel*(zaruziru::Handle)>;

struct BlockPictureVisitor {
  PictureLookup pictures;
  const DrawOrderMap* draw_order = nullptr;
  std::vector<scene::ImageModel> out;

  void visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context);
};

// The fills of the hatches in one block reference, kept under that reference's handle.
struct AnnotationContextFillVisitor {
  const zaruziru::Document* document = nullptr;
  Rgb background{};
  zaruziru::Handle insert;
  HatchModelBuilder build;
  std::unordered_map<zaruziru::Handle, std::vector<HatchModel>> out;

  void visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context);
};

// The block content of a multileader drawn in the multileader's own style.
struct MultileaderContentVisitor {
  TessellateRequest style;
  std::string name;
  std::vector<WireModel> out;

  void visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context);
};

// A fill model cut by every clip polygon in order; none when a cut leaves nothing.
std::optional<HatchModel> clip_fill_model(HatchModel model, const std::vector<ClipPolygon>& polygons);

}  // namespace vorn::convert
