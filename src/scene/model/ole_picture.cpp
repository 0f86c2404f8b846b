/*
 * Turns the presentation stored in an OLE frame's data into one RGBA raster. read_ole_presentation
 * extracts it and tells its kind, which selects the decoder. Each failure is traced under
 * "OLE2FRAME" and ends as an empty result.
 */
#include "scene/model/ole_picture.hpp"

#include "zaruziru/embedded/ole_presentation/ole_presentation.hpp"
#include "scene/model/gdi/dib.hpp"
#include "scene/model/gdi/emf.hpp"
#include "scene/model/gdi/wmf.hpp"
#include "scene/model/picture_loader.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

std::optional<RgbaRaster> decode_ole_presentation(std::span<const std::uint8_t> binary_data) {
  const std::optional<zaruziru::OlePresentation> presentation = zaruziru::read_ole_presentation(binary_data);
  if (!presentation) {
    trace_picture_failure("OLE2FRAME", "no readable presentation");
    return std::nullopt;
  }
  std::optional<RgbaRaster> raster;
  switch (presentation->kind) {
    case zaruziru::PresentationKind::Dib: raster = gdi::decode_dib(presentation->data); break;
    case zaruziru::PresentationKind::Emf: raster = gdi::play_emf(presentation->data); break;
    case zaruziru::PresentationKind::Wmf: raster = gdi::play_wmf(presentation->data); break;
    // This decoder gives a reason of its own, so it is traced here instead of the general message
    // below.
    case zaruziru::PresentationKind::ImageFile: {
      PictureResult decoded = decode_picture_by_content(presentation->data);
      if (!decoded) {
        trace_picture_failure("OLE2FRAME", decoded.error());
        return std::nullopt;
      }
      raster = std::move(*decoded);
      break;
    }
  }
  // A raster with a zero side counts as a failure too, so callers never receive one.
  if (!raster || raster->width == 0 || raster->height == 0) {
    trace_picture_failure("OLE2FRAME", "presentation cannot be decoded");
    return std::nullopt;
  }
  return raster;
}

}  // namespace vorn::scene
