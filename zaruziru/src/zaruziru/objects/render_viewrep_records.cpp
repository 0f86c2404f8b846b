/*
 * Maps a record's kind to its DXF name and gives RenderViewRepDataBox value semantics: copying a
 * filled box allocates a record of its own, and moving hands over data_ without copying the
 * record.
 */
#include "zaruziru/objects/render_viewrep_records.hpp"

#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

// Only the counts are compared. Two alternatives swapped in the variant still compile, and
// dxf_name would then report the wrong kind, so the order has to be kept by hand.
static_assert(std::variant_size_v<RenderViewRepVariant> == kMiscObjectKindCount,
              "one alternative per member of MiscObjectKind, in its order");

std::string_view RenderViewRepData::dxf_name() const {
  return misc_object_dxf_name(static_cast<MiscObjectKind>(value.index()));
}

RenderViewRepDataBox::RenderViewRepDataBox() noexcept = default;
RenderViewRepDataBox::RenderViewRepDataBox(RenderViewRepDataBox&&) noexcept = default;
RenderViewRepDataBox& RenderViewRepDataBox::operator=(RenderViewRepDataBox&&) noexcept = default;
RenderViewRepDataBox::~RenderViewRepDataBox() = default;

RenderViewRepDataBox::RenderViewRepDataBox(const RenderViewRepDataBox& other)
    : data_(other.data_ ? std::make_unique<RenderViewRepData>(*other.data_) : nullptr) {}

RenderViewRepDataBox& RenderViewRepDataBox::operator=(const RenderViewRepDataBox& other) {
  if (this != &other) data_ = other.data_ ? std::make_unique<RenderViewRepData>(*other.data_) : nullptr;
  return *this;
}

RenderViewRepDataBox::RenderViewRepDataBox(RenderViewRepData data)
    : data_(std::make_unique<RenderViewRepData>(std::move(data))) {}

bool RenderViewRepDataBox::operator==(const RenderViewRepDataBox& other) const {
  // Two empty boxes are equal. An empty box differs from a filled one, even from one that holds
  // the monostate.
  if (!data_ || !other.data_) return !data_ && !other.data_;
  return *data_ == *other.data_;
}

}  // namespace zaruziru
