#pragma once

// Every entity record type.
#include "entities/records/blocks.hpp"
#include "entities/records/curves.hpp"
#include "entities/records/dimensions.hpp"
#include "entities/records/extended.hpp"
#include "entities/records/hatch.hpp"
#include "entities/records/images.hpp"
#include "entities/records/leaders.hpp"
#include "entities/records/modeler.hpp"
#include "entities/records/planar.hpp"
#include "entities/records/polylines.hpp"
#include "entities/records/table_entity.hpp"
#include "entities/records/texts.hpp"
#include "entities/records/views.hpp"
