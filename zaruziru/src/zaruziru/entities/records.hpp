#pragma once

// Every entity record type.
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/entities/records/views.hpp"
