// Compiles generated reader specs of about 1,000 and 10,000 statements and
// prints the time of each and their ratio. Compilation is meant to be linear
// in the size of the spec, so the ratio should stay near 10.
//
//   spec-compile-bench [ROUNDS]      (default 5; the best round counts)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "instance/spec/compile.h"
#include "instance/spec/spec-impl.h"

namespace {

// One block of 13 statements using every layer: a parameter, a named range
// type, a line pattern with captures, an array field, a named repeat with an
// each name, a field and a list, a let with a comprehension, a check that
// ranges over records, and an if/else.
std::string block(int i) {
  const std::string n = std::to_string(i);
  return "param p" + n + " = " + n + "\n" +
         "type t" + n + " = 0..p" + n + " + 1\n" +
         "line \"BLOCK {n" + n + ":int} of {w" + n + ":word} ...\"\n" +
         "a" + n + "[n" + n + "]: t" + n + "\n" +
         "repeat n" + n + " as recs" + n + " {\n  each rec" + n + "\n  x" + n + ": int\n  list l" + n +
         ": int until eol\n}\n" +
         "let s" + n + " = sum(v in a" + n + ": v) + size(recs" + n + ") * 2 - recs" + n + "[0].x" + n + "\n" +
         "check rec" + n + ".x" + n + " >= 0 && x" + n + " < p" + n + " \"check " + n + "\"\n" +
         "if s" + n + " > 3 { skip 1 lines } else { skip line }\n";
}

constexpr int statementsPerBlock = 13;

std::string generate(int statements) {
  std::string text = "format bench\n";
  for (int i = 0; i * statementsPerBlock < statements; ++i) text += block(i);
  return text;
}

double best_seconds(const std::string& text, int rounds) {
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    auto spec = Tarvane::Instance::compile_spec(text, "bench");
    auto stop = std::chrono::steady_clock::now();
    if (spec->statements.empty()) std::abort();
    best = std::min(best, std::chrono::duration<double>(stop - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string small = generate(1000);
  const std::string large = generate(10000);
  const std::string huge = generate(100000);
  const double ts = best_seconds(small, rounds);
  const double tl = best_seconds(large, rounds);
  const double th = best_seconds(huge, std::max(1, rounds / 2));
  std::printf("spec compile, ~1,000 statements (%zu bytes): %.3f ms\n", small.size(), ts * 1e3);
  std::printf("spec compile, ~10,000 statements (%zu bytes): %.3f ms\n", large.size(), tl * 1e3);
  std::printf("spec compile, ~100,000 statements (%zu bytes): %.3f ms\n", huge.size(), th * 1e3);
  std::printf("time ratio 10,000 / 1,000: %.2f (linear: about 10)\n", tl / ts);
  // The work itself grows linearly (instruction counts under callgrind grow
  // by the same factor as the spec). A 1,000-statement spec stays in the
  // processor caches while larger ones do not, so on a busy machine the
  // first ratio shows memory latency as well; the second compares two sizes
  // that both live in main memory.
  std::printf("time ratio 100,000 / 10,000: %.2f (linear: about 10)\n", th / tl);
  return 0;
}
