#pragma once

// Every object record of the document model.
#include "objects/basic_objects.hpp"
#include "objects/cad_object.hpp"
#include "objects/dictionary_objects.hpp"
#include "objects/family_objects.hpp"
#include "objects/field_objects.hpp"
#include "objects/group_value.hpp"
#include "objects/layout_objects.hpp"
#include "objects/material.hpp"
#include "objects/object_names.hpp"
#include "objects/style_objects.hpp"
#include "objects/visual_style.hpp"
#include "objects/xrecord.hpp"
