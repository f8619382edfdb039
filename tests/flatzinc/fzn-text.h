// Helpers of the FlatZinc tests: parse a text, or solve it through the
// driver and collect what it prints.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "flatzinc/driver.h"
#include "flatzinc/model.h"

namespace FznTest {

/// A file holding text, removed with the object.
class TempFile {
public:
  explicit TempFile(const std::string& text) {
    char name[] = "/tmp/fzn-test-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path_ = name;
    std::ofstream(path_) << text;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

struct Run {
  int code;
  std::string out;
  std::string err;
};

inline Run solve(const std::string& text, const Tarvane::FlatZinc::SolveOptions& o = {}) {
  TempFile f(text);
  std::ostringstream out, err;
  int code = Tarvane::FlatZinc::solve_file(f.path(), o, out, err);
  std::string e = err.str();
  // Messages name the temporary file; tests compare what follows it.
  for (std::size_t p; (p = e.find(f.path())) != std::string::npos;) e.replace(p, f.path().size(), "FILE");
  return {code, out.str(), e};
}

inline int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
  return n;
}

}  // namespace FznTest
