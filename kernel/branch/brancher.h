// Branching: branchers make choices, a choice names its brancher and its
// number of alternatives, and an archive holds a choice in serialised form so
// that it can be rebuilt for a clone or a recomputed copy of the space.
//
// Branchers are actors of a space; the space keeps them in creation order and
// asks them in turn (kernel/space.h, which includes this header). The
// branchings over integer and Boolean variables are in kernel/branch/branch.h.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

#include "kernel/core/actor.h"

namespace Tarvane {

class Home;
class Brancher;

/// Serialised form of a choice (a list of words).
class Archive {
public:
  Archive& operator<<(unsigned int w) {
    data_.push_back(w);
    return *this;
  }
  Archive& operator>>(unsigned int& w) {
    w = pos_ < data_.size() ? data_[pos_++] : 0;
    return *this;
  }
  int size() const noexcept { return static_cast<int>(data_.size()); }
  unsigned int operator[](int i) const noexcept { return data_[static_cast<std::size_t>(i)]; }

private:
  std::vector<unsigned int> data_;
  std::size_t pos_ = 0;
};

/// A branching decision: which brancher made it and how many alternatives
/// it has. Heap-allocated; whoever receives it deletes it. A choice stays
/// valid for every clone of the space it was made in, and for recomputed
/// copies, because it names its brancher by identifier.
class Choice {
public:
  Choice(const Brancher& b, unsigned int alternatives) noexcept;
  virtual ~Choice() = default;
  /// Choices are made and deleted once per branching node: recycled per
  /// thread like spaces.
  static void* operator new(std::size_t s);
  static void operator delete(void* p, std::size_t s) noexcept;
  unsigned int alternatives() const noexcept { return alt_; }
  unsigned int brancher() const noexcept { return bid_; }
  /// Writes the choice (brancher identifier, alternatives); derived choices
  /// append their own words, which their brancher reads back after the
  /// alternatives.
  virtual void archive(Archive& e) const;

private:
  unsigned int bid_;
  unsigned int alt_;
};

/// Makes choices. Branchers run in creation order: the first whose status is
/// true makes the next choice.
class Brancher : public Actor {
  friend class Space;

public:
  explicit Brancher(Home home);
  Brancher(Space& home, Brancher& b);
  /// Whether alternatives remain.
  virtual bool status(const Space& home) const = 0;
  virtual const Choice* choice(Space& home) = 0;
  /// Rebuilds a choice from its archived form.
  virtual const Choice* choice(const Space& home, Archive& e) = 0;
  virtual ExecStatus commit(Space& home, const Choice& c, unsigned int a) = 0;
  /// Writes a label for alternative a of c.
  virtual void print(const Space& home, const Choice& c, unsigned int a, std::ostream& o) const;
  std::size_t dispose(Space& home) override;

  unsigned int id() const noexcept { return id_; }
  unsigned int group() const noexcept { return gid_; }

private:
  unsigned int id_;
  unsigned int gid_;
};

}  // namespace Tarvane
