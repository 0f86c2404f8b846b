#pragma once

// Where the OBJECTS section puts the records its readers return.

#include <cstddef>
#include <vector>

#include "zaruziru/objects/cad_object.hpp"

namespace zaruziru {

class Document;

namespace object_reading {

// Stores each record under its own handle, replacing a record stored there before. A record that
// came without a handle is kept back until the section ends and then given a fresh handle with a
// note, so that such records neither land under handle 0 nor replace one another.
class ReadObjectStore {
 public:
  explicit ReadObjectStore(Document& document) : document_(document) {}

  // Returns how many records the document holds more than before.
  std::size_t insert(ObjectPtr object);
  // Gives the held-back records their handles and stores them; returns how many were stored.
  std::size_t finish();

 private:
  Document& document_;
  std::vector<ObjectPtr> without_handle_;
};

}  // namespace object_reading
}  // namespace zaruziru
