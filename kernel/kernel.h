// The whole kernel: spaces, integer modelling, propagator bases, search.
#pragma once

#include "kernel/int.h"
#include "kernel/propagators.h"
#include "kernel/search/search.h"
#include "kernel/space.h"
