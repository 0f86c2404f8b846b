#pragma once

// The extended data of one record, gathered while the record's own reader reads it.

#include <cstdint>
#include <optional>

#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"
#include "zaruziru/io/dxf/reader/records/extended_data_reader.hpp"

namespace zaruziru {

// A pair reader over another that passes every pair on unchanged and gathers the extended data
// among them, each pair once however often a reader pushes it back and reads it again. It also
// notes the record's handle, from the code that carries it (5, or 105 in DIMSTYLE records).
class ExtendedDataTap final : public DxfStreamReader {
 public:
  explicit ExtendedDataTap(DxfStreamReader& inner, std::int32_t handle_code = 5)
      : inner_(inner), handle_code_(handle_code) {}

  DxfPairResult read_pair() override;
  CadResult<std::optional<std::int32_t>> peek_pair() override { return inner_.peek_pair(); }
  void push_back(DxfPair pair) override {
    pushed_back_ = true;
    inner_.push_back(std::move(pair));
  }
  CadResult<void> reset() override {
    pushed_back_ = false;
    collector_.finish();
    return inner_.reset();
  }
  void set_encoding(TextEncoding encoding) override { inner_.set_encoding(encoding); }
  void set_code_page_escapes(bool on) override { inner_.set_code_page_escapes(on); }
  bool code_page_escapes() const override { return inner_.code_page_escapes(); }
  DxfReadLocation location() const override { return inner_.location(); }
  std::optional<TextEncoding> encoding() const override { return inner_.encoding(); }
  std::uint64_t max_pairs_left() const override { return inner_.max_pairs_left(); }

  // The extended data gathered so far; gathering starts again empty.
  ExtendedData take_extended_data() { return collector_.finish(); }
  // The first handle the record gave, if any.
  std::optional<Handle> record_handle() const { return handle_; }

 private:
  DxfStreamReader& inner_;
  ExtendedDataCollector collector_;
  std::optional<Handle> handle_;
  std::int32_t handle_code_;
  bool pushed_back_ = false;
};

}  // namespace zaruziru
