#pragma once

// The record loop and the value helpers shared by the entity, object and table readers.
//
// A record starts after the group 0 pair that names it and runs up to the next group 0 pair, which
// the loop pushes back for the caller, or to the end of the stream, which ends the record quietly.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/reader/dxf_pair.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

// What a pair handler tells the record loop: go on with the next pair, or end the record here (the
// handler has pushed back whatever the next record needs).
enum class RecordStep : std::uint8_t { Next, End };

// Reads the pairs of one record and hands each to `take`. `take` returns void, RecordStep, or a
// CadResult of either for a handler that reads nested pairs itself. A read error or an error of
// `take` is returned.
template <class Take>
CadResult<void> read_record_pairs(DxfStreamReader& stream, Take&& take) {
  using Result = std::invoke_result_t<Take&, DxfPair&>;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    DxfPair& pair = **next;
    if (pair.raw_code == 0) {
      stream.push_back(std::move(pair));
      return {};
    }
    if constexpr (std::is_void_v<Result>) {
      take(pair);
    } else if constexpr (std::is_same_v<Result, RecordStep>) {
      if (take(pair) == RecordStep::End) return {};
    } else {
      auto taken = take(pair);
      if (!taken) return std::unexpected(std::move(taken.error()));
      if constexpr (std::is_same_v<typename Result::value_type, RecordStep>)
        if (*taken == RecordStep::End) return {};
    }
  }
}

// Reads and drops the pairs of a record.
inline CadResult<void> skip_record(DxfStreamReader& stream) {
  return read_record_pairs(stream, [](const DxfPair&) {});
}

// Reads a SEQEND record: its handle (code 5) when it has a usable one, else nothing.
inline CadResult<std::optional<Handle>> read_sequence_end(DxfStreamReader& stream) {
  std::optional<Handle> handle;
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) {
    if (pair.raw_code != 5) return;
    if (auto h = Handle::from_hex_digits(pair.trimmed_text()); h && !h->is_null()) handle = *h;
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return handle;
}

// Moves a finished record into the shared pointer the document keeps (Base: AnyEntity, CadObject).
template <class Base, class T>
  requires std::derived_from<std::remove_cvref_t<T>, Base>
std::shared_ptr<Base> share_as(T&& record) {
  return std::make_shared<std::remove_cvref_t<T>>(std::forward<T>(record));
}

// A typed reader's result in that form.
template <class Base, class T>
  requires std::derived_from<T, Base>
CadResult<std::shared_ptr<Base>> share_result_as(CadResult<T>&& result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return share_as<Base>(std::move(*result));
}

// --- Values ---------------------------------------------------------------------------------------
// A value of the wrong kind, or an integer that does not fit the field, leaves the field unchanged.

// Degrees as DXF writes angles, to radians.
inline constexpr double kDegreesToRadians = 0.017453292519943295;

inline void set_real(double& field, const DxfPair& pair) {
  if (pair.value.is_double()) field = pair.value.real;
}
inline void set_int16(std::int16_t& field, const DxfPair& pair) {
  if (auto v = pair.value.as_i16()) field = *v;
}
inline void set_int32(std::int32_t& field, const DxfPair& pair) {
  if (auto v = pair.value.as_i32()) field = *v;
}
// A flag carried by a 16-bit integer code: set when the number is not zero.
inline void set_flag16(bool& field, const DxfPair& pair) {
  if (auto v = pair.value.as_i16()) field = *v != 0;
}
// Flags of the codes 290-299.
inline void set_bool(bool& field, const DxfPair& pair) {
  if (pair.value.is_bool()) field = pair.value.boolean;
}

}  // namespace zaruziru
