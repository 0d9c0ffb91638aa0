#pragma once
// The modelling kit in one include, for model authors: shapes and their operations,
// curves and outlines, revolve, loft, extrude, implicit fields and their mesher, and the
// model library that builds and shares the results.
#include "platform/model/curve.h"
#include "platform/model/extrude.h"
#include "platform/model/field.h"
#include "platform/model/isosurface.h"
#include "platform/model/loft.h"
#include "platform/model/model_library.h"
#include "platform/model/revolve.h"
#include "platform/model/shape.h"
