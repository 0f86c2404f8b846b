#pragma once

// Attachment markers: INSERTs whose attributes hold a media URL, the viewer window's size (SIZE) and
// its place relative to the insertion point (LOCAL), tagged by extended data "TVL_ATTACHMENT". The
// texts are written in the model forms and read in every form operators type.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::previewer::media {

inline constexpr std::string_view kAttachmentApplication = "TVL_ATTACHMENT";

namespace media_size {
// Logical pixels, width 240..16384, height 160..16384.
struct Pixels {
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const Pixels&) const = default;
};
// Drawing units, both above zero.
struct Model {
  double width = 0.0;
  double height = 0.0;
  bool operator==(const Model&) const = default;
};
}  // namespace media_size
using MediaSize = std::variant<media_size::Pixels, media_size::Model>;

namespace media_placement {
// Logical pixels from the default place, each within -10000..10000.
struct PixelOffset {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const PixelOffset&) const = default;
};
// The window's top-left corner as a drawing point.
struct World {
  double x = 0.0, y = 0.0, z = 0.0;
  bool operator==(const World&) const = default;
};
// The window's top-left corner in screen pixels, whatever the view.
struct Screen {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Screen&) const = default;
};
// The window's top-left corner from the insertion point, in drawing units.
struct ModelOffset {
  double dx = 0.0, dy = 0.0, dz = 0.0;
  bool operator==(const ModelOffset&) const = default;
};
}  // namespace media_placement
using MediaPlacement = std::variant<media_placement::PixelOffset, media_placement::World, media_placement::Screen,
                                    media_placement::ModelOffset>;

struct MediaMarkerInfo {
  std::string url;  // trimmed, never empty
  std::optional<MediaSize> size;
  std::optional<MediaPlacement> placement;
  zaruziru::Vector3 anchor;  // the insertion point in world coordinates
};

// The numbers of a typed list: separators × x X * , ， ; ； ( ) [ ] and white space; units such as px
// or mm after a number are dropped; pieces that are no number are skipped, and so are negatives
// unless allowed.
std::vector<float> parse_number_list(std::string_view text, bool negatives);
std::optional<MediaSize> parse_media_size(std::string_view text);
std::optional<MediaPlacement> parse_media_placement(std::string_view text);

// Rounds half away from zero and saturates at the 32-bit limits (NaN gives 0).
std::int32_t round_saturating(double value);

// 64-bit FNV-1a of the bytes.
std::uint64_t fnv1a64(std::string_view bytes);

// The values of the marker's "TVL_ATTACHMENT" record, in order.
std::vector<std::string> attachment_xdata_texts(std::string_view url,
                                                const std::optional<std::pair<std::string, std::string>>& local_size);
// Replaces the marker's record (registering the application name).
void tag_attachment_xdata(zaruziru::Document& document, zaruziru::Handle marker, std::string_view url,
                          const std::optional<std::pair<std::string, std::string>>& local_size);

// The first attribute whose trimmed tag equals `tag` ignoring ASCII case.
const zaruziru::AttributeEntity* find_attribute(const zaruziru::Insert& insert, std::string_view tag);

// The marker's URL, size, placement and anchor; none for a handle outside the marker set, a missing
// entity or one that is no INSERT, or a blank URL.
std::optional<MediaMarkerInfo> media_marker_info(const zaruziru::Document& document,
                                                 const std::set<zaruziru::Handle>& markers, zaruziru::Handle marker);

}  // namespace vorn::previewer::media
