#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zaruziru {

enum class PresentationKind : std::uint8_t {
  ImageFile = 0,  // a whole BMP, PNG, JPEG or GIF file
  Dib = 1,        // a device-independent bitmap without file header
  Emf = 2,
  Wmf = 3,        // with its placeable header when it has one
};

// The picture of an OLE object.
struct OlePresentation {
  PresentationKind kind = PresentationKind::ImageFile;
  std::vector<std::uint8_t> data;

  bool operator==(const OlePresentation&) const = default;
};

// Finds the best picture in an OLE2FRAME's binary data: an image file stored by the embedding
// application, a presentation stream, a metafile, or a BMP file anywhere in the bytes. Never fails.
std::optional<OlePresentation> read_ole_presentation(std::span<const std::uint8_t> bytes);

// An EMF, or a WMF (an EMF carried in WMF comment records is taken out).
std::optional<OlePresentation> classify_metafile(std::span<const std::uint8_t> bytes);

}  // namespace zaruziru
