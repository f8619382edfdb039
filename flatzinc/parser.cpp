// Hand-written lexer and recursive-descent parser for FlatZinc.
//
// One pass over the text: the lexer hands out tokens on demand, the parser
// resolves every identifier through one hash table as it goes (FlatZinc
// declares names before their use), so the work is linear in the text. The
// nesting of arrays and annotations is bounded, so hostile input cannot
// exhaust the stack.
#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "flatzinc/model.h"

namespace Tarvane::FlatZinc {

// Maps a variable kind to its declaration list. Every kind other than IntVar, BoolVar and FloatVar
// falls to setVars, so callers pass only the four variable kinds, which are the only values
// Type::base takes. A VarRef carries an index into the vector returned here.
std::vector<VarDecl>& Model::vars(AST::Kind k) {
  switch (k) {
  case AST::Kind::IntVar: return intVars;
  case AST::Kind::BoolVar: return boolVars;
  case AST::Kind::FloatVar: return floatVars;
  default: return setVars;
  }
}

// Delegates to the non-const overload, which only picks a member reference, so casting away const
// changes nothing in the model.
const std::vector<VarDecl>& Model::vars(AST::Kind k) const { return const_cast<Model*>(this)->vars(k); }

namespace {

using namespace AST;

// ColonColon and DotDot are two-character tokens that the lexer folds into one, so the parser
// never looks ahead by characters.
enum class Tok { End, Ident, Int, Float, String, LParen, RParen, LBrack, RBrack, LBrace, RBrace, Comma, Semi,
                 Colon, ColonColon, Eq, DotDot };

// expr, annotation and annExpr share this depth limit, and each nested array, call or annotation
// argument adds one. Deeply bracketed input therefore fails with a message instead of recursing
// without bound.
constexpr int maxNesting = 256;

// Used only in "expected X" messages. The switch has no default, so the trailing return covers an
// enum value outside the listed ones.
std::string tokName(Tok t) {
  switch (t) {
  case Tok::End: return "end of file";
  case Tok::Ident: return "identifier";
  case Tok::Int: return "integer";
  case Tok::Float: return "float";
  case Tok::String: return "string";
  case Tok::LParen: return "'('";
  case Tok::RParen: return "')'";
  case Tok::LBrack: return "'['";
  case Tok::RBrack: return "']'";
  case Tok::LBrace: return "'{'";
  case Tok::RBrace: return "'}'";
  case Tok::Comma: return "','";
  case Tok::Semi: return "';'";
  case Tok::Colon: return "':'";
  case Tok::ColonColon: return "'::'";
  case Tok::Eq: return "'='";
  case Tok::DotDot: return "'..'";
  }
  return "token";
}

// Keeps a single current token in its public fields, and next() overwrites them. The parser must
// read ival, fval or str before advancing if it still needs them. text is a view into the source,
// not a copy.
class Lexer {
public:
  explicit Lexer(std::string_view t) : s_(t) {}

  Tok tok = Tok::End;
  std::string_view text;  ///< identifier text or the literal as written
  std::string str;        ///< string literal contents
  long long ival = 0;
  double fval = 0;
  int line = 1;     ///< line of the current token
  // line is set from this at the start of each token, so a message about the current token names
  // that token's line even after newlines beyond it have been counted.
  int nextLine = 1; ///< line where scanning continues

  // Every lexer and parser fault goes through here and reports the current token's line.
  [[noreturn]] void fail(const std::string& msg) const { throw Error("Parser", msg, line); }

  void next() {
    // Spaces and comments are skipped before line is taken, so line is the line of the token's
    // first character and not of the previous token's end.
    skipSpace();
    line = nextLine;
    if (p_ >= s_.size()) {
      tok = Tok::End;
      text = {};
      return;
    }
    std::size_t start = p_;
    char c = s_[p_];
    // Keywords such as var, solve or satisfy come out as plain Ident tokens; the parser tells them
    // apart with isWord.
    if (isAlpha(c) || c == '_') {
      while (p_ < s_.size() && (isAlpha(s_[p_]) || isDigit(s_[p_]) || s_[p_] == '_')) ++p_;
      tok = Tok::Ident;
      text = s_.substr(start, p_ - start);
      return;
    }
    // A minus starts a number only when a digit follows at once. "-5" is one Int token with ival
    // -5, while a lone '-' reaches the default branch and is rejected.
    if (isDigit(c) || (c == '-' && p_ + 1 < s_.size() && isDigit(s_[p_ + 1]))) {
      number();
      return;
    }
    // The first character is consumed before the switch. Two-character tokens advance once more,
    // and the text assignment at the end then spans both characters.
    ++p_;
    switch (c) {
    case '(': tok = Tok::LParen; break;
    case ')': tok = Tok::RParen; break;
    case '[': tok = Tok::LBrack; break;
    case ']': tok = Tok::RBrack; break;
    case '{': tok = Tok::LBrace; break;
    case '}': tok = Tok::RBrace; break;
    case ',': tok = Tok::Comma; break;
    case ';': tok = Tok::Semi; break;
    case '=': tok = Tok::Eq; break;
    case ':':
      if (p_ < s_.size() && s_[p_] == ':') {
        ++p_;
        tok = Tok::ColonColon;
      } else {
        tok = Tok::Colon;
      }
      break;
    case '.':
      if (p_ < s_.size() && s_[p_] == '.') {
        ++p_;
        tok = Tok::DotDot;
        break;
      }
      // A single '.' is never valid. fail throws, so control never falls into the string case.
      fail("unexpected '.'");
    // str receives the unescaped contents, while text below still holds the literal as written,
    // quotes included.
    case '"': stringLit(); break;
    default:
      // Printable ASCII is quoted as a character; control codes and bytes such as UTF-8 outside a
      // string are reported by number so the message stays readable.
      if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f)
        fail(std::string("unexpected character '") + c + "'");
      fail("unexpected byte " + std::to_string(static_cast<unsigned char>(c)) + " outside a string");
    }
    text = s_.substr(start, p_ - start);
  }

  /// The text of the current token for messages.
  std::string describe() const {
    // Truncates to 40 characters so a very long token does not swamp the error message.
    if (tok == Tok::End) return "end of file";
    std::string t(text.substr(0, 40));
    return "'" + t + "'";
  }

private:
  static bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // A comment runs from '%' to the end of the line. The newline itself is left for the next turn
  // of the loop, so it still increments nextLine.
  void skipSpace() {
    while (p_ < s_.size()) {
      char c = s_[p_];
      if (c == '\n') {
        ++nextLine;
        ++p_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++p_;
      } else if (c == '%') {
        while (p_ < s_.size() && s_[p_] != '\n') ++p_;
      } else {
        break;
      }
    }
  }

  // Reads an optional minus, an optional 0x or 0o prefix, and digits in that base into an unsigned
  // magnitude. For base 10 it then reads an optional fraction and exponent. Example: "-0x1F" gives
  // neg, base 16, mag 31 and ival -31.
  void number() {
    std::size_t start = p_;
    bool neg = s_[p_] == '-';
    if (neg) ++p_;
    int base = 10;
    // Only '0' directly followed by 'x' or 'o' selects another base, so "07" stays decimal 7.
    if (s_[p_] == '0' && p_ + 2 < s_.size() + 1 && p_ + 1 < s_.size() && (s_[p_ + 1] == 'x' || s_[p_ + 1] == 'o')) {
      base = s_[p_ + 1] == 'x' ? 16 : 8;
      p_ += 2;
    }
    std::size_t digits = p_;
    auto digitValue = [&](char c) -> int {
      // A decimal digit at or above the base ends the digit run. For "0o18" the run stops at '8',
      // and the trailing-character check below then rejects the whole token.
      if (c >= '0' && c <= '9') return c - '0' < base ? c - '0' : -1;
      if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    unsigned long long mag = 0;
    bool overflow = false;
    while (p_ < s_.size() && digitValue(s_[p_]) >= 0) {
      unsigned long long d = static_cast<unsigned long long>(digitValue(s_[p_]));
      // mag*base + d exceeds ULLONG_MAX exactly when mag > (ULLONG_MAX - d)/base. The flag is kept
      // rather than raised at once because it matters only if the token turns out to be an
      // integer; a float with a long integer part is reread by from_chars.
      if (mag > (ULLONG_MAX - d) / static_cast<unsigned long long>(base)) overflow = true;
      mag = mag * static_cast<unsigned long long>(base) + d;
      ++p_;
    }
    // No digits follow the prefix, as in "0xg".
    if (p_ == digits) {
      line = nextLine;
      fail("malformed number '" + std::string(s_.substr(start, p_ - start + 1)) + "'");
    }
    bool isFloat = false;
    if (base == 10) {
      // A fraction needs a digit after the dot, so "1..5" lexes as Int 1 followed by DotDot, which
      // is what range syntax relies on.
      if (p_ + 1 < s_.size() && s_[p_] == '.' && isDigit(s_[p_ + 1])) {
        isFloat = true;
        ++p_;
        while (p_ < s_.size() && isDigit(s_[p_])) ++p_;
      }
      // An 'e' is consumed only when digits follow it, after an optional sign. For "2e" the 'e'
      // stays unread and the following check rejects the token.
      if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
        std::size_t q = p_ + 1;
        if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
        if (q < s_.size() && isDigit(s_[q])) {
          isFloat = true;
          p_ = q;
          while (p_ < s_.size() && isDigit(s_[p_])) ++p_;
        }
      }
    }
    // A number glued to a letter, digit or underscore, such as "12abc", is one malformed token
    // rather than an Int followed by an Ident. The whole run is consumed so the message can show
    // it, capped at 40 characters.
    if (p_ < s_.size() && (isAlpha(s_[p_]) || s_[p_] == '_' || isDigit(s_[p_]))) {
      while (p_ < s_.size() && (isAlpha(s_[p_]) || isDigit(s_[p_]) || s_[p_] == '_')) ++p_;
      fail("malformed number '" + std::string(s_.substr(start, std::min<std::size_t>(p_ - start, 40))) + "'");
    }
    text = s_.substr(start, p_ - start);
    if (isFloat) {
      std::string buf(text);
      // Rereads the whole token as a double. A value such as 1e999 reports out of range, and any
      // character left unread counts as malformed.
      auto [ptr, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), fval);
      if (ec == std::errc::result_out_of_range) fail("float " + buf + " out of range");
      if (ec != std::errc() || ptr != buf.data() + buf.size()) fail("malformed float '" + buf + "'");
      tok = Tok::Float;
      return;
    }
    // The negative limit is one above LLONG_MAX, so "-9223372036854775808" is accepted while
    // "9223372036854775808" is out of range.
    unsigned long long limit = neg ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    if (overflow || mag > limit) fail("integer " + std::string(text) + " out of range");
    // 0 - mag wraps in unsigned arithmetic, and the conversion to signed is modular, so mag 2^63
    // with neg yields LLONG_MIN.
    ival = neg ? static_cast<long long>(0 - mag) : static_cast<long long>(mag);
    tok = Tok::Int;
  }

  void stringLit() {
    str.clear();
    while (true) {
      if (p_ >= s_.size() || s_[p_] == '\n') fail("unterminated string");
      char c = s_[p_++];
      if (c == '"') break;
      if (c == '\\') {
        if (p_ >= s_.size()) fail("unterminated string");
        char e = s_[p_++];
        switch (e) {
        case 'n': str += '\n'; break;
        case 't': str += '\t'; break;
        case '"': str += '"'; break;
        case '\\': str += '\\'; break;
        case '\'': str += '\''; break;
        default: fail(std::string("unknown escape '\\") + e + "' in string");
        }
      } else {
        str += c;
      }
    }
    tok = Tok::String;
  }

  std::string_view s_;
  std::size_t p_ = 0;
};

/// Names declared so far: open addressing over string views into the
/// source text (which outlives the parse), one probe sequence per lookup.
class SymbolTable {
public:
  // The slot count starts at 1024 and only doubles, so it stays a power of two and size-1 works as
  // an index mask.
  SymbolTable() : slots_(1024) {}
  // Probes linearly from h & mask. An empty slot ends the chain, which is sound because entries
  // are never removed, and the half-full limit in insert guarantees an empty slot exists. Hashes
  // are compared before strings to skip most string comparisons.
  Node* find(std::string_view k) const {
    std::size_t h = std::hash<std::string_view>()(k), mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.node == nullptr) return nullptr;
      if (s.hash == h && s.key == k) return s.node;
    }
  }
  /// Adds k; false when it is already there.
  bool insert(std::string_view k, Node* n) {
    // Keeps the table at most half full. With 1024 slots, the 512th insert fits (2*512 = 1024) and
    // the 513th doubles the table to 2048 first.
    if (2 * (used_ + 1) > slots_.size()) grow();
    std::size_t h = std::hash<std::string_view>()(k), mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.node == nullptr) {
        s = {h, k, n};
        ++used_;
        return true;
      }
      // A repeated name is found on the same probe path, so the table is left unchanged and the
      // caller gets false.
      if (s.hash == h && s.key == k) return false;
    }
  }

private:
  struct Slot {
    std::size_t hash = 0;
    std::string_view key;
    Node* node = nullptr;
  };
  // Rehashes into twice the slots using the stored hashes, so no string is hashed again. Keys are
  // already unique, so no equality checks are needed.
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.node == nullptr) continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].node != nullptr) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

/// The declared type of an item.
struct Type {
  bool isArray = false;
  long long arrayLen = -1;  ///< from 1..n; -1 for int or several dimensions
  bool isVar = false;
  Kind base = Kind::IntVar;  ///< IntVar, BoolVar, FloatVar or SetVar
  // Same meaning as VarDecl::domain; null for plain bool, int, float and set of int.
  Node* domain = nullptr;
};

// Reads items in order and writes straight into the Model. A name enters the symbol table only
// after its value is parsed, so a declaration cannot refer to itself.
class Parser {
public:
  Parser(std::string_view text, Model& m) : lx_(text), m_(m) {}

  // Each item is chosen by its first token: predicate, constraint or solve, and otherwise anything
  // that can start a type. Once the solve item is read, any further item fails, including a second
  // solve, and a text without one fails at the end.
  void run() {
    lx_.next();
    while (lx_.tok != Tok::End) {
      if (m_.hasSolve) lx_.fail("unexpected " + lx_.describe() + " after the solve item");
      if (isWord("predicate")) {
        predicate();
      } else if (isWord("constraint")) {
        constraint();
      } else if (isWord("solve")) {
        solve();
      } else if (lx_.tok == Tok::Ident || lx_.tok == Tok::Int || lx_.tok == Tok::Float || lx_.tok == Tok::LBrace) {
        declaration();
      } else {
        lx_.fail("unexpected " + lx_.describe() + " at the start of an item");
      }
    }
    if (!m_.hasSolve) lx_.fail("missing solve item");
  }

private:
  bool isWord(const char* w) const { return lx_.tok == Tok::Ident && lx_.text == w; }

  void expect(Tok t) {
    if (lx_.tok != t) lx_.fail("expected " + tokName(t) + ", found " + lx_.describe());
    lx_.next();
  }

  void expectWord(const char* w) {
    if (!isWord(w)) lx_.fail(std::string("expected '") + w + "', found " + lx_.describe());
    lx_.next();
  }

  std::string ident(const char* what) {
    if (lx_.tok != Tok::Ident) lx_.fail(std::string("expected ") + what + ", found " + lx_.describe());
    std::string s(lx_.text);
    lx_.next();
    return s;
  }

  // Linear scan of a fixed list. It is applied only to declared names, not to constraint,
  // predicate or annotation names.
  static bool reserved(std::string_view s) {
    static const char* words[] = {"annotation", "any", "array", "bool", "case", "constraint", "diff", "div", "else",
                                  "elseif", "endif", "enum", "false", "float", "function", "if", "in", "include",
                                  "int", "intersect", "let", "list", "maximize", "minimize", "mod", "not", "of",
                                  "satisfy", "subset", "superset", "output", "par", "predicate", "record", "set",
                                  "solve", "string", "symdiff", "test", "then", "true", "tuple", "union", "type",
                                  "var", "where", "xor"};
    for (const char* w : words)
      if (s == w) return true;
    return false;
  }

  // ---- types

  /// A range or set of integers, used as a domain.
  Node* intDomain() {
    // Accepts either a set literal such as {1,3,5} or lo..hi. A range is stored as a single SetLit
    // range flagged writtenAsRange, so the two spellings stay distinguishable.
    if (lx_.tok == Tok::LBrace) return setLiteral();
    long long lo = intLit();
    expect(Tok::DotDot);
    long long hi = intLit();
    auto* s = m_.pool.make<SetLit>(std::vector<std::pair<long long, long long>>{{lo, hi}});
    s->writtenAsRange = true;
    return s;
  }

  long long intLit() {
    if (lx_.tok != Tok::Int) lx_.fail("expected integer, found " + lx_.describe());
    long long v = lx_.ival;
    lx_.next();
    return v;
  }

  /// bool | int | float | set of int | a..b | {..} | r1..r2 | set of a..b | set of {..}, after an optional 'var'.
  void baseType(Type& t, bool allowUnboundedPar) {
    (void)allowUnboundedPar;
    if (isWord("var")) {
      t.isVar = true;
      lx_.next();
    } else if (isWord("par")) {
      lx_.next();
    }
    if (isWord("bool")) {
      t.base = Kind::BoolVar;
      lx_.next();
    } else if (isWord("int")) {
      t.base = Kind::IntVar;
      lx_.next();
    } else if (isWord("float")) {
      t.base = Kind::FloatVar;
      lx_.next();
    } else if (isWord("set")) {
      lx_.next();
      expectWord("of");
      t.base = Kind::SetVar;
      if (isWord("int")) {
        lx_.next();
      } else {
        t.domain = intDomain();
      }
    } else if (lx_.tok == Tok::LBrace) {
      t.base = Kind::IntVar;
      t.domain = setLiteral();
      if (t.domain->isFloatSet()) lx_.fail("a float set is not a domain");
    } else if (lx_.tok == Tok::Int || lx_.tok == Tok::Float) {
      bool isFloat = lx_.tok == Tok::Float;
      double flo = lx_.fval;
      long long lo = lx_.ival;
      lx_.next();
      expect(Tok::DotDot);
      if (isFloat || lx_.tok == Tok::Float) {
        if (lx_.tok != Tok::Float && lx_.tok != Tok::Int) lx_.fail("expected float, found " + lx_.describe());
        double fhi = lx_.tok == Tok::Float ? lx_.fval : static_cast<double>(lx_.ival);
        lx_.next();
        t.base = Kind::FloatVar;
        auto* fs = m_.pool.make<FloatSetLit>();
        fs->ranges.push_back({isFloat ? flo : static_cast<double>(lo), fhi});
        t.domain = fs;
      } else {
        long long hi = intLit();
        t.base = Kind::IntVar;
        auto* s = m_.pool.make<SetLit>(std::vector<std::pair<long long, long long>>{{lo, hi}});
        s->writtenAsRange = true;
        t.domain = s;
      }
    } else {
      lx_.fail("expected a type, found " + lx_.describe());
    }
  }

  // Each index set must be int or 1..n. With exactly one 1..n dimension, arrayLen is n, or 0 when
  // n < 1. Example: array[1..0] gives 0, and array[1..3, 1..2] gives -1.
  Type type() {
    Type t;
    if (isWord("array")) {
      lx_.next();
      t.isArray = true;
      expect(Tok::LBrack);
      int dims = 0;
      while (true) {
        ++dims;
        if (isWord("int")) {
          lx_.next();
        } else {
          long long lo = intLit();
          expect(Tok::DotDot);
          long long hi = intLit();
          if (lo != 1) lx_.fail("array index sets must start at 1");
          t.arrayLen = hi < lo ? 0 : hi;
        }
        if (lx_.tok != Tok::Comma) break;
        lx_.next();
      }
      // With several dimensions the length is not checked against the index sets; output_array
      // carries the shape instead.
      if (dims != 1) t.arrayLen = -1;
      expect(Tok::RBrack);
      expectWord("of");
    }
    baseType(t, false);
    return t;
  }

  // ---- items

  void predicate() {
    int line = lx_.line;
    lx_.next();
    std::string name = ident("a predicate name");
    expect(Tok::LParen);
    int arity = 0;
    if (lx_.tok != Tok::RParen) {
      while (true) {
        type();
        expect(Tok::Colon);
        ident("a parameter name");
        ++arity;
        if (lx_.tok != Tok::Comma) break;
        lx_.next();
      }
    }
    expect(Tok::RParen);
    expect(Tok::Semi);
    m_.predicates.push_back({std::move(name), arity, line});
  }

  // The reserved-word check comes first. Both errors report the line where the item began, not the
  // current token's line.
  void declare(std::string_view name, Node* n, int line) {
    if (reserved(name)) throw Error("Parser", "'" + std::string(name) + "' is a reserved word", line);
    if (!syms_.insert(name, n)) throw Error("Parser", "'" + std::string(name) + "' is already declared", line);
  }

  // Follows one of three paths. Parameters need a value, take no annotations and get no VarDecl. A
  // scalar variable gets one VarDecl and a VarRef. A variable array gets either a literal of
  // elements or fresh element variables.
  void declaration() {
    int line = lx_.line;
    Type t = type();
    expect(Tok::Colon);
    if (lx_.tok != Tok::Ident) lx_.fail("expected a name, found " + lx_.describe());
    // nameView points into the source text, which outlives the parse, so the symbol table keys on
    // it without a copy. name is the owned copy used in declarations and messages.
    std::string_view nameView = lx_.text;
    std::string name(nameView);
    lx_.next();
    Array* ann = annotations(0);
    if (!t.isVar) {
      if (ann->size() > 0) lx_.fail("parameter '" + name + "' cannot have annotations");
      expect(Tok::Eq);
      Node* v = expr(0);
      // A parameter is declared as its literal node, so later uses of the name resolve to the
      // value itself.
      checkParam(t, v, name);
      expect(Tok::Semi);
      declare(nameView, v, line);
      return;
    }
    if (!t.isArray) {
      // The VarRef index is vec.size() before push_back, which is the new declaration's position;
      // the third int variable gets VarRef(IntVar, 2).
      auto& vec = m_.vars(t.base);
      VarDecl d;
      d.name = name;
      d.line = line;
      d.domain = t.domain;
      d.ann = ann;
      d.introduced = ann->hasAtom("var_is_introduced");
      if (lx_.tok == Tok::Eq) {
        lx_.next();
        Node* v = expr(0);
        // The right-hand side may be a literal, which fixes the variable, or an earlier variable
        // of the kind, which makes an alias. Assigning 3.0 to a var int fails here.
        checkScalar(t.base, v, "'" + name + "'");
        d.rhs = v;
      }
      expect(Tok::Semi);
      auto* ref = m_.pool.make<VarRef>(t.base, static_cast<int>(vec.size()));
      vec.push_back(std::move(d));
      declare(nameView, ref, line);
      if (ann->findAnnotation("output_var") != nullptr) m_.output.push_back({name, ref, {}, false});
      return;
    }
    Array* a = nullptr;
    if (lx_.tok == Tok::Eq) {
      lx_.next();
      Node* v = expr(0);
      if (!v->isArray()) lx_.fail("array '" + name + "' needs an array literal");
      a = static_cast<Array*>(v);
      // Each element must fit the element kind. Messages number elements from 1, as FlatZinc
      // indexes do.
      for (int i = 0; i < a->size(); ++i)
        checkScalar(t.base, (*a)[i], "element " + std::to_string(i + 1) + " of '" + name + "'");
      if (t.arrayLen >= 0 && a->size() != t.arrayLen)
        lx_.fail("array '" + name + "' has " + std::to_string(a->size()) + " elements, its index set " +
                 std::to_string(t.arrayLen));
    } else {
      // No assignment: the elements are fresh variables of the element type.
      if (t.arrayLen < 0) lx_.fail("array '" + name + "' needs an index set 1..n or an assignment");
      // Caps the number of fresh elements, so an index set like 1..10^12 fails before any
      // declarations are made.
      if (t.arrayLen > 10000000) lx_.fail("array '" + name + "' is too long");
      auto& vec = m_.vars(t.base);
      // Fresh elements go onto scratch_, and take(mark) turns them into one pool array, using the
      // same stack discipline as array literals.
      std::size_t mark = scratch_.size();
      for (long long i = 0; i < t.arrayLen; ++i) {
        VarDecl d;
        // Element names are built as name[i] with a 1-based i, such as x[1] and x[2]. They are not
        // in the symbol table and are reached only through the array.
        d.name = name + "[" + std::to_string(i + 1) + "]";
        d.line = line;
        d.domain = t.domain;
        // Fresh elements share the empty annotation array and do not copy the array's own
        // annotations.
        d.ann = noAnn_;
        scratch_.push_back(m_.pool.make<VarRef>(t.base, static_cast<int>(vec.size())));
        vec.push_back(std::move(d));
      }
      a = take(mark);
    }
    expect(Tok::Semi);
    declare(nameView, a, line);
    // Reads output_array's one argument as a list of ranges, and the product of their sizes must
    // equal the element count. Example: [1..2, 1..3] gives dims {1,2},{1,3} and a total of 6, so
    // the array needs 6 elements. An empty set contributes (1,0) and size 0.
    if (const Node* oa = ann->findAnnotation("output_array")) {
      OutputItem o{name, a, {}, true};
      // Only a call with exactly one argument counts; a bare atom output_array gives null and
      // fails.
      const Node* dims = oa->isCall() && oa->getCall()->arity() == 1 ? oa->getCall()->arg(0) : nullptr;
      if (dims == nullptr || !dims->isArray()) lx_.fail("output_array of '" + name + "' needs a list of index sets");
      unsigned long long total = 1;
      for (const Node* r : dims->getArray()->elements) {
        if (!r->isSet()) lx_.fail("output_array of '" + name + "' needs ranges");
        const auto* s = r->getSet();
        long long lo = s->empty() ? 1 : s->min(), hi = s->empty() ? 0 : s->max();
        if (s->ranges.size() > 1) lx_.fail("output_array of '" + name + "' needs ranges");
        o.dims.push_back({lo, hi});
        total *= s->size();
      }
      // An empty dims list also fails, so output_array([]) is rejected even for an empty array.
      if (o.dims.empty() || total != static_cast<unsigned long long>(a->size()))
        lx_.fail("output_array of '" + name + "' does not match its " + std::to_string(a->size()) + " elements");
      m_.output.push_back(std::move(o));
    }
  }

  /// A parameter value must be a literal (or an array of literals) of its type.
  void checkParam(const Type& t, Node* v, const std::string& name) {
    auto check = [&](Node* e, const std::string& what) {
      bool ok = false;
      switch (t.base) {
      case Kind::IntVar: ok = e->isInt(); break;
      case Kind::BoolVar: ok = e->isBool(); break;
      case Kind::FloatVar: ok = e->isFloat() || e->isInt(); break;
      default: ok = e->isSet(); break;
      }
      if (!ok) lx_.fail(what + " has the wrong type");
    };
    if (t.isArray) {
      if (!v->isArray()) lx_.fail("parameter '" + name + "' needs an array literal");
      const Array* a = v->getArray();
      if (t.arrayLen >= 0 && a->size() != t.arrayLen)
        lx_.fail("array '" + name + "' has " + std::to_string(a->size()) + " elements, its index set " +
                 std::to_string(t.arrayLen));
      for (int i = 0; i < a->size(); ++i) check((*a)[i], "element " + std::to_string(i + 1) + " of '" + name + "'");
    } else {
      check(v, "the value of '" + name + "'");
    }
  }

  /// The value of a variable or an array element: a literal or variable of the kind.
  void checkScalar(Kind base, Node* v, const std::string& what) {
    bool ok = false;
    switch (base) {
    case Kind::IntVar: ok = v->isInt() || v->isIntVar(); break;
    case Kind::BoolVar: ok = v->isBool() || v->isBoolVar(); break;
    case Kind::FloatVar: ok = v->isFloat() || v->isInt() || v->isFloatVar(); break;
    default: ok = v->isSet() || v->isSetVar(); break;
    }
    if (!ok) lx_.fail(what + " has the wrong type");
  }

  // Arguments are full expressions with identifiers already resolved, so each is a literal, a
  // VarRef, an array or an array element. The name is interned so that equal names share storage,
  // and it is not checked against the declared predicates.
  void constraint() {
    int line = lx_.line;
    lx_.next();
    Constraint c;
    c.line = line;
    if (lx_.tok != Tok::Ident) lx_.fail("expected a constraint name, found " + lx_.describe());
    c.name = m_.intern(lx_.text);
    lx_.next();
    expect(Tok::LParen);
    std::size_t mark = scratch_.size();
    if (lx_.tok != Tok::RParen) {
      while (true) {
        Node* e = expr(0);
        scratch_.push_back(e);
        if (lx_.tok != Tok::Comma) break;
        lx_.next();
      }
    }
    c.args = take(mark);
    expect(Tok::RParen);
    c.ann = annotations(0);
    expect(Tok::Semi);
    m_.constraints.push_back(std::move(c));
  }

  // In FlatZinc the annotations come before the goal keyword, as in solve :: int_search(...)
  // satisfy;. The objective must resolve to an int or float variable or number, and an element
  // such as x[3] passes because identifier resolves it.
  void solve() {
    m_.solve.line = lx_.line;
    lx_.next();
    m_.solve.ann = annotations(0);
    if (isWord("satisfy")) {
      m_.solve.kind = SolveKind::Satisfy;
      lx_.next();
    } else if (isWord("minimize") || isWord("maximize")) {
      m_.solve.kind = isWord("minimize") ? SolveKind::Minimize : SolveKind::Maximize;
      lx_.next();
      Node* o = expr(0);
      if (!(o->isIntVar() || o->isInt() || o->isFloatVar() || o->isFloat()))
        lx_.fail("the objective must be a variable or a number");
      m_.solve.objective = o;
    } else {
      lx_.fail("expected 'satisfy', 'minimize' or 'maximize', found " + lx_.describe());
    }
    expect(Tok::Semi);
    m_.hasSolve = true;
  }

  // ---- expressions

  Array* annotations(int depth) {
    if (lx_.tok != Tok::ColonColon) return noAnn_;
    std::size_t mark = scratch_.size();
    while (lx_.tok == Tok::ColonColon) {
      lx_.next();
      Node* e = annotation(depth);
      scratch_.push_back(e);
    }
    return take(mark);
  }

  // A bare identifier becomes an Atom, shared through atoms_ so each distinct name has one Atom;
  // the map key views the Atom's own name, which lives in the pool. With '(' the annotation
  // becomes a Call whose arguments annExpr reads one level deeper.
  Node* annotation(int depth) {
    if (depth > maxNesting) lx_.fail("annotation nested too deeply");
    if (lx_.tok != Tok::Ident) lx_.fail("expected an annotation, found " + lx_.describe());
    std::string_view idv = lx_.text;
    lx_.next();
    if (lx_.tok != Tok::LParen) {
      auto it = atoms_.find(idv);
      if (it != atoms_.end()) return it->second;
      Atom* a = m_.pool.make<Atom>(std::string(idv));
      atoms_.emplace(a->name, a);
      return a;
    }
    std::string id(idv);
    lx_.next();
    std::size_t mark = scratch_.size();
    if (lx_.tok != Tok::RParen) {
      while (true) {
        Node* e = annExpr(depth + 1);
        scratch_.push_back(e);
        if (lx_.tok != Tok::Comma) break;
        lx_.next();
      }
    }
    Array* args = take(mark);
    expect(Tok::RParen);
    return m_.pool.make<Call>(std::move(id), args);
  }

  /// An annotation argument: an expression, a string or a nested annotation.
  Node* annExpr(int depth) {
    if (depth > maxNesting) lx_.fail("annotation nested too deeply");
    if (lx_.tok == Tok::String) {
      auto* s = m_.pool.make<String>(lx_.str);
      lx_.next();
      return s;
    }
    if (lx_.tok == Tok::LBrack) {
      lx_.next();
      std::size_t mark = scratch_.size();
      if (lx_.tok != Tok::RBrack) {
        while (true) {
          Node* e = annExpr(depth + 1);
          scratch_.push_back(e);
          if (lx_.tok != Tok::Comma) break;
          lx_.next();
        }
      }
      expect(Tok::RBrack);
      return take(mark);
    }
    if (lx_.tok == Tok::Ident && !isWord("true") && !isWord("false")) {
      if (syms_.find(lx_.text) == nullptr) return annotation(depth);
      return identifier();
    }
    return expr(depth);
  }

  // Returns the node the name was declared with: a literal for a parameter, a VarRef, or an Array.
  // For a[i] the element node itself is returned, so with x = [a, b, c], x[2] yields b's node.
  // Indexes are 1-based.
  Node* identifier() {
    std::string_view id = lx_.text;
    Node* n = syms_.find(id);
    if (n == nullptr) lx_.fail("undefined identifier '" + std::string(id) + "'");
    lx_.next();
    if (lx_.tok == Tok::LBrack) {  // older files: a[i] with a constant index
      if (!n->isArray()) lx_.fail("'" + std::string(id) + "' is not an array");
      lx_.next();
      long long i = intLit();
      expect(Tok::RBrack);
      const Array* a = n->getArray();
      if (i < 1 || i > a->size())
        lx_.fail("index " + std::to_string(i) + " out of range for '" + std::string(id) + "'");
      return (*a)[static_cast<int>(i - 1)];
    }
    return n;
  }

  // {} gives an empty SetLit. If the first element is a Float, the result is a float set of
  // single-value ranges with ints widened. Otherwise each int becomes a single-value range, so
  // {1,3} holds [1,1] and [3,3]. A float after an int first element fails in intLit.
  Node* setLiteral() {
    expect(Tok::LBrace);
    if (lx_.tok == Tok::RBrace) {
      lx_.next();
      return m_.pool.make<SetLit>();
    }
    if (lx_.tok == Tok::Float) {
      auto* fs = m_.pool.make<FloatSetLit>();
      while (true) {
        if (lx_.tok != Tok::Float && lx_.tok != Tok::Int) lx_.fail("expected float, found " + lx_.describe());
        double v = lx_.tok == Tok::Float ? lx_.fval : static_cast<double>(lx_.ival);
        lx_.next();
        fs->ranges.push_back({v, v});
        if (lx_.tok != Tok::Comma) break;
        lx_.next();
      }
      expect(Tok::RBrace);
      return fs;
    }
    std::vector<std::pair<long long, long long>> r;
    while (true) {
      long long v = intLit();
      r.push_back({v, v});
      if (lx_.tok != Tok::Comma) break;
      lx_.next();
    }
    expect(Tok::RBrace);
    return m_.pool.make<SetLit>(std::move(r));
  }

  // lo..hi becomes a set literal whose kind follows the endpoints, as in baseType. Array literals
  // are flat.
  Node* expr(int depth) {
    if (depth > maxNesting) lx_.fail("expression nested too deeply");
    switch (lx_.tok) {
    case Tok::Int: {
      long long v = lx_.ival;
      lx_.next();
      if (lx_.tok == Tok::DotDot) {
        lx_.next();
        if (lx_.tok == Tok::Float) {
          auto* fs = m_.pool.make<FloatSetLit>();
          fs->ranges.push_back({static_cast<double>(v), lx_.fval});
          lx_.next();
          return fs;
        }
        long long hi = intLit();
        auto* s = m_.pool.make<SetLit>(std::vector<std::pair<long long, long long>>{{v, hi}});
        s->writtenAsRange = true;
        return s;
      }
      return m_.pool.intLit(v);
    }
    case Tok::Float: {
      double v = lx_.fval;
      lx_.next();
      if (lx_.tok == Tok::DotDot) {
        lx_.next();
        if (lx_.tok != Tok::Float && lx_.tok != Tok::Int) lx_.fail("expected float, found " + lx_.describe());
        auto* fs = m_.pool.make<FloatSetLit>();
        fs->ranges.push_back({v, lx_.tok == Tok::Float ? lx_.fval : static_cast<double>(lx_.ival)});
        lx_.next();
        return fs;
      }
      return m_.pool.make<FloatLit>(v);
    }
    case Tok::LBrace: return setLiteral();
    case Tok::LBrack: {
      lx_.next();
      std::size_t mark = scratch_.size();
      if (lx_.tok != Tok::RBrack) {
        while (true) {
          Node* e = expr(depth + 1);
          // Catches both a nested literal such as [[1]] and an identifier that names an array.
          if (e->isArray()) lx_.fail("arrays cannot be nested");
          scratch_.push_back(e);
          if (lx_.tok != Tok::Comma) break;
          lx_.next();
        }
      }
      expect(Tok::RBrack);
      return take(mark);
    }
    case Tok::Ident:
      if (isWord("true") || isWord("false")) {
        bool b = isWord("true");
        lx_.next();
        // true and false are shared nodes created once per parser.
        return b ? trueLit_ : falseLit_;
      }
      return identifier();
    // Strings appear only in annotations, and annExpr handles them before it ever reaches expr.
    case Tok::String: lx_.fail("a string is only allowed in an annotation");
    default: lx_.fail("expected an expression, found " + lx_.describe());
    }
  }

  Lexer lx_;
  Model& m_;
  /// The elements of the arrays being read, nested ones above outer ones;
  /// take(mark) moves those above mark into a pool array.
  Array* take(std::size_t mark) {
    Array* a = m_.pool.array(scratch_.data() + mark, scratch_.size() - mark);
    scratch_.resize(mark);
    return a;
  }

  SymbolTable syms_;
  std::vector<Node*> scratch_;
  std::unordered_map<std::string_view, Atom*> atoms_;
  // Members are initialized in declaration order, and m_ comes before these, so the pool is usable
  // here.
  Array* noAnn_ = m_.pool.make<Array>();
  BoolLit* trueLit_ = m_.pool.make<BoolLit>(true);
  BoolLit* falseLit_ = m_.pool.make<BoolLit>(false);
};

}  // namespace

void parse(std::string_view text, Model& m) {
  // The Parser lives only for this call, and its symbol table holds views into text, which must
  // stay valid until the call returns.
  Parser p(text, m);
  p.run();
}

void parse_file(const std::string& path, Model& m) {
  std::error_code ec;
  // The directory check comes first and reports its own message; the error_code overload does not
  // throw.
  if (std::filesystem::is_directory(path, ec)) throw Error("Parser", "cannot read '" + path + "': a directory", 0);
  // Opening at the end lets tellg give the size, and the whole file is then read in one call.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw Error("Parser", "cannot read '" + path + "'", 0);
  std::streamoff size = in.tellg();
  std::string text;
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(text.data(), size);
  }
  // A negative size means tellg failed, and !in catches a short read. An empty file reads nothing
  // and then fails in parsing as "missing solve item".
  if (size < 0 || !in) throw Error("Parser", "cannot read '" + path + "'", 0);
  // file is set only after the text has been read, before parsing, so parse errors can name it.
  m.file = path;
  parse(text, m);
}

}  // namespace Tarvane::FlatZinc
