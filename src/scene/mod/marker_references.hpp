#pragma once

// The block references the product panels place (counter and marker blocks, attachments,
// line-number blocks): an INSERT of a template block with one ATTRIB per attribute definition,
// and the extended data that tags it.

#include <string>
#include <string_view>
#include <unordered_map>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::scene {

// An INSERT of the named block at the point, scaled uniformly (at least 1e-6), with an ATTRIB per
// ATTDEF of the block filled from the values (tags matched ignoring ASCII case, else the default).
zaruziru::Insert new_block_reference(const zaruziru::Document& document, std::string_view block_name,
                                     const zaruziru::Vector3& point, double scale,
                                     const std::unordered_map<std::string, std::string>& values);

// The name under which a text (a device's serial number, for example) can serve as an application
// name of extended data: characters a symbol-table name may not hold become "_".
std::string xdata_application_name(std::string_view text);

// Registers the application name in the drawing's APPID table when it is missing there.
void register_application(zaruziru::Document& document, std::string_view name);

// Appends an extended-data record of that application (its name made legal and registered) holding
// one string.
void append_xdata_string(zaruziru::Document& document, zaruziru::AnyEntity& entity, std::string_view application,
                         std::string_view text);

}  // namespace vorn::scene
