#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"
#include "zaruziru/io/file_bytes.hpp"

namespace zaruziru {

// What the ASCII and the binary pair reader share: the bytes they read in place, the read position,
// the pushed-back pair, the location of the last pair and the release of a mapped file's pages
// already read. `Derived` reads one pair from the bytes with `read_raw_pair()`; its shortest pair is
// `kShortestPair` bytes long.
template <class Derived>
class DxfBytePairReader : public DxfStreamReader {
 public:
  DxfPairResult read_pair() final {
    // Every path returns a prvalue, so the result is built in the caller's slot.
    if (pushed_back_) return DxfPairResult(std::in_place, std::exchange(pushed_back_, std::nullopt));
    return derived().read_raw_pair();
  }

  CadResult<std::optional<std::int32_t>> peek_pair() final {
    if (pushed_back_) return std::optional<std::int32_t>(pushed_back_->raw_code);
    DxfPairResult next = derived().read_raw_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return std::optional<std::int32_t>();
    std::int32_t code = (*next)->raw_code;
    pushed_back_ = std::move(**next);
    return std::optional<std::int32_t>(code);
  }

  void push_back(DxfPair pair) final { pushed_back_ = std::move(pair); }
  void set_code_page_escapes(bool on) final { code_page_escapes_ = on; }
  bool code_page_escapes() const final { return code_page_escapes_; }
  DxfReadLocation location() const final { return location_; }
  std::uint64_t max_pairs_left() const final {
    return (data_.size() - position_) / Derived::kShortestPair + (pushed_back_ ? 1 : 0);
  }

 protected:
  DxfBytePairReader(std::string_view data, std::shared_ptr<const FileBytes> owner, std::size_t position)
      : data_(data), owner_(std::move(owner)), position_(position) {}

  // Back to a start position: the location and the pushed-back pair are cleared.
  void restart_at(std::size_t position) {
    position_ = position;
    pushed_back_.reset();
    location_ = DxfReadLocation{};
  }

  // Called before each pair: a forward read over a mapped file keeps only a window of it resident.
  void release_passed_bytes() {
    if (position_ < next_release_) return;
    if (owner_) owner_->release_before(position_ - kReleaseStep);
    next_release_ = position_ + kReleaseStep;
  }

  DxfReadLocation location_;
  std::optional<DxfPair> pushed_back_;
  std::string_view data_;
  std::shared_ptr<const FileBytes> owner_;
  std::size_t position_ = 0;
  bool code_page_escapes_ = true;

 private:
  Derived& derived() { return static_cast<Derived&>(*this); }

  // Where the next release of the bytes already read is due (a mapped file only).
  std::size_t next_release_ = kReleaseStep;
};

}  // namespace zaruziru
