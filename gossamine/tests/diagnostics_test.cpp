/*
 * Checks how errors and warnings are printed, counted and cut off, and how the message texts are
 * worded. The fixture gives each test a fresh ScriptCompiler whose print hook leads to a shared
 * capture buffer, so ReportError and ReportWarning run without compiling a script. The tests then
 * compare the captured line, the counters and the code thrown past the limit. The text tests need
 * no compiler and ask ErrorText, WarningText and FatalText directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compiler.h"
#include "diagnostics.h"
#include "message_sink.h"

namespace {

std::string& gPrinted = CapturedMessages();

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The buffer outlives the test, unlike c, so lines left by an earlier test would show up in
    // the next comparison.
    gPrinted.clear();
    c.print = CaptureMessage;
  }
  ScriptCompiler c;
};

TEST_F(DiagnosticsTest, ErrorLineNamesTheCodeTheLineAndTheText) {
  // The printed line is the counter plus one: 6 prints as line(7), and the warning test below,
  // which leaves the counter alone, prints line(1).
  c.lineCounter = 6;
  EXPECT_EQ(ReportError(&c, 14), 1);
  EXPECT_EQ(gPrinted, "Error! E0014: line(7) Unknown identifier\n");
  EXPECT_EQ(c.errorCount, 1);
  EXPECT_EQ(c.warningCount, 0);
}

TEST_F(DiagnosticsTest, WarningLineNamesTheCodeTheLineAndTheText) {
  EXPECT_EQ(ReportWarning(&c, 2), 1);
  EXPECT_EQ(gPrinted, "Warning! W0002: line(1) Meaningless use of an expression\n");
  EXPECT_EQ(c.warningCount, 1);
  EXPECT_EQ(c.errorCount, 0);
}

TEST_F(DiagnosticsTest, EleventhErrorIsPrintedAndThrowsFatal59) {
  // Each report answers the running count, and the first kMessageLimit of them return normally.
  for (int i = 1; i <= kMessageLimit; ++i) EXPECT_EQ(ReportError(&c, 9), i);
  gPrinted.clear();
  try {
    ReportError(&c, 8);
    FAIL() << "no fatal code";
  } catch (int code) {
    EXPECT_EQ(code, 59);
  }
  EXPECT_EQ(gPrinted, "Error! E0008: line(1) Expected symbol ';'\n");
  // The error over the limit is printed before the throw but not counted, so the counter stays at
  // kMessageLimit.
  EXPECT_EQ(c.errorCount, kMessageLimit);
}

TEST_F(DiagnosticsTest, EleventhWarningThrowsFatal53) {
  for (int i = 1; i <= kMessageLimit; ++i) ReportWarning(&c, 3);
  EXPECT_THROW(ReportWarning(&c, 3), int);
  try {
    // The throw leaves the compiler at its limit, so one more warning throws again and its code
    // can be read here.
    ReportWarning(&c, 3);
  } catch (int code) {
    EXPECT_EQ(code, 53);
  }
}

struct TextCase {
  int code;
  const char* text;
};

class ErrorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorTextTest, IsPrintedExactly) { EXPECT_STREQ(ErrorText(GetParam().code), GetParam().text); }

// The texts whose spelling or spacing is easy to get wrong, and the ends of
// the table.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorTextTest,
    ::testing::Values(TextCase{1, "Expecting data or function declaration"},
                      TextCase{4, "Expected  symbol ':'"}, TextCase{5, "Expected  symbol ')'"},
                      TextCase{10, "Expected symbol '"}, TextCase{11, "Expected symbol \""},
                      TextCase{22, "Invalid octimal     constant"},
                      TextCase{27, "Data for aggregate type must be enclosed in curly braces"},
                      TextCase{34, "Left operand must be an 'lvalue'"}, TextCase{38, "Expected {"},
                      TextCase{39, "Can't convert types"},
                      TextCase{52, "Type of parameter  does not agree with previous definition"},
                      TextCase{53, "Too many warnings"}, TextCase{57, "Dublicate CASE in switch statement"},
                      TextCase{58, "Dublicate DEFAULT in switch statement"}, TextCase{59, "Too many errors"},
                      TextCase{60, "Cannot open include file: No such file or directory"},
                      TextCase{63, "#library expected a filename"}, TextCase{0, ""}, TextCase{-1, ""},
                      TextCase{64, ""}));

TEST(DiagnosticsTexts, EveryErrorAndWarningHasAText) {
  for (int code = 1; code <= kErrorCodeCount; ++code) EXPECT_STRNE(ErrorText(code), "") << code;
  // Eight letters, a space, six letters, a space and the quote make 17, so nothing follows the
  // quote.
  EXPECT_EQ(std::string(ErrorText(11)).size(), 17u);
  EXPECT_STREQ(WarningText(1), "Function must return value");
  EXPECT_STREQ(WarningText(2), "Meaningless use of an expression");
  EXPECT_STREQ(WarningText(3), "unexpected tokens following preprocessor directive - expected new line");
  EXPECT_STREQ(WarningText(0), "");
  EXPECT_STREQ(WarningText(4), "");
}

TEST(DiagnosticsTexts, FatalCodesWithoutATableEntryStillHaveAText) {
  EXPECT_STREQ(FatalText(59), "Too many errors");
  EXPECT_STREQ(FatalText(11), "Expected symbol \"");
  EXPECT_STRNE(FatalText(kFatalOutOfMemory), "");
  EXPECT_STRNE(FatalText(kFatalNoScopeMemory), "");
  EXPECT_STRNE(FatalText(kFatalLibraryUnloaded), "");
}

}  // namespace
