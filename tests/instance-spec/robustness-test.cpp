// Hostile spec texts: every one must end in exactly one Error naming the
// source and a line, never in a crash, a hang or runaway memory. Inputs that
// the fuzzer once broke the compiler with are kept here.
#include "instance/spec/compile.h"

#include <random>
#include <regex>

#include "spec-test-util.h"

using namespace Tarvane::Instance;

namespace {

bool is_compile_error(const std::string& message) {
  static const std::regex format("^t:[0-9]+: [^\n]*");
  return std::regex_search(message, format) || message == "compiled";
}

TEST(SpecRobustness, DeepAndUnterminatedConstructsFailCleanly) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(100000, '('), "t:1: expected a statement, found '('"},
      {"let a = " + std::string(100000, '('), "t:1: expressions are nested too deeply"},
      {"let a = " + std::string(100000, '!') + "1", "t:1: expressions are nested too deeply"},
      {"let a = " + std::string(100000, '-') + "1", "t:1: expressions are nested too deeply"},
      {"let a = 1" + std::string(100000, '^') + "1", "t:1: expected an expression, found '^'"},
      {"x" + std::string(100000, '['), "t:1: unknown statement 'x'"},
      {"repeat 1 " + std::string(100000, '{'), "t:1: expected a statement, found '{'"},
      {"line \"" + std::string(100000, '{'), "t:1: unterminated string"},
      {"line \"{x:" + std::string(100000, '(') + "1..}\"", "t:1: expressions are nested too deeply"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    EXPECT_EQ(SpecTest::error_of(text), expected);
  }
  std::string ifs;
  for (int i = 0; i < 50000; ++i) ifs += "if 1 { ";
  EXPECT_EQ(SpecTest::error_of(ifs), "t:1: blocks are nested too deeply");
  std::string power = "let a = 2";
  for (int i = 0; i < 50000; ++i) power += "^2";
  EXPECT_EQ(SpecTest::error_of(power), "t:1: expressions are nested too deeply");
}

TEST(SpecRobustness, ChainsInsideParenthesesCannotBuildADeepTree) {
  // A finished operator chain gives its nesting levels back, so parentheses
  // around ever longer chains stack them into a tree tens of thousands of
  // levels deep; that once overflowed the stack of the later passes.
  std::string stacked = "a";
  for (int level = 0; level < 240; ++level) {
    stacked = "(" + stacked;
    for (int i = 0; i < 10 + level; ++i) stacked += " + a";
    stacked += ")";
  }
  EXPECT_EQ(SpecTest::error_of("let v = " + stacked), "t:1: expressions are nested too deeply");
  // Two full chains on top of each other are still fine.
  std::string chain;
  for (int i = 0; i < 200; ++i) chain += " + a";
  EXPECT_EQ(SpecTest::error_of("let v = (a" + chain + ")" + chain), "compiled");
}

TEST(SpecRobustness, RandomTextsEndInOneError) {
  // Random bytes and random shuffles of spec tokens: each either compiles or
  // throws one Error in the "SOURCE:LINE: MESSAGE" form.
  std::mt19937 random(12345);
  const char* pieces[] = {"repeat", "as", "each", "{", "}", "x", "y", ":", "int", "..", "..<", "[", "]", "(",
                          ")", "check", "let", "=", "line", "\"{a:int} ...\"", "sections", "\"S\"", "if", "else",
                          "type", "t", "alphabet", "\"ab\"", "list", "until", "eol", ".", "count", "in", "1", "\n",
                          "+", "^", "-", "instances", "format", "size", "store", "skip", "lines", "offset", "layout"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    if (round % 3 == 0) {
      for (int i = 0; i < length; ++i) text += static_cast<char>(random() % 256);
    } else {
      for (int i = 0; i < length; ++i) {
        text += pieces[random() % std::size(pieces)];
        text += ' ';
      }
    }
    std::string message = SpecTest::error_of(text);
    ASSERT_TRUE(is_compile_error(message)) << "text: " << text << "\nmessage: " << message;
  }
}

}  // namespace
