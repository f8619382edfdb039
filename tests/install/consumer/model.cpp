// A minimal model program: compiles a reader spec, reads a text and queries
// the result, using only the installed headers and libraries.
#include <iostream>

#include "instance/instance.h"

int main() {
  using namespace Tarvane::Instance;
  try {
    const Spec spec = Spec::parse("n: int\nv[n]: int\nrows[2][1]: int\n", "tiny");
    const Data d = spec.read_text("3\n4 5 6\n7 8\n", "inline");
    std::cout << "n = " << d.integer("n") << ", v[2] = " << d.ints("v")[2] << ", row 1 has "
              << d.size("rows", Tarvane::IntArgs({1})) << " element\n";
  } catch (const Error& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
