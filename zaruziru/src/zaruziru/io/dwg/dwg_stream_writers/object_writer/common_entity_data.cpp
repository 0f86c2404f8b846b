// The common head of every entity record.
#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/codec/line_weight_index.hpp"
#include "zaruziru/io/older_version_xdata/viewport_view_xdata.hpp"
#include "zaruziru/entities/records/views.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

std::uint8_t DwgObjectWriter::entity_owner_mode(Handle owner) const {
  // A reader puts an entity of mode 1 into "*Paper_Space", the active layout's block: an entity of
  // another layout's block ("*Paper_Space0" and on) names its owner, so that it stays in its own layout.
  if (owner_modes_ == nullptr) return 0;
  const auto found = owner_modes_->find(owner.value);
  return found == owner_modes_->end() ? 0 : found->second;
}

std::uint8_t line_weight_to_dwg_index(LineWeight weight) {
  switch (weight.tag) {
    case LineWeight::Tag::ByLayer: return 29;
    case LineWeight::Tag::ByBlock: return 30;
    case LineWeight::Tag::Default: return 31;
    case LineWeight::Tag::Value: break;
  }
  return dwg_line_weight_index(weight.value);
}

std::uint8_t entity_line_weight_index(const CommonEntityData& common) {
  if (common.line_weight.tag == LineWeight::Tag::ByLayer && common.line_weight_by_layer_as_28) return 28;
  return line_weight_to_dwg_index(common.line_weight);
}

namespace {

// The transparency value of an entity's colour, as DXF 440 gives it. The records of other programs
// hold a value with the top byte 2, and one read so goes back so; a value the entity was given
// without a form read from a file is written with the top byte 3.
std::optional<std::uint32_t> entity_transparency_value(const CommonEntityData& common) {
  const std::optional<std::int32_t> value = entity_transparency_to_dxf(common);
  if (!value) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(*value);
  return common.transparency_kind == transparency_kind::kUnset ? bits | 0x01000000u : bits;
}

}  // namespace

void DwgObjectWriter::write_common_entity_data(std::uint16_t type, const AnyEntity& entity, Handle owner) {
  const Document& d = *document_;
  const CommonEntityData& c = entity.common;
  const CommonEntityExtras& x = c.extra();
  BitWriter& data = record_.data;
  BitWriter& handles = record_.handles;
  const Handle handle = c.handle;
  state_.pending_rename = renamed_handle(&entity);
  if (state_.pending_rename)
    note(handle, fmt::format("another record has this handle: the {} was written as 0x{:X}",
                             entity_kind_name(entity.kind()), state_.pending_rename->value));

  data.write_object_type(type);
  if (since(family_, R2000) && before(family_, R2010)) record_.reserve_size_field();
  data.write_handle(0, state_.pending_rename.value_or(handle));
  // AC1012 and AC1014 keep a viewport's view in its extended data.
  const Viewport* viewport = family_ == R13 ? entity.get_if<Viewport>() : nullptr;
  const std::optional<ExtendedData> with_view =
      viewport ? viewport_extended_data_with_view(*viewport, d) : std::nullopt;
  const ExtendedData& xdata = with_view ? *with_view : x.extended_data;
  write_xdata(xdata, xdata.raw_blocks);

  const bool graphics = x.proxy_graphics.has_value();
  data.write_bit(graphics);
  if (graphics) {
    if (version_ >= CadVersion::AC1024)
      data.write_bit_long_long(x.proxy_graphics->size());
    else
      data.write_raw_long(static_cast<std::uint32_t>(x.proxy_graphics->size()));
    data.write_bytes(*x.proxy_graphics);
  }
  if (family_ == R13) record_.reserve_size_field();

  // Owner and links are named relative to the record's own handle where other programs do so
  // (write_owner_reference); reactors stay absolute, as in their files. A drawing whose program
  // names every owner absolutely keeps that for its entities' owners; its neighbour links are
  // relative where shorter all the same, as in its files.
  const Handle written = state_.pending_rename.value_or(handle);
  const std::uint8_t mode = entity_owner_mode(owner);
  data.write_2bits(mode);
  if (mode == 0) {
    if (d.dwg_owners_absolute)
      handles.write_handle(4, owner);
    else
      handles.write_owner_reference(written, owner);
  }
  // A reactor that names no record of the file is left out.
  const auto known = [this](Handle r) { return names_record(r); };
  data.write_bit_long(static_cast<std::int32_t>(std::count_if(x.reactors.begin(), x.reactors.end(), known)));
  for (Handle r : x.reactors)
    if (known(r)) handles.write_handle(4, r);

  const bool xdict = x.xdictionary_handle && x.xdictionary_handle->value != 0 &&
                     object_is_writable(*x.xdictionary_handle) && names_record(*x.xdictionary_handle);
  if (since(family_, R2004)) data.write_bit(!xdict);
  if (xdict)
    write_queued_handle(3, *x.xdictionary_handle);
  else if (before(family_, R2004))
    handles.write_handle(3, Handle{});
  if (version_ >= CadVersion::AC1027) data.write_bit(state_.data_store_flag);
  state_.data_store_flag = false;

  // Linetype: the entry of the name, else the explicit handle.
  const std::string_view lt_name = c.linetype;
  const bool explicit_handle = x.linetype_handle && x.linetype_handle->value != 0;
  Handle resolved;
  bool resolves = false;
  if (const LineType* lt = lt_name.empty() ? nullptr : d.linetypes.get(lt_name)) {
    resolved = lt->handle;
    resolves = resolved.value != 0;
  } else if (explicit_handle) {
    resolved = *x.linetype_handle;
    resolves = true;
  }
  const bool by_layer = lt_name.empty() || ascii_iequals(lt_name, "ByLayer");

  if (family_ == R13) {
    handles.write_handle(5, layer_handle(c.layer));
    if (by_layer && !explicit_handle) {
      data.write_bit(true);
    } else {
      data.write_bit(false);
      handles.write_handle(5, resolves ? resolved : Handle{});
    }
  }
  if (before(family_, R2004)) {
    const bool linked = state_.prev_entity && state_.next_entity && state_.prev_entity->value != 0 &&
                        state_.next_entity->value != 0 && state_.prev_entity->value + 1 == written.value &&
                        state_.next_entity->value == written.value + 1;
    data.write_bit(linked);
    if (!linked) {
      handles.write_owner_reference(written, state_.prev_entity.value_or(Handle{}));
      handles.write_owner_reference(written, state_.next_entity.value_or(Handle{}));
    }
  }

  if (family_ == R13) {
    data.write_bit_short(dwg_color_number(c.color));
  } else {
    const bool book = since(family_, R2004) && x.color_book_handle && x.color_book_handle->value != 0 &&
                      object_is_writable(*x.color_book_handle);
    data.write_entity_color(c.color, entity_transparency_value(c), book);
    if (book) write_queued_handle(5, *x.color_book_handle);
  }
  data.write_bit_double(c.linetype_scale);
  if (family_ == R13) {
    data.write_bit_short(c.invisible ? 1 : 0);
    return;
  }

  handles.write_handle(5, layer_handle(c.layer));
  std::uint8_t lt_flags = 3;
  if (by_layer) lt_flags = explicit_handle && resolves ? 3 : 0;
  else if (ascii_iequals(lt_name, "ByBlock")) lt_flags = explicit_handle && resolves ? 3 : 1;
  else if (ascii_iequals(lt_name, "Continuous")) lt_flags = explicit_handle && resolves ? 3 : 2;
  data.write_2bits(lt_flags);
  if (lt_flags == 3) handles.write_handle(5, resolves ? resolved : Handle{});

  if (since(family_, R2007)) {
    std::uint8_t material_flags = c.material_flags;
    if (material_flags == 3 && !(x.material_handle && object_is_writable(*x.material_handle))) material_flags = 0;
    data.write_2bits(material_flags);
    if (material_flags == 3) handles.write_handle(5, *x.material_handle);
    data.write_byte(c.shadow_flags);
  }
  data.write_2bits(c.plot_style_flags);
  if (c.plot_style_flags == 3) handles.write_handle(5, x.plot_style_handle.value_or(Handle{}));
  if (since(family_, R2010)) {
    std::array<bool, 3> present{};
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& h = x.visual_style_handles[i];
      present[i] = h && h->value != 0 && object_is_writable(*h);
      data.write_bit(present[i]);
    }
    for (std::size_t i = 0; i < 3; ++i)
      if (present[i]) write_queued_handle(5, *x.visual_style_handles[i]);
  }
  data.write_bit_short(c.invisible ? 1 : 0);
  data.write_byte(entity_line_weight_index(c));
}

}  // namespace zaruziru
