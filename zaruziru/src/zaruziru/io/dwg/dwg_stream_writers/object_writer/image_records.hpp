/*
 * Declares the body writers for images, wipeouts and underlays; each adds its fields to the object
 * writer's current record.
 */
#pragma once

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/images.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_raster_image_body(DwgObjectWriter& w, const RasterImage& image);
void write_wipeout_body(DwgObjectWriter& w, const Wipeout& wipeout);
void write_underlay_body(DwgObjectWriter& w, const Underlay& underlay);

}  // namespace zaruziru
