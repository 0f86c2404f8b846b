#include "zaruziru/io/dxf/reader/records/extended_data_tap.hpp"

namespace zaruziru {

DxfPairResult ExtendedDataTap::read_pair() {
  DxfPairResult next = inner_.read_pair();
  // A pair pushed back was seen when it was first read.
  if (std::exchange(pushed_back_, false) || !next || !*next) return next;
  const DxfPair& pair = **next;
  if (pair.raw_code == handle_code_ && !handle_) handle_ = Handle::from_hex_digits(pair.trimmed_text());
  if (!ends_extended_data(pair.raw_code)) collector_.take(pair);
  return next;
}

}  // namespace zaruziru
