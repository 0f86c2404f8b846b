#include "previewer/circuit/qt/speech_service_processes.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::previewer::circuit {
namespace {

constexpr std::string_view kServiceName = "speech-dispatcher";
// /proc records are short; a longer one is not one this reads.
constexpr std::size_t kRecordLimit = 4096;
// A process's environment can be long; past this the variables looked for are taken as unset.
constexpr std::size_t kEnvironmentLimit = 256 * 1024;
constexpr std::chrono::milliseconds kEndingLimit{2000};

std::optional<std::string> read_proc_record(pid_t pid, const char* name, std::size_t limit = kRecordLimit) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text(limit, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(filled);
  return text;
}

std::optional<std::uint64_t> decimal(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The parent and the start time from /proc/<pid>/stat, whose second field (the name, in
// parentheses) may itself hold spaces and parentheses.
struct StatFields {
  bool ended = false;  // a zombie: gone, only its parent has not collected it
  pid_t parent = 0;
  std::uint64_t start_ticks = 0;
};
std::optional<StatFields> stat_fields(pid_t pid) {
  const std::optional<std::string> stat = read_proc_record(pid, "stat");
  if (!stat) return std::nullopt;
  const std::size_t name_end = stat->rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  // After the name: state (field 3), parent (4), ..., start time (22).
  std::vector<std::string_view> fields;
  std::string_view rest = std::string_view(*stat).substr(name_end + 1);
  while (!rest.empty() && fields.size() < 20) {
    const std::size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) break;
    rest.remove_prefix(begin);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    fields.push_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  if (fields.size() < 20) return std::nullopt;
  const auto parent = decimal(fields[1]);
  const auto start = decimal(fields[19]);
  if (!parent || !start) return std::nullopt;
  return StatFields{fields[0] == "Z" || fields[0] == "X", static_cast<pid_t>(*parent), *start};
}

// Every process number of /proc, in increasing order.
std::vector<pid_t> process_numbers() {
  std::vector<pid_t> numbers;
  DIR* dir = ::opendir("/proc");
  if (!dir) return numbers;
  while (const dirent* entry = ::readdir(dir)) {
    if (const auto number = decimal(entry->d_name); number && *number > 0) numbers.push_back(static_cast<pid_t>(*number));
  }
  ::closedir(dir);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

bool owned_by_us(pid_t pid) {
  struct stat info{};
  const std::string path = "/proc/" + std::to_string(pid);
  return ::stat(path.c_str(), &info) == 0 && info.st_uid == ::getuid();
}

bool is_speech_service(pid_t pid) {
  const std::optional<std::string> command = read_proc_record(pid, "cmdline");
  if (!command || command->empty()) return false;
  const std::string_view program(command->c_str());
  const std::size_t slash = program.rfind('/');
  return program.substr(slash == std::string_view::npos ? 0 : slash + 1) == kServiceName;
}

// The service the speech client reaches is named by these two variables: a service started with
// other values listens elsewhere and belongs to another program, even one started at the same
// moment as ours.
constexpr std::string_view kAddressVariables[] = {"XDG_RUNTIME_DIR", "SPEECHD_ADDRESS"};

std::optional<std::string_view> variable_in(std::string_view environment, std::string_view name) {
  while (!environment.empty()) {
    const std::size_t end = std::min(environment.find('\0'), environment.size());
    const std::string_view entry = environment.substr(0, end);
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
      return entry.substr(name.size() + 1);
    environment.remove_prefix(std::min(end + 1, environment.size()));
  }
  return std::nullopt;
}

bool listens_where_we_speak(pid_t pid) {
  const std::optional<std::string> environment = read_proc_record(pid, "environ", kEnvironmentLimit);
  if (!environment) return false;
  for (const std::string_view name : kAddressVariables) {
    const char* ours = std::getenv(std::string(name).c_str());
    const std::optional<std::string_view> theirs = variable_in(*environment, name);
    if (ours == nullptr ? theirs.has_value() : theirs != std::string_view(ours)) return false;
  }
  return true;
}

bool still_running(const ServiceProcess& process) {
  const std::optional<StatFields> fields = stat_fields(process.pid);
  return fields && !fields->ended && fields->start_ticks == process.start_ticks;
}

}  // namespace

std::vector<ServiceProcess> running_speech_services() {
  std::vector<ServiceProcess> found;
  for (const pid_t pid : process_numbers()) {
    if (!owned_by_us(pid) || !is_speech_service(pid) || !listens_where_we_speak(pid)) continue;
    if (const std::optional<StatFields> fields = stat_fields(pid); fields && !fields->ended)
      found.push_back({pid, fields->start_ticks});
  }
  return found;
}

std::vector<ServiceProcess> services_started_since(const std::vector<ServiceProcess>& before,
                                                  const std::vector<ServiceProcess>& now) {
  std::vector<ServiceProcess> started;
  for (const ServiceProcess& process : now)
    if (std::find(before.begin(), before.end(), process) == before.end()) started.push_back(process);
  return started;
}

bool any_still_running(const std::vector<ServiceProcess>& processes) {
  return std::any_of(processes.begin(), processes.end(), still_running);
}

void end_speech_services(const std::vector<ServiceProcess>& started) {
  std::vector<ServiceProcess> ending;
  for (const ServiceProcess& process : started)
    if (still_running(process)) ending.push_back(process);
  if (ending.empty()) return;
  // The voice modules the services started, noted before the services go and leave them to init.
  for (const pid_t pid : process_numbers()) {
    const std::optional<StatFields> fields = stat_fields(pid);
    if (!fields || !owned_by_us(pid)) continue;
    const bool child = std::any_of(ending.begin(), ending.end(),
                                   [&](const ServiceProcess& service) { return service.pid == fields->parent; });
    if (child) ending.push_back({pid, fields->start_ticks});
  }
  for (const ServiceProcess& process : ending)
    if (still_running(process)) ::kill(process.pid, SIGTERM);
  // The service's own ending waits for voice modules that may never answer without sound: what
  // still runs after a while is stopped.
  const auto deadline = std::chrono::steady_clock::now() + kEndingLimit;
  while (any_still_running(ending) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (const ServiceProcess& process : ending)
    if (still_running(process)) ::kill(process.pid, SIGKILL);
}

}  // namespace vorn::previewer::circuit
