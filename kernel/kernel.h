// The whole kernel: spaces, integer modelling, propagator bases, search.
#pragma once

#include "kernel/float.h"
#include "kernel/int.h"
#include "kernel/int/arithmetic.h"
#include "kernel/int/bool-ops.h"
#include "kernel/int/distinct-dom.h"
#include "kernel/int/distinct.h"
#include "kernel/int/element.h"
#include "kernel/int/linear.h"
#include "kernel/int/order.h"
#include "kernel/int/reify.h"
#include "kernel/int/rel.h"
#include "kernel/propagators.h"
#include "kernel/search/search.h"
#include "kernel/space.h"
#include "kernel/support/shared-array.h"
