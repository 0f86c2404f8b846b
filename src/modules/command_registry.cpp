#include "modules/command_registry.hpp"

namespace vorn::modules {

// Defined beside the records; reading it here keeps the records' file, and so their registration,
// in every program that looks at the registry.
extern const std::size_t command_record_count;

namespace {

constinit CommandRegistry registry;

}  // namespace

CommandRegistry& command_registry() { return registry; }

void CommandRegistry::submit(CommandRegistryNode& node) {
  CommandRegistryNode* first = first_.load(std::memory_order_relaxed);
  do {
    node.next = first;
  } while (!first_.compare_exchange_weak(first, &node, std::memory_order_release, std::memory_order_relaxed));
}

CommandRegistry::iterator CommandRegistry::begin() const {
  [[maybe_unused]] volatile std::size_t records = command_record_count;
  return iterator(first_.load(std::memory_order_acquire));
}

}  // namespace vorn::modules
