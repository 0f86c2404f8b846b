#pragma once

// The media tab's messages: its inputs, buttons and check box send them.

#include <cstdint>
#include <string>
#include <variant>

namespace vorn::previewer::media {

namespace media_message {
struct UrlChanged {
  std::string text;
};
struct Browse {};
struct UpdateUrl {};
struct AutoplayToggled {
  bool on = false;
};
struct WidthChanged {
  std::string text;
};
struct HeightChanged {
  std::string text;
};
struct OffsetXChanged {
  std::string text;
};
struct OffsetYChanged {
  std::string text;
};
struct InsertAttachment {};
struct ShowAll {};
struct HideAll {};
// The operator agreed to show a local file that the drawing names (outside its folder, or of a kind
// the viewer does not show itself).
struct OpenConfirmed {
  std::uint64_t marker = 0;
  std::string path;
};
}  // namespace media_message

using MediaMessage =
    std::variant<media_message::UrlChanged, media_message::Browse, media_message::UpdateUrl,
                 media_message::AutoplayToggled, media_message::WidthChanged, media_message::HeightChanged,
                 media_message::OffsetXChanged, media_message::OffsetYChanged, media_message::InsertAttachment,
                 media_message::ShowAll, media_message::HideAll, media_message::OpenConfirmed>;

}  // namespace vorn::previewer::media
