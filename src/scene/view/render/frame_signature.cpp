/*
 * Condenses the state a viewport is drawn from into one 64-bit number, so that two states can be
 * compared without keeping the earlier one. The three public functions share one routine and
 * differ only in the flags that leave out the eye, a separate preview or the highlights. Most
 * lists enter by address, while preview fills enter by value.
 */
#include "scene/view/render/frame_signature.hpp"

#include <bit>
#include <cstring>
#include <span>
#include <variant>

namespace vorn::scene {

namespace {

// A multiply-and-rotate hash; signatures are only compared within one run.
class SignatureHasher {
 public:
  // The rotation makes the result depend on order, so values must be added in a fixed sequence.
  // The product wraps modulo 2^64, which is well defined for unsigned numbers.
  void add(std::uint64_t v) { h_ = (std::rotl(h_, 5) ^ v) * 0x517cc1b727220a95ull; }
  void add(bool v) { add(std::uint64_t{v ? 1u : 0u}); }
  // Floats enter by their bits: 0.0 and -0.0 count as different, and a NaN matches itself when its
  // bits are the same.
  void add(float v) { add(std::uint64_t{std::bit_cast<std::uint32_t>(v)}); }
  void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
  // Only the address counts: a new list with equal content changes the signature, and a list
  // edited in place does not.
  void add_identity(const void* p) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  // For 20 bytes this adds the size, two words and a tail of 4 bytes padded with zeros. The size
  // keeps that padding apart from real zero bytes at the end.
  void add_bytes(std::span<const std::byte> bytes) {
    add(std::uint64_t{bytes.size()});
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
      // Copied rather than read through a cast pointer, as the bytes need not be aligned for a
      // 64-bit word.
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      add(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    add(tail);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0;
};

// Goes through the content, so a preview fill made again with the same values leaves the signature
// as it was.
void add_hatch(SignatureHasher& s, const HatchModel& h) {
  s.add(h.world_origin[0]);
  s.add(h.world_origin[1]);
  // A missing boundary counts as one without points.
  const std::size_t n = h.boundary ? h.boundary->size() : 0;
  s.add(std::uint64_t{n});
  for (std::size_t i = 0; i < n; ++i) {
    s.add((*h.boundary)[i][0]);
    s.add((*h.boundary)[i][1]);
  }
  for (const float c : h.color) s.add(c);
  s.add(h.angle_offset);
  s.add(h.scale);
  if (const auto* pattern = std::get_if<HatchFillKind::Pattern>(&h.pattern.fill)) {
    s.add(std::uint64_t{pattern->families.size()});
    for (const PatFamily& f : pattern->families) {
      for (const float v : {f.angle_deg, f.x0, f.y0, f.dx, f.dy}) s.add(v);
      for (const float d : f.dashes) s.add(d);
    }
  } else if (const auto* gradient = std::get_if<HatchFillKind::Gradient>(&h.pattern.fill)) {
    s.add(std::uint64_t{static_cast<std::uint8_t>(gradient->kind)});
    s.add(gradient->invert);
    s.add(gradient->angle_deg);
    for (const float c : gradient->color2) s.add(c);
  }
}

std::uint64_t signature(const ViewportData& vd, std::uint32_t width, std::uint32_t height, bool with_preview,
                        bool with_eye, bool with_highlights = true) {
  SignatureHasher s;
  if (with_eye) {
    s.add_bytes(std::as_bytes(std::span(&vd.uniforms, 1)));
  } else {
    // The eye is cleared in a copy, so that views differing only in the eye position get the same
    // bytes here.
    Uniforms u = vd.uniforms;
    u.eye_high = {0.0f, 0.0f, 0.0f};
    u.eye_low = {0.0f, 0.0f, 0.0f};
    s.add_bytes(std::as_bytes(std::span(&u, 1)));
  }
  // Presence is added apart from the address, so an image with null pixels differs from no image.
  s.add(vd.background_image.has_value());
  s.add_identity(vd.background_image ? vd.background_image->pixels.get() : nullptr);
  s.add_identity(vd.environment_image ? vd.environment_image->pixels.get() : nullptr);
  s.add(vd.geometry_epoch);
  if (with_highlights) {
    s.add(vd.selection_generation);
    s.add(vd.selected_sig);
    // A change of the hovered entity or of the ViewCube region under the pointer alone must redraw too.
    s.add_identity(vd.hover_handles.get());
  } else {
    // The scene's own lists that show a selection: its fills in the selection colour.
    s.add_identity(vd.hatches.get());
    s.add_identity(vd.wipeout_hatches.get());
    s.add_identity(vd.images.get());
  }
  // The flag keeps region 0 apart from no region, since both add 0 on the next line.
  s.add(vd.hover_region.has_value());
  s.add(vd.hover_region.value_or(0));
  s.add(vd.wire_content_id);
  // Once the depths have been freed the lock yields null, so their loss changes the signature as
  // well.
  s.add_identity(vd.draw_depths.lock().get());
  for (const bool flag : {vd.fill_mode, vd.view_wireframe, vd.show_2d_solid_fills, vd.mesh_fill, vd.show_3d_edges,
                          vd.hidden_line, vd.show_viewcube, vd.skip_hatch, vd.skip_background}) {
    s.add(flag);
  }
  s.add(std::uint64_t{width});
  s.add(std::uint64_t{height});
  s.add(vd.separate_preview_overlay);
  // A preview drawn within the frame is part of the picture and always counts; only one in the
  // separate pass can be left out.
  if (with_preview || !vd.separate_preview_overlay) {
    s.add_identity(vd.preview_wires.get());
    s.add_identity(vd.preview_text_verts.get());
  }
  const std::size_t hatches = vd.preview_hatches ? vd.preview_hatches->size() : 0;
  s.add(std::uint64_t{hatches});
  for (std::size_t i = 0; i < hatches; ++i) add_hatch(s, (*vd.preview_hatches)[i]);
  return s.value();
}

}  // namespace

std::uint64_t frame_signature(const ViewportData& vd, std::uint32_t width, std::uint32_t height, bool with_preview) {
  return signature(vd, width, height, with_preview, true);
}

// Stays the same while only the eye moves, provided nothing else that is hashed changes; a
// separate preview is counted.
std::uint64_t pan_signature(const ViewportData& vd, std::uint32_t width, std::uint32_t height) {
  return signature(vd, width, height, true, false);
}

// Leaves out a separate preview's wires and glyphs, the selection and the hovered entities. The
// hovered ViewCube region and the preview fills still count.
std::uint64_t scene_signature(const ViewportData& vd, std::uint32_t width, std::uint32_t height) {
  return signature(vd, width, height, false, true, false);
}

}  // namespace vorn::scene
