// The examples of the guides and the READMEs are checked against the code:
// a fenced block right after a marker comment in the markdown is compared with
// what the marker names.
//
//   <!-- file: PATH -->     the block is the whole text of PATH
//   <!-- excerpt: PATH -->  the block is a contiguous part of PATH
//   <!-- session -->        the block is a shell session: each "$ COMMAND"
//                           line is run in the source tree (a program path
//                           starting with build/ runs from the build tree)
//                           and must print the lines below it; "$ echo $?"
//                           shows the exit code of the command before it,
//                           which must otherwise be 0
//
// The programs behind the files are built by this folder's CMakeLists.txt
// and run by the sessions, so a file example that stops compiling fails the
// build and one that stops working fails a session.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/run-program.h"

namespace fs = std::filesystem;

namespace {

const fs::path source = DOCS_SOURCE_DIR;
const fs::path build = DOCS_BUILD_DIR;

struct Block {
  std::string where;  // FILE:LINE of the marker
  std::string kind;   // file, excerpt, session, or empty when unmarked
  std::string arg;
  std::string text;   // the fenced block, each line ending in a newline
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Every fenced block of a markdown file with the marker just above it.
std::vector<Block> blocks(const fs::path& markdown) {
  std::vector<Block> found;
  std::istringstream in(read_file(source / markdown));
  std::string line, marker;
  int number = 0, markerLine = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("<!-- ", 0) == 0 && line.size() > 9 && line.compare(line.size() - 4, 4, " -->") == 0) {
      marker = line.substr(5, line.size() - 9);
      markerLine = number;
      continue;
    }
    if (line.rfind("```", 0) != 0) {
      if (!line.empty()) marker.clear();
      continue;
    }
    Block b;
    b.where = markdown.string() + ":" + std::to_string(marker.empty() ? number : markerLine);
    const std::size_t colon = marker.find(": ");
    b.kind = marker.substr(0, colon);
    if (colon != std::string::npos) b.arg = marker.substr(colon + 2);
    marker.clear();
    while (std::getline(in, line) && line.rfind("```", 0) != 0) {
      ++number;
      b.text += line + "\n";
    }
    ++number;
    found.push_back(b);
  }
  return found;
}

/// The markdown files whose examples are checked.
std::vector<fs::path> markdown_files() {
  std::vector<fs::path> files = {"README.md",        "instance/README.md", "harness/README.md",
                                 "kernel/README.md", "int/README.md",      "search/README.md"};
  for (const fs::directory_entry& e : fs::directory_iterator(source / "docs"))
    if (e.path().extension() == ".md") files.push_back(fs::relative(e.path(), source));
  return files;
}

std::vector<Block> marked(const std::string& kind) {
  std::vector<Block> all;
  for (const fs::path& md : markdown_files())
    for (const Block& b : blocks(md))
      if (b.kind == kind) all.push_back(b);
  return all;
}

TEST(Docs, FilesAreShownWhole) {
  const std::vector<Block> shown = marked("file");
  EXPECT_FALSE(shown.empty());
  for (const Block& b : shown) {
    SCOPED_TRACE(b.where);
    ASSERT_TRUE(fs::is_regular_file(source / b.arg)) << b.arg;
    EXPECT_EQ(b.text, read_file(source / b.arg));
  }
}

TEST(Docs, ExcerptsComeFromTheirFiles) {
  for (const Block& b : marked("excerpt")) {
    SCOPED_TRACE(b.where);
    ASSERT_TRUE(fs::is_regular_file(source / b.arg)) << b.arg;
    EXPECT_NE(read_file(source / b.arg).find(b.text), std::string::npos) << b.text;
  }
}

TEST(Docs, EveryBlockOfTheGuidesIsChecked) {
  for (const fs::directory_entry& e : fs::directory_iterator(source / "docs")) {
    if (e.path().extension() != ".md") continue;
    for (const Block& b : blocks(fs::relative(e.path(), source)))
      EXPECT_TRUE(b.kind == "file" || b.kind == "excerpt" || b.kind == "session")
          << b.where << ": a block without a marker";
  }
}

/// The program a session command names, as a path to run.
std::string program_path(const std::string& word) {
  if (word.rfind("build/", 0) == 0) return (build / word.substr(6)).string();
  if (word == "tarvane-instance") return (build / "tools/tarvane-instance").string();
  return word;
}

TEST(Docs, SessionsPrintWhatTheyShow) {
  const std::vector<Block> sessions = marked("session");
  EXPECT_FALSE(sessions.empty());
  const bool haveData = fs::is_directory(source / "../shared/data");
  for (const Block& b : sessions) {
    // Split the block into commands and the output shown below each.
    std::vector<std::pair<std::string, std::string>> steps;
    std::istringstream in(b.text);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("$ ", 0) == 0)
        steps.push_back({line.substr(2), ""});
      else if (!steps.empty())
        steps.back().second += line + "\n";
      else
        ADD_FAILURE() << b.where << ": output before the first command";
    }
    int lastCode = 0;
    std::string lastCommand;
    for (const auto& [command, shown] : steps) {
      SCOPED_TRACE(b.where + ": $ " + command);
      if (command == "echo $?") {
        EXPECT_EQ(shown, std::to_string(lastCode) + "\n");
        lastCode = 0;
        continue;
      }
      EXPECT_EQ(lastCode, 0) << "'" << lastCommand << "' failed and the session does not show it";
      if (command.find("../shared/data") != std::string::npos && !haveData) continue;
      std::vector<std::string> words = TestCommon::split_words(command);
      ASSERT_FALSE(words.empty());
      const std::string program = program_path(words.front());
      words.erase(words.begin());
      const TestCommon::Outcome r = TestCommon::run_program(program, words, source.string(), true);
      ASSERT_NE(r.code, -1) << "cannot run " << program;
      EXPECT_EQ(r.out, shown);
      lastCode = r.code;
      lastCommand = command;
    }
    EXPECT_EQ(lastCode, 0) << b.where << ": '" << lastCommand << "' failed and the session does not show it";
  }
}

}  // namespace
