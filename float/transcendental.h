// Exponential, logarithms and powers of a constant base between two float
// variables. Each maps onto one of the kernel's transcendental propagators,
// Float::Transcendental::Exp (y = e^x) and Float::Transcendental::Pow
// (y = base^x); a logarithm is the inverse relation with the arguments
// swapped. The base reaches the power propagator unchecked: a base <= 0
// fails the space, base 1 fixes the power side to 1.
#pragma once

#include "kernel/float.h"

namespace Tarvane {

/// x1 = e^x0.
void exp(Home home, FloatVar x0, FloatVar x1);
/// x1 = ln x0.
void log(Home home, FloatVar x0, FloatVar x1);
/// x1 = log_base x0.
void log(Home home, double base, FloatVar x0, FloatVar x1);
/// x1 = base^x0.
void pow(Home home, double base, FloatVar x0, FloatVar x1);

}  // namespace Tarvane
