#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz targets of a replay program, by name.
struct FuzzTarget {
  const char* name;
  int (*run)(const std::uint8_t* data, std::size_t size);
};

extern const FuzzTarget kFuzzTargets[];
extern const std::size_t kFuzzTargetCount;
