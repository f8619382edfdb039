// The test registry, tags, the global options and log, and log indentation.
#include "harness/test.h"

#include <algorithm>

#include "kernel/support/heap.h"

namespace Test {

const TagName tag_names[3] = {
    {"check", TestTags::CHECK}, {"standard", TestTags::STANDARD}, {"sweep", TestTags::SWEEP}};

Options opt;
std::ostringstream olog;

Base* Base::_tests = nullptr;
unsigned int Base::_n_tests = 0;

Base::Base(std::string name) : Base(std::move(name), TestTags(TestTags::STANDARD)) {}

Base::Base(std::string name, TestTags tags) : name_(std::move(name)), tags_(tags), next_(_tests) {
  _tests = this;
  _n_tests++;
}

Base::~Base() = default;

void Base::sort() {
  unsigned int n = _n_tests;
  if (n == 0) return;
  Base** a = Tarvane::Support::heap_alloc<Base*>(n);
  Base* t = _tests;
  for (unsigned int i = 0; i < n; i++, t = t->next_) a[i] = t;
  // Descending, then pushed at the head one by one: the list ends ascending.
  std::sort(a, a + n, [](const Base* x, const Base* y) { return x->name_ > y->name_; });
  _tests = nullptr;
  for (unsigned int i = 0; i < n; i++) {
    a[i]->next_ = _tests;
    _tests = a[i];
  }
  Tarvane::Support::heap_free(a);
}

std::ostream& operator<<(std::ostream& os, const ind& i) {
  for (int k = 0; k < i.level; k++) os << "  ";
  return os;
}

}  // namespace Test
