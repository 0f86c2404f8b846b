/*
 * Declares the body writers for leader and multiline records, which append to the writer's current
 * record.
 */
#pragma once

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/planar.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_leader_body(DwgObjectWriter& w, const Leader& leader);
void write_mline_body(DwgObjectWriter& w, const MLine& mline);

}  // namespace zaruziru
