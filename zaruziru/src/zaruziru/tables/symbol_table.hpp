#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

// Key of a table entry: the name after full Unicode upper-casing (root locale), so "straße" and
// "STRASSE" name the same entry while the entry keeps its name as given.
inline std::string symbol_table_key(std::string_view name) { return unicode_upper(name); }

template <class T>
class SymbolTable;

// A key for a table entry whose own key is taken: the upper-cased name, a NUL character and the
// handle in hexadecimal (the entry count when the handle is 0), then the decimal handle and a
// counter until the key is free. The NUL keeps these keys apart from every name a file can hold.
// The key itself when it is free.
template <class T>
std::string unique_table_key(const SymbolTable<T>& table, const std::string& key, Handle handle);

// One symbol table: entries in insertion order, keyed by their upper-cased name, plus the handle
// of the table object itself. T needs the members `name` (text) and `handle`.
template <class T>
class SymbolTable {
 public:
  // The table object's own handle; 0 until assigned.
  Handle handle;

  // Adds the entry; when its key exists the table stays as it was and the entry is dropped.
  CadResult<void> add(T entry) {
    std::string key = symbol_table_key(entry.name);
    if (index_.contains(key))
      return std::unexpected(CadError::other(fmt::format("Entry '{}' already exists in table", entry.name)));
    append(std::move(key), std::move(entry));
    return {};
  }

  // Inserts the entry, replacing one of the same key in place (key and position stay).
  void insert(T entry) {
    std::string key = symbol_table_key(entry.name);
    insert_with_key(std::move(key), std::move(entry));
  }

  // Inserts the entry without ever replacing one: under its key when that is free, else under a
  // key of its own (unique_table_key). The text styles of shape files, which carry no name, are
  // kept so, one entry each, and found by their handles.
  void insert_unique(T entry) {
    std::string key = unique_table_key(*this, symbol_table_key(entry.name), entry.handle);
    append(std::move(key), std::move(entry));
  }

  // Inserts under an explicit key, replacing an entry of that key in place.
  void insert_with_key(std::string key, T entry) {
    if (auto it = index_.find(key); it != index_.end()) {
      handle_index_.emplace(entry.handle.value, it->second);
      entries_[it->second] = std::move(entry);
      return;
    }
    append(std::move(key), std::move(entry));
  }

  const T* get(std::string_view name) const {
    auto it = index_.find(symbol_table_key(name));
    return it == index_.end() ? nullptr : &entries_[it->second];
  }
  T* get_mut(std::string_view name) {
    auto it = index_.find(symbol_table_key(name));
    return it == index_.end() ? nullptr : &entries_[it->second];
  }
  // The entry of that handle (of entries added with one handle, the first). An entry whose handle was
  // changed in place after it was added is found by a search of the table.
  const T* get_by_handle(Handle handle) const {
    if (auto it = handle_index_.find(handle.value); it != handle_index_.end()) {
      const std::size_t pos = it->second;
      if (pos < entries_.size() && entries_[pos].handle == handle) return &entries_[pos];
    }
    for (const T& entry : entries_)
      if (entry.handle == handle) return &entry;
    return nullptr;
  }
  // Finds the entries by their handles again after handles were given to them in place, which the
  // search of get_by_handle would otherwise walk the table for, one entry after another.
  void reindex_handles() {
    handle_index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) handle_index_.emplace(entries_[i].handle.value, i);
  }
  // Gives an entry another name in its place; false when no entry has the old name or another has
  // the new one.
  bool rename(std::string_view old_name, std::string new_name) {
    auto it = index_.find(symbol_table_key(old_name));
    std::string key = symbol_table_key(new_name);
    if (it == index_.end() || (key != it->first && index_.contains(key))) return false;
    const std::size_t pos = it->second;
    index_.erase(it);
    index_.emplace(key, pos);
    keys_[pos] = std::move(key);
    entries_[pos].name = std::move(new_name);
    return true;
  }
  bool contains(std::string_view name) const { return index_.contains(symbol_table_key(name)); }
  bool contains_key(const std::string& key) const { return index_.contains(key); }

  // Removes the entry of that name, keeping the order of the others.
  std::optional<T> remove(std::string_view name) { return remove_key(symbol_table_key(name)); }
  std::optional<T> remove_key(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    std::size_t pos = it->second;
    index_.erase(it);
    T removed = std::move(entries_[pos]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(pos));
    for (std::size_t i = pos; i < keys_.size(); ++i) index_[keys_[i]] = i;
    reindex_handles();
    return removed;
  }

  // Removes every entry; the table's own handle stays.
  void clear() {
    entries_.clear();
    keys_.clear();
    index_.clear();
    handle_index_.clear();
  }
  void reserve(std::size_t n) {
    entries_.reserve(n);
    keys_.reserve(n);
    index_.reserve(n);
    handle_index_.reserve(n);
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Entries in insertion order; changing an entry's name does not re-key it.
  const std::vector<T>& entries() const { return entries_; }
  std::vector<T>& entries_mut() { return entries_; }
  const std::vector<std::string>& keys() const { return keys_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

 private:
  void append(std::string key, T entry) {
    handle_index_.emplace(entry.handle.value, entries_.size());
    index_.emplace(key, entries_.size());
    keys_.push_back(std::move(key));
    entries_.push_back(std::move(entry));
  }

  std::vector<T> entries_;
  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::size_t> index_;
  // Position of the first entry added with each handle.
  std::unordered_map<std::uint64_t, std::size_t> handle_index_;
};

template <class T>
std::string unique_table_key(const SymbolTable<T>& table, const std::string& key, Handle handle) {
  if (!table.contains_key(key)) return key;
  std::string unique = key + '\0' + (handle.is_null() ? std::to_string(table.size()) : handle.to_hex());
  for (std::uint64_t n = 1; table.contains_key(unique); ++n)
    unique = key + '\0' + std::to_string(handle.value) + "-" + std::to_string(n);
  return unique;
}

}  // namespace zaruziru
