#pragma once

// Running a helper program without a shell: the argument list goes to the program as it is, the
// program runs in its own process group under an address-space cap, in the C locale, with no standard
// input, and the whole group is killed when it outlives its time.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::scene {

struct ChildLimits {
  std::chrono::milliseconds time{30000};
  std::uint64_t address_space = std::uint64_t{2} << 30;  // bytes, set by util-linux prlimit
  std::size_t max_output = 1u << 20;                     // bytes of standard output kept
};

struct ChildResult {
  int exit_status = -1;  // the exit code; -1 when killed or ended by a signal
  std::string output;    // standard output, cut at the limit
};

// The absolute path of a program found on PATH (an absolute name is taken as it is), or none.
std::optional<std::filesystem::path> find_program(std::string_view name);

// The name under which the program reads the file handed to it (kInheritedFile).
inline constexpr std::string_view kInheritedFile = "/dev/fd/3";

// Runs `program` (an absolute path) with `arguments` through prlimit, waits for it and returns its
// exit status and output; the reason when it cannot be started. An `inherited` descriptor (a file
// the caller opened and checked) is the program's descriptor 3, which it reads as kInheritedFile:
// the program reads the very file that was checked, not whatever its name leads to by then.
std::expected<ChildResult, std::string> run_child(const std::filesystem::path& program,
                                                  const std::vector<std::string>& arguments, const ChildLimits& limits,
                                                  int inherited = -1);

}  // namespace vorn::scene
