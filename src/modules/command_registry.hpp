#pragma once

// The command-name registry: each command module declares the names of its commands as a static
// record, and the start-up links every record into one process-wide list before main runs. The
// list is a registration point only; it owns nothing and allocates nothing.

#include <atomic>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

namespace vorn::modules {

// The names one module registers, in the order it wrote them: upper-case ASCII letters, the digits
// 2 and 3 and the underscore, 1 to 16 characters.
struct CommandNames {
  std::span<const std::string_view> names;
};

// One static node per record; `next` is set once, when the node is registered.
struct CommandRegistryNode {
  const CommandNames* record = nullptr;
  CommandRegistryNode* next = nullptr;
};

class CommandRegistry {
 public:
  constexpr CommandRegistry() = default;

  // Links the node in front of the list, safe against concurrent submissions.
  void submit(CommandRegistryNode& node);

  class iterator {
   public:
    using value_type = CommandNames;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;

    iterator() = default;
    explicit iterator(const CommandRegistryNode* node) : node_(node) {}
    const CommandNames& operator*() const { return *node_->record; }
    const CommandNames* operator->() const { return node_->record; }
    iterator& operator++() {
      node_ = node_->next;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator&) const = default;

   private:
    const CommandRegistryNode* node_ = nullptr;
  };

  // The registered records, the last registered first.
  iterator begin() const;
  iterator end() const { return iterator(); }

 private:
  std::atomic<CommandRegistryNode*> first_{nullptr};
};

// The process-wide registry; constant-initialised, so the records' initialisers may use it in any
// order of files.
CommandRegistry& command_registry();

}  // namespace vorn::modules
