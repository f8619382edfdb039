// Everything a model needs from the kernel's float side: values, variables,
// views, post functions and branching.
#pragma once

#include "kernel/float/branch.h"
#include "kernel/float/post.h"
#include "kernel/float/val.h"
#include "kernel/float/var.h"
#include "kernel/float/view.h"
