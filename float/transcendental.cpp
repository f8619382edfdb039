/*
 * Posts exponential, logarithm and constant-base power constraints between two float variables by
 * handing each to a kernel transcendental propagator. A logarithm reuses the exponential or power
 * propagator with the two variables swapped. Each function does nothing on an already failed home,
 * and a post that reports ES_FAILED fails the space.
 */
#include "float/transcendental.h"

#include "kernel/float/transcendental.h"

namespace Tarvane {

using Float::Transcendental::Exp;
using Float::Transcendental::Pow;

void exp(Home home, FloatVar x0, FloatVar x1) {
  if (home.failed()) return;
  PostInfo pi(home);
  if (Exp::post(home, x0, x1) == ES_FAILED) home.fail();
}

void log(Home home, FloatVar x0, FloatVar x1) {
  if (home.failed()) return;
  PostInfo pi(home);
  if (Exp::post(home, x1, x0) == ES_FAILED) home.fail();
}

void log(Home home, double base, FloatVar x0, FloatVar x1) {
  if (home.failed()) return;
  PostInfo pi(home);
  if (Pow::post(home, base, x1, x0) == ES_FAILED) home.fail();
}

void pow(Home home, double base, FloatVar x0, FloatVar x1) {
  if (home.failed()) return;
  PostInfo pi(home);
  if (Pow::post(home, base, x0, x1) == ES_FAILED) home.fail();
}

}  // namespace Tarvane
