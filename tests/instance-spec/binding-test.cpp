// Name binding and static checks: records, fields, check slots, comprehension
// variables and the end-of-spec name conflicts.
#include "instance/spec/compile.h"

#include "spec-test-util.h"

using namespace Tarvane::Instance;

namespace {

// A repeat with a list name and an each name, whose records have one field.
const std::string nodes = "repeat 2 as nodes { each node x: int }\n";
// Two levels of named records.
const std::string nested = "repeat 2 as outer { each o v: int repeat 2 as inner { y: int } }\n";

TEST(SpecBinding, RecordsFieldsAndValues) {
  // The cases run from legal uses of record names, through misuses of list and each names with
  // their suggested rewrites, to nested record lists, conflicting record names, and record names
  // in sizes, types and line patterns.
  const std::pair<std::string, const char*> cases[] = {
      {nodes + "let s = sum(v in x: v)", "compiled"},
      {nodes + "check node.x > 0", "compiled"},
      {nodes + "let s = size(nodes) + count(nodes)", "compiled"},
      {nodes + "let s = nodes[0].x + nodes[1].x", "compiled"},
      {nodes + "let s = count(r in nodes: r.x > 0)", "compiled"},
      {nodes + "let s = defined(nodes)", "compiled"},
      {"repeat 2 as nodes { each node x: int let a = node.x let b = x }", "compiled"},
      {nodes + "let y = node.x", "t:2: 'node' is each record of a repeat, so only checks can use it outside that repeat"},
      {"repeat 2 as nodes { each node x: int let a = nodes[0].x }", "t:1: 'nodes' cannot be used inside its own repeat"},
      {nodes + "let y = nodes.x",
       "t:2: 'nodes' is a list of records, so '.x' needs one of them: use 'nodes[i].x', or 'node.x' for each record"},
      {"repeat 2 as nodes { x: int }\nlet y = nodes.x",
       "t:2: 'nodes' is a list of records, so '.x' needs one of them: use 'nodes[i].x', or name each record with "
       "'each' in the repeat and use its field"},
      {nodes + "let y = nodes",
       "t:2: 'nodes' is a list of records, not a value; use size(nodes), an index, or a field of a record, as in "
       "'nodes[0].x'"},
      {nodes + "let y = nodes[0]", "t:2: a record of 'nodes' is not a value; use one of its fields, as in 'node.x'"},
      {"repeat 2 as nodes { }\nlet y = nodes[0]",
       "t:2: a record of 'nodes' is not a value; use one of its fields, as in 'nodes[0]'"},
      {nodes + "let y = nodes[0][1]",
       "t:2: a record of 'nodes' cannot be indexed; use one of its fields, as in 'node.x'"},
      {nodes + "let y = nodes[0].y", "t:2: the records of 'nodes' have no field 'y' (they have x)"},
      {"repeat 2 as nodes { }\nlet y = nodes[0].y", "t:2: the records of 'nodes' have no field 'y' (they have none)"},
      {nodes + "let y = x.z",
       "t:2: only records have fields such as '.z'; to name each record of a repeat, write 'repeat n as nodes { "
       "each node ... }' and use 'node.z' or 'nodes[0].z'"},
      {nodes + "let y = count(v in nodes: v)",
       "t:2: a record of 'nodes' is not a value; use one of its fields, as in 'node.x'"},
      {nodes + "let y = count(v in nodes[0]: 1)", "t:2: a record of 'nodes' is not a list; use one of its fields"},
      {nodes + "let y = count(nodes in x: 1)", "t:2: 'nodes' is bound by a comprehension but names records"},
      {"x: int\nrepeat 2 as rs { each r x: int }\nlet y = rs[0].x",
       "t:3: 'x' is defined inside and outside the repeat of 'rs', so it cannot be a field of its records"},
      {"repeat 2 as outer { each o repeat 2 { x: int let w = o.x } }",
       "t:1: the field 'x' cannot be used inside the repeat that reads it"},
      {"repeat 2 as outer { each o x: int repeat 2 { let w = o.x } }", "compiled"},
      // Lists of records inside records.
      {nested + "let z = size(outer[0].inner) + outer[1].inner[0].y", "compiled"},
      {nested + "let z = inner", "t:2: 'inner' is a list in each record of the repeat around it; use 'o.inner'"},
      {"repeat 2 as outer { repeat 2 as inner { y: int } }\nlet z = inner",
       "t:2: 'inner' is a list in each record of the repeat around it; name each of these records with 'each' and "
       "use its field 'inner'"},
      {"repeat 2 as outer { each o repeat 2 { repeat 2 as inner { y: int } } }\nlet z = outer[0].inner",
       "t:2: 'inner' is inside a repeat without a list name in the records of 'outer'; name that list with 'as' to "
       "reach it"},
      {nested + "let z = outer[0].q", "t:2: the records of 'outer' have no field 'q' (they have v, y, inner)"},
      {"repeat 2 as outer { each o repeat 2 as inner { y: int let z = o.inner } }",
       "t:1: 'inner' cannot be used inside its own repeat"},
      // Record names.
      {"x: int\nrepeat 2 as x { }", "t:2: 'x' names records, so it cannot also be defined"},
      {"repeat 2 { each x }\nx: int", "t:1: 'x' names records, so it cannot also be defined"},
      {"repeat 1 as a { }\nrepeat 1 as a { }", "t:2: 'a' already names records"},
      {"repeat 1 as a { }\nrepeat 1 { each a }", "t:2: 'a' already names records"},
      {"repeat 1 as a { each a }", "t:1: 'a' cannot name both the list and each record"},
      // Sizes, types and defaults are resolved too.
      {nodes + "y[nodes]: int", "t:2: 'nodes' is a list of records, not a value; use size(nodes), an index, or a "
                                "field of a record, as in 'nodes[0].x'"},
      {nodes + "y: 0..node", "t:2: 'node' is each record of a repeat, so only checks can use it outside that repeat"},
      {nodes + "line \"{y:0..nodes[0]}\"",
       "t:2: a record of 'nodes' is not a value; use one of its fields, as in 'node.x'"},
  };
  // SCOPED_TRACE puts the spec text into any failure, since the expected string alone may not tell
  // which case failed.
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SpecTest::error_of(text), expected);
  }
}

// A check may name fields of one repeat and then ranges over that repeat's records. Names from two
// repeats, or one name defined in several places, are refused, except inside size(), which takes
// the name as it stands.
TEST(SpecBinding, ChecksRangeOverRecords) {
  const std::pair<std::string, const char*> cases[] = {
      {nodes + "check x > 0", "compiled"},
      {nodes + "check node.x > 0 && x < 9", "compiled"},
      {"repeat 2 { a: int repeat 2 { each e b: int } }\ncheck e.b > a", "compiled"},
      {"repeat 2 { a: int }\nrepeat 2 { b: int }\ncheck a < b",
       "t:3: a check can only range over the records of one repeat, but 'a' and 'b' are defined in different repeats"},
      {"repeat 2 { a: int }\nrepeat 2 { a: int }\ncheck a > 0",
       "t:3: 'a' is defined in several repeats, or inside and outside a repeat, so a check here cannot range over its "
       "records"},
      {"a: int\nrepeat 2 { a: int }\ncheck a > 0",
       "t:3: 'a' is defined in several repeats, or inside and outside a repeat, so a check here cannot range over its "
       "records"},
      {"a: int\nrepeat 2 { a: int }\ncheck size(a) > 0", "compiled"},  // size takes the name plainly
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SpecTest::error_of(text), expected);
  }

  // Slots: one per ranged name, reused on a second use; bound records recorded.
  auto spec = compile_spec(nodes + "check node.x > 0 && x < node.x && count(v in x: v > 0) > 0", "t");
  // The check is the last statement; the repeat declared by `nodes` is the first.
  const Statement& check = *spec->statements.back();
  const Statement* repeat = spec->statements[0].get();
  // Two slots are expected: `node` and `x`. The second `node.x` reuses slot 0, and `count(v in x:
  // ...)` adds none because it takes `x` whole.
  ASSERT_EQ(check.slots.size(), 2u);
  // The each record is looked up and counted under "#0" but shown as "node" in messages; its path
  // lists the single enclosing repeat.
  EXPECT_EQ(check.slots[0].lookupName, "#0");
  EXPECT_EQ(check.slots[0].displayName, "node");
  EXPECT_EQ(check.slots[0].countName, "#0");
  EXPECT_EQ(check.slots[0].path, (std::vector<const Statement*>{repeat}));
  EXPECT_EQ(check.slots[1].lookupName, "x");
  // `&&` groups from the left, so children[0] is `(node.x > 0) && (x < node.x)`; two more
  // children[0] steps reach the Field node `node.x`.
  const Expr& cond = *check.main;  // ((node.x > 0) && (x < node.x)) && (count(...) > 0)
  const Expr& nodeX = *cond.children[0]->children[0]->children[0];
  EXPECT_EQ(nodeX.kind, ExprKind::Field);
  // The record reference inside `node.x` uses slot 0 and points at the repeat. allRecords is 0
  // here because one record is meant; the list name `nodes` below gets 1.
  EXPECT_EQ(nodeX.children[0]->slot, 0);
  EXPECT_EQ(nodeX.children[0]->records, repeat);
  EXPECT_EQ(nodeX.children[0]->allRecords, 0);
  // children[0]->children[1] is `x < node.x`, and its left side `x` uses the second slot.
  EXPECT_EQ(cond.children[0]->children[1]->children[0]->slot, 1);
  // cond.children[1] is `count(...) > 0`; its left child is the comprehension, whose collection
  // `x` takes no slot.
  const Expr& comprehension = *cond.children[1]->children[0];
  EXPECT_EQ(comprehension.children[0]->slot, -1);  // the collection is taken whole
  EXPECT_EQ(comprehension.collectionRecords, repeat);

  // Outside checks, a records list and a comprehension over it are bound.
  auto list = compile_spec(nodes + "let s = count(r in nodes: r.x > 0)", "t");
  // Outside a check no slots are made, but the binding is still recorded: the collection `nodes`
  // marks all records, and the `r` in `r.x` (main, then the condition, then the field, then its
  // record) points at the same repeat.
  const Expr& over = *list->statements.back()->main;
  EXPECT_EQ(over.children[0]->records, list->statements[0].get());
  EXPECT_EQ(over.children[0]->allRecords, 1);
  EXPECT_EQ(over.collectionRecords, list->statements[0].get());
  EXPECT_EQ(over.children[1]->children[0]->children[0]->records, list->statements[0].get());
}

// Comprehension variables, type names and the reserved `tarvane.` prefix clash with definitions.
// `_` may be defined more than once, and a name given by two lets may still be defined afterwards.
TEST(SpecBinding, DefinitionsAndNameConflicts) {
  // The comprehension's line is the one reported, even when the conflicting definition comes later
  // in the text.
  const std::pair<std::string, const char*> cases[] = {
      {"let v = count(x in y: 1)\nx: int", "t:1: 'x' is bound by a comprehension but is also a name in the spec"},
      {"line \"{k:int}\"\nlet v = sum(k in y: k)", "t:2: 'k' is bound by a comprehension but is also a name in the spec"},
      {"type t = int\nt: int", "t:1: 't' names a type, so it cannot also name a value"},
      {"repeat 1 { type t = int }\nparam t", "t:1: 't' names a type, so it cannot also name a value"},
      {"_: int\n_: word\nline \"{_} {}\"", "compiled"},
      {"list tarvane.x: int until eol",
       "t:1: 'tarvane.x' cannot be defined: names starting with 'tarvane.' are Tarvane constants"},
      {"tarvane.x: int", "t:1: 'tarvane.x' cannot be defined: names starting with 'tarvane.' are Tarvane constants"},
      {"repeat 1 as tarvane.r { }",
       "t:1: 'tarvane.r' cannot be defined: names starting with 'tarvane.' are Tarvane constants"},
      {"repeat until \"E\" store tarvane.s { }",
       "t:1: 'tarvane.s' cannot be defined: names starting with 'tarvane.' are Tarvane constants"},
      {"let x = 1\nlet x = 2\nx: word", "compiled"},
  };
  // Each case is compared the same way as in the tests above.
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SpecTest::error_of(text), expected);
  }
}

// collect_entries lists each defined name in statement order with its value type and depth,
// including the hidden `#n` names for the records of unnamed repeats.
TEST(SpecBinding, EntriesFollowTheStatements) {
  auto spec = compile_spec(
      "param n\nf: float\nm[2][3]: word\nlist l: num until eol\nline \"{c:rest}\"\n"
      "repeat until \"E\" store s { r: int repeat 2 { q[2]: float } }\n"
      "sections until \"Z\" store t { \"{h:int}\" { b: word } }\nif 1 { let a = 1 } else { let a = 2 e: float }\n"
      "let n = 4\ninstances { i: int }",
      "t");
  // Entries are formatted as name:type/depth, with the type shown as its integer value; in this
  // spec float fields show 1 and word fields show 2.
  auto text = [](const std::vector<SpecEntry>& entries) {
    std::string got;
    for (const SpecEntry& e : entries)
      got += e.name + ":" + std::to_string(static_cast<int>(e.valueType)) + "/" + std::to_string(e.depth) + " ";
    return got;
  };
  // Depth counts repeats and indices. `m[2][3]` is 2 and `l` is 1; `r` is 1 inside the outer
  // repeat, whose records are `#0`. `q[2]` is 3: two repeats plus its own index. The sections case
  // adds no depth. `a` appears once although both if branches define it, `e` comes from the else
  // branch, and `let n = 4` adds no second `n`.
  EXPECT_EQ(text(collect_entries(spec->statements)),
            "n:0/0 f:1/0 m:2/2 l:0/1 c:2/0 s:2/0 #0:0/1 r:0/1 #1:0/2 q:1/3 t:2/0 h:0/0 b:2/0 a:0/0 e:1/0 i:0/0 ");
  // Each repeat carries the entries of its own body, computed when the spec
  // compiled: the outer one its field and the inner repeat, the inner one q.
  const Statement& outer = *spec->statements[5];
  // The spec's statements before the repeat are param, f, m, l and line, so the repeat is at index
  // 5.
  ASSERT_EQ(outer.kind, StatementKind::Repeat);
  // bodyEntries measure depth from inside the repeat, so each depth is one less than in the full
  // list: r 0, #1 1, q 2.
  EXPECT_EQ(text(outer.bodyEntries), "r:0/0 #1:0/1 q:1/2 ");
  // The inner repeat is body[1], after the field `r`; its only entry is `q`, at depth 1 from its
  // own index.
  EXPECT_EQ(text(outer.body[1]->bodyEntries), "q:1/1 ");
}

}  // namespace
