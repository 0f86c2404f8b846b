#pragma once

// The picture primitives of a drawing: raster images (IMAGE), OLE frames and PDF underlays placed in
// the world as textured, clipped triangles; the world corners of an underlay; the outline of a
// wipeout. Pure functions apart from the loaders' caches, safe on worker threads.
//
// Names the drawing stores (picture files, PDF files) are found beside the drawing (picture_search);
// `drawing_folder` is the folder of the drawing file, empty when unknown.

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "scene/model/image_model.hpp"

namespace vorn::scene {

// The picture of a picture entity, or why there is none: the reason the file it names is left out
// (not found, not a regular file, too large, not decodable), or an empty reason when the entity's
// own values give nothing to draw.
using PictureItem = std::expected<ImageModel, std::string>;

// Nothing to draw when the entity's size, pixel vectors or position are zero or not finite.
PictureItem image_entity_item(const zaruziru::RasterImage& image, const std::filesystem::path& drawing_folder);

// Absent when the presentation cannot be decoded or the frame rectangle is degenerate.
std::optional<ImageModel> ole_frame_item(const zaruziru::Ole2Frame& frame);

// Nothing to draw unless the underlay is shown and its definition is a PDF definition, and when its
// size in the drawing is not positive; the reason when the page cannot be found or rasterised.
PictureItem decode_image_for_entity(const zaruziru::Underlay& underlay, const zaruziru::UnderlayDefinition& definition,
                                    const std::filesystem::path& drawing_folder);

// The four world corners of a PDF underlay's page (insertion, along its width, opposite, along its
// height); absent when the definition is missing, not a PDF definition, or its page cannot be rasterised.
std::optional<std::array<zaruziru::Vector3, 4>> underlay_corners(const zaruziru::Underlay& underlay,
                                                                const zaruziru::Document& document,
                                                                const std::filesystem::path& drawing_folder);

// A clip boundary vertex (px, py) of a wipeout, in pixels from the picture's centre with y downwards, as a world offset from the insertion point: a U + b V with a = width / 2 + px and
// b = height / 2 - py. The fill and the outline of a wipeout both place its boundary with it.
zaruziru::Vector3 clip_point_offset(const zaruziru::Vector3& u, const zaruziru::Vector3& v, double width, double height,
                                    const zaruziru::Vector2& vertex);

// A wipeout's clip boundary as clip_point_offset places it, x and y in single precision.
std::vector<std::array<float, 2>> image_clip_points(const zaruziru::Wipeout& wipeout);

// The outline of a wipeout as its fill covers it: a closed ring of points relative to `origin`.
struct ImageOutline {
  std::array<double, 2> origin{};
  std::vector<std::array<float, 2>> points;
};

// The wipeout's polygonal clip boundary (clipping on, boundary kind 2, at least three vertices),
// closed when its last point differs from its first; otherwise its whole rectangle as five points.
// The origin is the insertion point. (A raster image's clip is in pixels from its corner and is cut
// into the picture's own triangles, image_clip_triangles.)
ImageOutline clip_polygon_of_entity(const zaruziru::Wipeout& wipeout);

}  // namespace vorn::scene
