#pragma once

// Every object record of the document model.
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/cad_object.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/field_objects.hpp"
#include "zaruziru/objects/group_value.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "zaruziru/objects/material.hpp"
#include "zaruziru/objects/object_names.hpp"
#include "zaruziru/objects/style_objects.hpp"
#include "zaruziru/objects/visual_style.hpp"
#include "zaruziru/objects/xrecord.hpp"
