/*
 * Keeps a list of distinct messages under one mutex, prints each new one, and hooks its own
 * clearing into the font cache release on first use.
 */
#include "scene/text/font_notes.hpp"

#include <cstdio>
#include <mutex>

#include "scene/text/font_cache.hpp"

namespace vorn::text {

namespace {

constexpr std::size_t kNoteBudget = 256 * 1024;

struct NoteStore {
  std::mutex mutex;
  std::vector<std::string> notes;
  std::size_t bytes = 0;
};

NoteStore& store() {
  // Allocated once and not freed, so the store stays usable while other statics are destroyed at
  // exit.
  static NoteStore* s = [] {
    auto* created = new NoteStore();
    register_font_cache_release([]() noexcept {
      NoteStore& n = store();
      std::lock_guard lock(n.mutex);
      n.notes.clear();
      n.bytes = 0;
    });
    return created;
  }();
  return *s;
}

}  // namespace

bool note_font_problem(const std::string& text) noexcept {
  NoteStore& s = store();
  {
    std::lock_guard lock(s.mutex);
    for (const auto& n : s.notes)
      if (n == text) return false;
    // Past the budget the oldest notes give way; they were written out already.
    while (!s.notes.empty() && s.bytes + text.size() > kNoteBudget) {
      s.bytes -= s.notes.front().size();
      s.notes.erase(s.notes.begin());
    }
    // A note larger than the whole budget is still kept, since the loop above stops at an empty
    // list.
    s.notes.push_back(text);
    s.bytes += text.size();
  }
  std::fprintf(stderr, "fonts: %s\n", text.c_str());
  return true;
}

std::vector<std::string> font_notes() {
  NoteStore& s = store();
  std::lock_guard lock(s.mutex);
  return s.notes;
}

}  // namespace vorn::text
