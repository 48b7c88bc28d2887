#include "documents/templates/ql7_Interpreter.h"

#include <gtest/gtest.h>

namespace quendrel::test {
namespace {

using namespace documents;
using K = TPunktIfKommando;

TEST(Interpreter, BedingungErfuellt) {
  const std::pair<const char*, bool> cases[] = {
      {"(10 > 9)", true},           // numeric
      {"(10>9X)", false},           // textual: "1" sorts before "9"
      {"(10 > 9X)", true},          // textual with blanks: "1" sorts after " "
      {"(1.000,50 = 1000,50)", true},
      {"(J=true)", true},           // yes-words on both sides
      {"(ja=WAHR)", true},
      {"( Meier = MEIER )", true},  // blanks and case do not matter for "="
      {"(Meier <> Schulze)", true},
      {"(Meier <> meier)", false},
      {"(b > a)", true},
      {"(b >a)", true},
      {"(a< b)", false},            // the blank after the operator belongs to the right side: "a" > " b"
      {"(5 =< 6)", false},          // end before start: does not parse
      {"(5 <= 6)", true},
      {"(6 >= 6,0)", true},
      {"(-1 < 0)", true},
      {"(5 < 6) und mehr", true},   // text after ")" is ignored
      {"(A)B = A)B)", false},       // the first ")" closes: inner part "A" has no operator
      {"5 = 5", false},             // no brackets
      {"(5 5)", false},             // no operator
      {"", false},
      {"(=)", true},                // two empty sides are equal
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(BedingungErfuellt(text), expected) << text;
}

TEST(Interpreter, BedingungLesenFillsTheRecord) {
  TBedingung b;
  ASSERT_TRUE(BedingungLesen(".IF( 1.234,5 <> 7);", b));
  EXPECT_TRUE(b.bZahl);
  EXPECT_DOUBLE_EQ(b.r1, 1234.5);
  EXPECT_DOUBLE_EQ(b.r2, 7);
  EXPECT_EQ(b.s1, " 1.234,5 ");
  EXPECT_EQ(b.s2, " 7");
  EXPECT_EQ(b.voperator, TVOperator::voUG);
  ASSERT_TRUE(BedingungLesen("(ABC>=1)", b));
  EXPECT_FALSE(b.bZahl);
  EXPECT_DOUBLE_EQ(b.r1, 0);
  EXPECT_EQ(b.voperator, TVOperator::voGRGL);
  EXPECT_FALSE(BedingungLesen("(1 >< 2)", b));  // end (">") lies before start ("<")
}

TEST(Interpreter, NestedConditions) {
  struct Step {
    const char* line;
    K result;
    std::size_t depth;
  };
  const Step steps[] = {
      {".IF(1=2);", K::punktNichtDrucken, 1},
      {".IF(1=1);", K::punktNichtDrucken, 2},  // true, but the parent is skipped
      {".ENDIF;", K::punktNichtDrucken, 1},    // the parent's state returns
      {".ENDIF;", K::punktDrucken, 0},
      {".ENDIF;", K::punktDrucken, 0},         // on an empty stack
      {".IF(A=A);", K::punktDrucken, 1},
      {".IF(A<>A);", K::punktNichtDrucken, 2},
      {".ENDIF;", K::punktDrucken, 1},
      {".FONT=ARIAL;", K::punktNOP, 1},
      {"", K::punktNOP, 1},
      {".ENDIF;", K::punktDrucken, 0},
  };
  TPunktIfStack stack;
  for (const auto& s : steps) {
    EXPECT_EQ(IfZeileAuswerten(s.line, stack, false), s.result) << s.line;
    EXPECT_EQ(stack.size(), s.depth) << s.line;
  }
}

// A malformed inner ".IF(" opens a level with its parent's state, so its ".ENDIF" does not end the
// enclosing false block.
TEST(Interpreter, MalformedInnerIfKeepsTheEnclosingBlockSkipped) {
  TPunktIfStack stack;
  EXPECT_EQ(IfZeileAuswerten(".IF(1=2);", stack, false), K::punktNichtDrucken);
  EXPECT_EQ(IfZeileAuswerten(".IF(KAPUTT);", stack, false), K::punktNichtDrucken);
  EXPECT_EQ(stack.back().s, ".IF(KAPUTT);");
  EXPECT_EQ(IfZeileAuswerten(".ENDIF;", stack, false), K::punktNichtDrucken);
  EXPECT_EQ(IfZeileAuswerten(".ENDIF;", stack, false), K::punktDrucken);
  EXPECT_TRUE(stack.empty());
  EXPECT_EQ(IfZeileAuswerten(".IF(5 =< 6);", stack, false), K::punktDrucken);  // top level: prints
  EXPECT_EQ(stack.size(), 1u);
}

TEST(Interpreter, ExitIf) {
  struct Case {
    const char* line;
    bool testmodus;
    K result;
  };
  const Case cases[] = {
      {".EXIT_IF(1=1);", false, K::punktExit},
      {".EXIT_IF(1=2);", false, K::punktNOP},
      {".EXIT_IF(KAPUTT);", false, K::punktNOP},
      {".EXIT_IF(1=1);", true, K::punktNichtDrucken},
  };
  for (const auto& c : cases) {
    TPunktIfStack stack;
    stack.push_back({K::punktNichtDrucken, ".IF(1=2);"});  // also evaluated inside a skipped part
    EXPECT_EQ(IfZeileAuswerten(c.line, stack, c.testmodus), c.result) << c.line << c.testmodus;
    EXPECT_EQ(stack.size(), 1u);
  }
}

} // namespace
} // namespace quendrel::test
