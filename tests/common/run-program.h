// Runs a built program the way the tests of programs need it: the arguments
// are passed exactly as given (no shell), standard output and standard error
// are captured apart or together, and the exit code is returned (128 plus the
// signal number when a signal ended the program).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace TestCommon {

struct Outcome {
  int code = -1;    ///< exit code; -1 when the program could not be started
  std::string out;  ///< standard output (and standard error when merged)
  std::string err;  ///< standard error when not merged
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The words of a command-line text separated by blanks (no quoting).
inline std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

/// Runs program with args in folder dir (the current folder when empty). With
/// mergeErr, standard error goes where standard output goes, in the order
/// written. Cases of one test program may run in parallel, so the capture
/// files are unique per call.
inline Outcome run_program(const std::string& program, const std::vector<std::string>& args,
                           const std::string& dir = "", bool mergeErr = false) {
  const char* tmp = std::getenv("TMPDIR");
  std::string outPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvane-run-XXXXXX";
  std::string errPath = outPath;
  const int outFd = mkstemp(outPath.data());
  const int errFd = mkstemp(errPath.data());
  Outcome r;
  if (outFd >= 0) close(outFd);
  if (errFd >= 0) close(errFd);
  if (outFd < 0 || errFd < 0) {
    if (outFd >= 0) std::remove(outPath.c_str());
    if (errFd >= 0) std::remove(errPath.c_str());
    return r;
  }

  std::vector<std::string> words = args;
  std::string name = program;
  std::vector<char*> argv{name.data()};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0600);
  if (mergeErr)
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0600);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
  }
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return r;
}

}  // namespace TestCommon
