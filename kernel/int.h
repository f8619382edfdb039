// Everything a model needs from the kernel's integer side: variables,
// arrays, views, post functions and branching.
#pragma once

#include "kernel/branch/branch.h"
#include "kernel/int/intset.h"
#include "kernel/int/limits.h"
#include "kernel/int/post.h"
#include "kernel/int/var.h"
#include "kernel/int/view.h"
#include "kernel/space.h"
