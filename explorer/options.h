// What a program hands to the explorer: the kernel's search options followed
// by its plug-ins, the inspectors that look at a node's space and the
// comparators that look at two. The program owns its plug-ins; the explorer
// only calls them.
#pragma once

#include <string>
#include <vector>

#include "kernel/kernel.h"

namespace Tarvane::Sylvo {

/// Looks at one space (a solution, the node double-clicked, the node moved to).
class Inspector {
public:
  virtual void inspect(const Space& s) = 0;
  virtual std::string name() { return "Inspector"; }
  /// Called when the explorer closes.
  virtual void finalize() {}
  virtual ~Inspector() = default;
};

/// Looks at two spaces side by side.
class Comparator {
public:
  virtual void compare(const Space& s0, const Space& s1) = 0;
  virtual std::string name() { return "Comparator"; }
  virtual void finalize() {}
  virtual ~Comparator() = default;
};

/// The kernel's search options plus the plug-in lists. Each list is read up
/// to its end or its first null entry.
class Options : public Search::Options {
public:
  std::vector<Inspector*> inspect_click;
  std::vector<Inspector*> inspect_solution;
  std::vector<Inspector*> inspect_move;
  std::vector<Comparator*> compare;
  /// The defaults, to be copied and extended.
  static const Options def;
};

/// The entries of a plug-in list before its first null one.
template <class T>
std::vector<T*> plugins_of(const std::vector<T*>& list) {
  std::vector<T*> out;
  for (T* p : list) {
    if (p == nullptr) break;
    out.push_back(p);
  }
  return out;
}

}  // namespace Tarvane::Sylvo
