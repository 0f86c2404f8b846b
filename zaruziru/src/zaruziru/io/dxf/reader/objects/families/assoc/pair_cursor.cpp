/*
 * Walks the pairs of one marker and turns their texts into numbers, texts, handles and points. The
 * typed single reads go through next_of, which moves the position past every pair it looks at, so
 * callers must ask for codes in the order of the list or rewind. The run reads take only the pairs
 * standing at the position. The cursor keeps a pointer to the list and does not own it.
 */
#include "zaruziru/io/dxf/reader/objects/families/assoc/pair_cursor.hpp"

namespace zaruziru::object_reading {

DxfPairCursor DxfPairCursor::for_marker(const DxfSubclassPairs& pairs, std::string_view marker) {
  DxfPairCursor cursor;
  cursor.list_ = pairs.pairs_of(marker);
  // A null list gets length 0, so the bounds checks fail before list_ is dereferenced.
  cursor.length_ = cursor.list_ ? cursor.list_->size() : 0;
  return cursor;
}

const std::string* DxfPairCursor::next_of(std::int32_t code) {
  while (position_ < length_) {
    const SubclassPair& pair = (*list_)[position_++];
    if (pair.code == code) return &pair.text;
  }
  return nullptr;
}

// An absent pair and an unreadable text both give 0, but the unreadable one has been passed, while
// an absent one leaves the cursor at the end.
std::int32_t DxfPairCursor::next_i32(std::int32_t code) {
  const std::string* text = next_of(code);
  return text ? read_i32_value(*text).value_or(0) : 0;
}

std::int64_t DxfPairCursor::next_i64(std::int32_t code) {
  const std::string* text = next_of(code);
  return text ? read_i64_value(*text).value_or(0) : 0;
}

double DxfPairCursor::next_f64(std::int32_t code) {
  const std::string* text = next_of(code);
  return text ? read_f64_value(*text).value_or(0.0) : 0.0;
}

std::string DxfPairCursor::next_text(std::int32_t code) {
  const std::string* text = next_of(code);
  return text ? *text : std::string();
}

Handle DxfPairCursor::next_handle(std::int32_t code) {
  const std::string* text = next_of(code);
  return text ? parse_handle_text(*text) : Handle{};
}

// Code 10 looks for 10, 20 and 30 in turn. If the 20 is missing, the second scan also passes the
// 30 and stops at a later 20 or at the end.
Vector3 DxfPairCursor::next_point(std::int32_t code) {
  const double x = next_f64(code);
  const double y = next_f64(code + 10);
  const double z = next_f64(code + 20);
  return Vector3{x, y, z};
}

std::vector<std::string> DxfPairCursor::text_run(std::int32_t code) {
  std::vector<std::string> texts;
  while (at_code(code)) texts.push_back((*list_)[position_++].text);
  return texts;
}

std::vector<Handle> DxfPairCursor::handle_run(std::int32_t code) {
  std::vector<Handle> handles;
  while (at_code(code)) handles.push_back(parse_handle_text((*list_)[position_++].text));
  return handles;
}

CursorHandle DxfPairCursor::next_330_or_360() {
  while (position_ < length_) {
    const SubclassPair& pair = (*list_)[position_++];
    if (pair.code == 330 || pair.code == 360) return CursorHandle{parse_handle_text(pair.text), pair.code == 360};
  }
  return CursorHandle{};
}

std::size_t DxfPairCursor::run_length(std::int32_t code) const {
  std::size_t end = position_;
  while (end < length_ && (*list_)[end].code == code) ++end;
  return end - position_;
}

bool DxfPairCursor::at_code(std::int32_t code) const { return position_ < length_ && (*list_)[position_].code == code; }

const SubclassPair* DxfPairCursor::current() const { return position_ < length_ ? &(*list_)[position_] : nullptr; }

const SubclassPair* DxfPairCursor::following() const {
  return position_ + 1 < length_ ? &(*list_)[position_ + 1] : nullptr;
}

}  // namespace zaruziru::object_reading
