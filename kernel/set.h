// Everything a model needs from the kernel's set side: set variables,
// arrays, views, post functions and branching.
#pragma once

#include "kernel/int.h"
#include "kernel/set/limits.h"
#include "kernel/set/post.h"
#include "kernel/set/var.h"
#include "kernel/set/view.h"
