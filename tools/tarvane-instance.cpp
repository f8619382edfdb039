// tarvane-instance: compiles one reader spec, reads instance files with it and
// prints per file a summary of the values, the values as MiniZinc data, or the
// instances a file holds; also checks spec files. A spec is given by its path
// or, for the ready specs, by its short name (ready-specs.h).
//
// Arguments are looked at twice: the first pass only collects options and
// reports usage errors, so nothing is read when the command line is wrong;
// the second pass does the work in command-line order.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "instance/instance.h"
#include "tools/ready-specs.h"

using namespace Tarvane::Instance;

namespace {

const char* const usageText =
    "usage: tarvane-instance -spec SPEC [options] FILE...\n"
    "\n"
    "Reads instance files with the reader spec in file SPEC and\n"
    "prints the data they contain.\n"
    "\n"
    "options:\n"
    "  -spec SPEC      file with the reader spec\n"
    "  -summary        print names, types, and shapes (default)\n"
    "  -dzn            print the data as MiniZinc data\n"
    "  -list           list the instances in each file, and the\n"
    "                  first failure of each invalid one\n"
    "  -param N=V      give value V to spec parameter N; repeat,\n"
    "                  or separate by commas, for several; use\n"
    "                  instance=K or instance=NAME to select an\n"
    "                  instance in a file with several\n"
    "  -check SPEC     check that spec file SPEC parses\n"
    "  -help           print this help\n";

/// A wrong command line; reported with the usage text and exit code 2.
struct UsageError {
  std::string message;
};

/// A doubled dash before an option means the same as a single one.
std::string normalise(const std::string& arg) {
  if (arg.size() >= 3 && arg[0] == '-' && arg[1] == '-') return arg.substr(1);
  return arg;
}

bool is_option(const std::string& arg) { return arg.size() >= 2 && arg[0] == '-'; }

bool takes_value(const std::string& opt) {
  return opt == "-spec" || opt == "-param" || opt == "-check";
}

std::string describe(const Data& d, const std::string& x) {
  const int type = d.type(x);
  const int depth = d.depth(x);
  std::string word = type == 0 ? "int" : type == 1 ? "float" : "string";
  if (depth == 0) {
    if (type == 0) return word + " " + std::to_string(d.integer(x));
    if (type == 1) {
      std::ostringstream s;
      s << d.number(x);
      return word + " " + s.str();
    }
    return word + " \"" + d.text(x) + "\"";
  }
  const int n = d.size(x);
  std::string s = word + " array " + std::to_string(n);
  if (depth == 1) return s;
  int least = 0;
  int greatest = 0;
  for (int i = 0; i < n; ++i) {
    const int len = d.size(x, Tarvane::IntArgs({i}));
    least = i == 0 ? len : std::min(least, len);
    greatest = i == 0 ? len : std::max(greatest, len);
  }
  s += " x " + std::to_string(least);
  if (least != greatest) s += ".." + std::to_string(greatest);
  for (int k = 2; k < depth; ++k) s += " x ...";
  return s;
}

void print_summary(const std::string& file, const Spec& spec, const Data& d) {
  std::cout << file;
  if (!spec.name().empty()) std::cout << " [" << spec.name() << "]";
  std::cout << '\n';
  for (int i = 0; i < d.entries(); ++i)
    std::cout << "  " << d.name(i) << ": " << describe(d, d.name(i)) << '\n';
}

void print_list(const std::string& file, const Data& cat) {
  const long long n = cat.integer("instances");
  std::cout << file << ": " << n << " instance" << (n == 1 ? "" : "s") << '\n';
  const bool named = cat.has("name");
  const bool failures = cat.has("failed");
  if (n <= 0 || (!named && !failures)) return;
  for (int k = 0; k < n; ++k) {
    const Tarvane::IntArgs at({k});
    const std::string failure = failures ? cat.text("failed", at) : std::string();
    if (!named && failure.empty()) continue;
    std::cout << "  " << k + 1;
    if (named) std::cout << ' ' << cat.text("name", at);
    if (!failure.empty()) std::cout << " (failed: " << failure << ')';
    std::cout << '\n';
  }
}

struct Options {
  std::string mode = "summary";
  std::string specPath;
  Params params;
  int work = 0;
};

/// First pass: options and usage errors only. Returns true when -help was seen.
bool first_pass(int argc, char** argv, Options& o) {
  for (int a = 1; a < argc; ++a) {
    const std::string raw = argv[a];
    const std::string arg = normalise(raw);
    if (!is_option(arg)) {
      ++o.work;
      continue;
    }
    if (takes_value(arg) && a + 1 >= argc) throw UsageError{"option " + arg + " needs a value"};
    if (arg == "-dzn" || arg == "-list" || arg == "-summary") {
      o.mode = arg.substr(1);
    } else if (arg == "-spec") {
      o.specPath = argv[++a];
    } else if (arg == "-param") {
      try {
        o.params.set(std::string(argv[++a]));
      } catch (const Error& e) {
        throw UsageError{std::string("-param: ") + e.what()};
      }
    } else if (arg == "-check") {
      ++o.work;
      ++a;
    } else if (arg == "-help") {
      return true;
    } else {
      throw UsageError{"unknown option " + raw};
    }
  }
  if (o.work == 0) throw UsageError{"no files given"};
  return false;
}

/// Second pass: the work items in command-line order.
void second_pass(int argc, char** argv, const Options& o) {
  const std::vector<std::filesystem::path> readyFolders = Tarvane::Tool::ready_spec_folders();
  Spec spec;
  bool loaded = false;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = normalise(argv[a]);
    if (is_option(arg)) {
      if (arg == "-check") {
        const std::string path = argv[a + 1];
        const Spec checked = Spec::load(Tarvane::Tool::resolve_spec(path, readyFolders));
        std::cout << path << ": ok";
        if (!checked.name().empty()) std::cout << " (format " << checked.name() << ")";
        std::cout << '\n';
      }
      if (takes_value(arg)) ++a;
      continue;
    }
    const std::string file = argv[a];
    if (o.specPath.empty()) throw UsageError{"no reader spec given (use -spec SPEC)"};
    if (!loaded) {
      spec = Spec::load(Tarvane::Tool::resolve_spec(o.specPath, readyFolders));
      loaded = true;
    }
    if (o.mode == "list") {
      print_list(file, spec.catalog(file, o.params));
    } else if (o.mode == "dzn") {
      spec.read(file, o.params).dzn(std::cout);
    } else {
      print_summary(file, spec, spec.read(file, o.params));
    }
  }
}

int usage_error(const UsageError& e) {
  std::cout.flush();
  std::cerr << "tarvane-instance: " << e.message << '\n' << usageText;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    if (first_pass(argc, argv, options)) {
      std::cout << usageText;
      return 0;
    }
  } catch (const UsageError& e) {
    return usage_error(e);
  }
  try {
    second_pass(argc, argv, options);
  } catch (const UsageError& e) {
    return usage_error(e);
  } catch (const Error& e) {
    std::cout.flush();
    std::cerr << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "tarvane-instance: " << e.what() << '\n';
    return 1;
  }
  // A full disk or closed pipe must not pass for success.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "tarvane-instance: cannot write to standard output\n";
    return 1;
  }
  return 0;
}
