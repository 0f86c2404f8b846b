#pragma once

// The speech service's processes that this program brought up. The speech client starts the
// service itself when none runs, and the service detaches from the program: without a note of
// which ones came up with our speech engine, they would outlive the program. A service that was
// already running belongs to someone else and is left alone.

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace vorn::previewer::circuit {

// A process told apart from a later one that reuses its number by its start time.
struct ServiceProcess {
  pid_t pid = 0;
  std::uint64_t start_ticks = 0;
  bool operator==(const ServiceProcess&) const = default;
};

// The speech service's processes of this user now running, by process number.
std::vector<ServiceProcess> running_speech_services();

// Those of `now` that are not in `before`.
std::vector<ServiceProcess> services_started_since(const std::vector<ServiceProcess>& before,
                                                  const std::vector<ServiceProcess>& now);

// Whether any process of the list still runs (a zombie does not).
bool any_still_running(const std::vector<ServiceProcess>& processes);

// Asks each still-running process of the list, and the processes it started (its voice modules),
// to end.
void end_speech_services(const std::vector<ServiceProcess>& started);

}  // namespace vorn::previewer::circuit
