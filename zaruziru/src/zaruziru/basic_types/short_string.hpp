/*
 * Stores text in a sixteen-byte object, inline when it fits and otherwise in a heap block that the
 * object owns. The last byte tells the two forms apart, and data and size check it before they
 * read anything else. Copies duplicate the text, while moves and swap copy the raw bytes, so that
 * ownership of a block travels with its pointer.
 */
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zaruziru {

// An immutable-size string of 16 bytes: up to 15 bytes are held inline, longer texts on the heap.
// Entities carry two names each (layer, linetype), so the saving over std::string counts in
// drawings of millions of entities.
class ShortString {
 public:
  ShortString() noexcept { set_inline_size(0); }
  ShortString(std::string_view text) { assign(text); }  // NOLINT(google-explicit-constructor)
  ShortString(const char* text) : ShortString(std::string_view(text)) {}  // NOLINT
  ShortString(const std::string& text) : ShortString(std::string_view(text)) {}  // NOLINT
  ShortString(const ShortString& other) { assign(other.view()); }
  ShortString(ShortString&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof(bytes_));
    // The source must become an empty inline string, or both destructors would free the same
    // block.
    other.set_inline_size(0);
  }
  ~ShortString() { release(); }

  ShortString& operator=(const ShortString& other) {
    if (this != &other) {
      // The copy is made first, so a failed allocation leaves this object unchanged. After the
      // swap, the old block is freed with the local copy.
      ShortString copy(other);
      swap(copy);
    }
    return *this;
  }
  ShortString& operator=(ShortString&& other) noexcept {
    if (this != &other) {
      // Must come before the copy, which overwrites the pointer to the old block.
      release();
      std::memcpy(bytes_, other.bytes_, sizeof(bytes_));
      other.set_inline_size(0);
    }
    return *this;
  }
  ShortString& operator=(std::string_view text) {
    // The text may lie inside this object, so it is copied in full before the bytes change.
    ShortString copy(text);
    swap(copy);
    return *this;
  }
  ShortString& operator=(const std::string& text) { return *this = std::string_view(text); }
  ShortString& operator=(const char* text) { return *this = std::string_view(text); }

  void swap(ShortString& other) noexcept {
    unsigned char tmp[sizeof(bytes_)];
    std::memcpy(tmp, bytes_, sizeof(bytes_));
    std::memcpy(bytes_, other.bytes_, sizeof(bytes_));
    std::memcpy(other.bytes_, tmp, sizeof(bytes_));
  }

  std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }  // NOLINT(google-explicit-constructor)
  std::string str() const { return std::string(view()); }
  const char* data() const noexcept { return is_heap() ? heap_pointer() : reinterpret_cast<const char*>(bytes_); }
  const char* c_str() const noexcept { return data(); }
  std::size_t size() const noexcept { return is_heap() ? heap_size() : kInlineCapacity - bytes_[15]; }
  bool empty() const noexcept { return size() == 0; }

  friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortString& a, const char* b) { return a.view() == std::string_view(b); }
  friend std::strong_ordering operator<=>(const ShortString& a, const ShortString& b) { return a.view() <=> b.view(); }

 private:
  static constexpr std::size_t kInlineCapacity = 15;
  // An inline string keeps 0 to 15 in byte 15, so this value cannot be mistaken for a length.
  static constexpr unsigned char kHeapFlag = 0x80;

  // Inline: bytes 0-14 hold the text and its terminator, byte 15 holds 15 minus the length (so a
  // full inline text ends with a zero byte). Heap: bytes 0-7 the pointer, 8-11 the length, byte 15 the flag.
  alignas(8) unsigned char bytes_[16]{};

  bool is_heap() const noexcept { return bytes_[15] == kHeapFlag; }
  const char* heap_pointer() const noexcept {
    const char* p;
    std::memcpy(&p, bytes_, sizeof(p));
    return p;
  }
  std::size_t heap_size() const noexcept {
    std::uint32_t n;
    std::memcpy(&n, bytes_ + 8, sizeof(n));
    return n;
  }
  void set_inline_size(std::size_t n) noexcept {
    // For n = 3, byte 3 becomes the terminator and byte 15 holds 12. For n = 15, both writes hit
    // byte 15 and both store 0.
    bytes_[n] = 0;
    bytes_[15] = static_cast<unsigned char>(kInlineCapacity - n);
  }
  // Overwrites the bytes without freeing anything, so the object must not own a block when this is
  // called.
  void assign(std::string_view text) {
    if (text.size() <= kInlineCapacity) {
      std::memcpy(bytes_, text.data(), text.size());
      set_inline_size(text.size());
      return;
    }
    // One byte longer than the text for the terminator that c_str relies on.
    char* p = new char[text.size() + 1];
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = 0;
    auto n = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &p, sizeof(p));
    std::memcpy(bytes_ + 8, &n, sizeof(n));
    bytes_[15] = kHeapFlag;
  }
  // The flag and pointer stay as they were, so the caller must overwrite them at once or be ending
  // the object's life.
  void release() noexcept {
    if (is_heap()) delete[] heap_pointer();
  }
};

static_assert(sizeof(ShortString) == 16);

}  // namespace zaruziru
