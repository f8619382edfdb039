// The shape of most float constraint tests: the last variable is a function
// of the others, judged by the exact image of the function over the other
// variables' intervals (exact.h). Each constraint gets two tests: one whose
// last position is filled with the outward-rounded image (solutions, with
// search), and one over random points (nearly all non-solutions, which the
// propagator must reject).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "exact.h"

namespace Family {

using Exact::Range;
using Tarvane::FloatVal;
using Tarvane::FloatVarArray;
using Tarvane::Space;

/// The exact image over the first n-1 positions, or none when the function
/// is undefined on all of them.
using Image = std::function<std::optional<Range>(const ::Test::Float::Assignment&)>;
using Post = std::function<void(Space&, FloatVarArray&)>;

class Functional : public ::Test::Float::Test {
public:
  Functional(const std::string& name, int arity, FloatVal d, double step, int type, Image img, Post post)
      : Test(name, arity, d, step, type, false), image_(std::move(img)), post_(std::move(post)) {
    // Random points are not enumerated in order: search cannot be checked.
    if (type == 1) check_search = false;
  }
  ::Test::Float::MaybeType is_solution(const ::Test::Float::Assignment& a0) const override {
    const Exact::Clipped a(a0, domain);
    std::optional<Range> r = image_(a);
    if (!r) return ::Test::Float::MT_FALSE;
    return Exact::judge(*r, a[a.size() - 1]);
  }
  bool extendAssignment(::Test::Float::Assignment& a) const override {
    std::optional<Range> r = image_(a);
    FloatVal y;
    if (!r || !Exact::extension(*r, domain, y)) return false;
    a.set(a.size() - 1, y);
    return true;
  }
  void post(Space& home, FloatVarArray& x) override { post_(home, x); }

private:
  Image image_;
  Post post_;
};

/// Registers the extended (solutions) and random (non-solutions) tests of a
/// constraint; ext_step is the enumeration step, points the random count.
class Pair {
public:
  Pair(const std::string& name, int arity, FloatVal d, double ext_step, int points, const Image& img, const Post& post)
      : ext_(name + "::Ext", arity, d, ext_step, 2, img, post), rnd_(name + "::Rnd", arity, d, points, 1, img, post) {}

private:
  Functional ext_;
  Functional rnd_;
};

}  // namespace Family
