// Tokens, number and character values, string literals and line counting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "compile_fixture.h"
#include "compiler.h"

namespace {

// A compiler holding just a source text and a program arena, as the
// lexer sees them during a compile.
class LexerHarness {
 public:
  // The zero bytes after the text give the lexer something to read when it looks ahead at the end,
  // and sourceLength leaves them out. The compiler keeps pointers into text_ and to arena_, so
  // text_ must not change afterwards. The captured messages are shared by all harnesses, so
  // creating a second one discards what the first printed.
  explicit LexerHarness(const std::string& text, int arenaCapacity = kArenaCapacity) {
    text_.assign(text.begin(), text.end());
    text_.insert(text_.end(), kSourcePadding, '\0');
    c.source = text_.data();
    c.cursor = c.source;
    c.sourceLength = static_cast<int>(text.size());
    c.print = CaptureMessage;
    arena_.Create(arenaCapacity);
    c.arena = &arena_;
    CapturedMessages().clear();
  }

  // "kind:text" of every token up to the end of the text.
  std::string Tokens(int (*next)(ScriptCompiler*) = NextToken) {
    std::string result;
    // The limit of 100 tokens ends the loop even if the lexer should fail to reach the end of the
    // text.
    for (int i = 0; i < 100 && next(&c) != kTokenEnd; ++i) {
      if (!result.empty()) result += ' ';
      result += std::to_string(c.tokenKind);
      // Line ends are shown by their kind alone, so carriage returns and line feeds stay out of
      // the expected strings.
      if (c.tokenKind != kTokenLineEnd) result += std::string(":") + c.tokenText;
    }
    return result;
  }

  ScriptCompiler c;
  DataArena arena_;

 private:
  // Owns the bytes that source and cursor point into, so it has to live as long as the lexer is
  // used.
  std::vector<char> text_;
};

struct TokenCase {
  const char* source;
  const char* tokens;
};

class TokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTest, SplitsIntoTheseTokens) {
  LexerHarness h(GetParam().source);
  EXPECT_EQ(h.Tokens(), GetParam().tokens);
}

// The longest operator wins, but there is no "<<=", so "<<=" splits into "<<" and "=". An "&"
// directly before "=" gets kind 0 instead of 48. A number takes following letters with it, as in
// "12ab", and NumberValue rejects them later. An opening quote is a token by itself, because the
// literal is read separately. A carriage return takes the next character along, so the b in "a\rb"
// is lost.
INSTANTIATE_TEST_SUITE_P(
    Lexer, TokenTest,
    ::testing::Values(
        TokenCase{"a+b", "2:a 11:+ 2:b"},
        TokenCase{"x+=1;", "2:x 33:+= 1:1 43:;"},
        TokenCase{"a++ --b", "2:a 31:++ 32:-- 2:b"},
        TokenCase{"a&&b||!c", "2:a 26:&& 2:b 27:|| 28:! 2:c"},
        TokenCase{"a!=b==c", "2:a 29:!= 2:b 30:== 2:c"},
        TokenCase{"<<=>>>=<>", "49:<< 13:= 50:>> 40:>= 37:< 38:>"},
        TokenCase{"a&=b", "2:a 0:& 13:= 2:b"},
        TokenCase{"a|=b", "2:a 0:| 13:= 2:b"},
        TokenCase{"a&b|c", "2:a 48:& 2:b 47:| 2:c"},
        TokenCase{"*= /= -= *", "35:*= 36:/= 34:-= 15:*"},
        TokenCase{",:?()[]{}", "17:, 18:: 19:? 20:( 21:) 22:[ 23:] 24:{ 25:}"},
        TokenCase{"a%b#c", "2:a 45:% 2:b 45:# 2:c"},
        TokenCase{"a.b", "2:a.b"},
        TokenCase{"a$b 12ab", "2:a$b 1:12ab"},
        TokenCase{"1.5e+3x", "1:1.5e+3x"},
        TokenCase{"1e-2-3", "1:1e-2 12:- 1:3"},
        TokenCase{".5 .a", "1:.5 45:. 2:a"},
        TokenCase{"'a' '\\'' 'x", "4:'a' 4:'\\'' 4:'x"},
        TokenCase{"\"s\" x", "44:\" 2:s\" 2:x"},
        TokenCase{"int unsigned main Main", "5:int 5:unsigned 5:main 2:Main"},
        TokenCase{"a // note\r\nb", "2:a 9 2:b"},
        TokenCase{"a /* x\r\n y */ b", "2:a 2:b"},
        TokenCase{"a\r\nb\nc", "2:a 9 2:b 9 2:c"},
        TokenCase{"a\rb", "2:a 9"},
        TokenCase{"\x80\xAF\xE0\xEF x", "2:\x80\xAF\xE0\xEF 2:x"},
        TokenCase{"\xB0 \xF0", "45:\xB0 45:\xF0"},
        TokenCase{"~^", "45:~ 45:^"}));

// In directives "#" has kind 52 instead of 45, "include" and "library" share kind 53, and digits
// come out one by one as unknown characters.
TEST(LexerTest, DirectiveTokens) {
  LexerHarness h("#include <lib.dll> \"x\" 12 library inc\r\n");
  EXPECT_EQ(h.Tokens(NextDirectiveToken),
            "52:# 53:include 37:< 2:lib.dll 38:> 44:\" 2:x\" 45:1 45:2 53:library 2:inc 9");
}

// The stored text is cut to 31 characters, but tokenLength counts all 40. UngetToken needs the
// full length, or it would leave the cursor in the middle of the name.
TEST(LexerTest, LongIdentifierKeepsThirtyOneCharactersAndStepsBackOverAll) {
  std::string name(40, 'n');
  LexerHarness h(name + " x");
  ASSERT_EQ(NextToken(&h.c), kTokenIdentifier);
  EXPECT_EQ(std::string(h.c.tokenText), std::string(31, 'n'));
  EXPECT_EQ(h.c.tokenLength, 40);
  UngetToken(&h.c);
  EXPECT_EQ(h.c.cursor, h.c.source);
}

// The semicolon as next token shows that all 80 digits were consumed although 31 were kept. The
// mark tells a cut number from one that really has 31 digits.
TEST(LexerTest, LongNumberIsCutAndMarked) {
  std::string digits(80, '1');
  LexerHarness h(digits + ";");
  ASSERT_EQ(NextToken(&h.c), kTokenNumber);
  EXPECT_EQ(std::strlen(h.c.tokenText), 31u);
  EXPECT_TRUE(h.c.tokenTruncated);
  EXPECT_EQ(NextToken(&h.c), kTokenSemicolon);
}

TEST(LexerTest, LineCounting) {
  LexerHarness crlf("a\r\nb\r\n/* 1\r\n2\r\n */ c\r\n// x\r\nd");
  crlf.Tokens();
  EXPECT_EQ(crlf.c.lineCounter, 6);
  LexerHarness lf("a\nb\n/* 1\n2\n */ c\n// x\nd");
  lf.Tokens();
  EXPECT_EQ(lf.c.lineCounter, 6);
}

TEST(LexerTest, SignificantTokenSkipsLineEndsAndReportsUnknownCharacters) {
  LexerHarness h("\r\n\r\n%");
  EXPECT_EQ(NextSignificantToken(&h.c), kTokenUnknown);
  EXPECT_EQ(h.c.errorCount, 1);
  EXPECT_NE(CapturedMessages().find("Error! E0009: line(3) Unknown symbol in text"), std::string::npos);
}

// The broken constant takes the carriage return into its text and stops there. The line feed left
// behind is not a line end by itself here, so it comes out as an unknown character.
TEST(LexerTest, LineFeedAfterCarriageReturnOfBrokenCharacterIsUnknown) {
  LexerHarness h("'a\r\nb");
  EXPECT_EQ(NextToken(&h.c), kTokenCharConstant);
  EXPECT_STREQ(h.c.tokenText, "'a\r");
  EXPECT_NE(CapturedMessages().find("E0010"), std::string::npos);
  EXPECT_EQ(NextToken(&h.c), kTokenUnknown);
}

TEST(LexerTest, BrokenCharacterStopsAtLineFeedLineEnd) {
  LexerHarness h("'a\nb");
  EXPECT_EQ(NextToken(&h.c), kTokenCharConstant);
  EXPECT_STREQ(h.c.tokenText, "'a\n");
  EXPECT_EQ(NextToken(&h.c), kTokenIdentifier);
  EXPECT_STREQ(h.c.tokenText, "b");
}

TEST(LexerTest, OpenBlockCommentReportsAndEnds) {
  LexerHarness h("a /* never closed");
  EXPECT_EQ(NextToken(&h.c), kTokenIdentifier);
  EXPECT_EQ(NextToken(&h.c), kTokenEnd);
  EXPECT_NE(CapturedMessages().find("Error! E0012: line(1) Expected comments closing"),
            std::string::npos);
}

// A carriage return normally takes the next character along, but here only padding follows. The
// cursor must stop at the end of the text, and asking again must keep giving the end token.
TEST(LexerTest, CarriageReturnAtTheVeryEndStaysInsideTheText) {
  LexerHarness h("a\r");
  EXPECT_EQ(NextToken(&h.c), kTokenIdentifier);
  EXPECT_EQ(NextToken(&h.c), kTokenLineEnd);
  EXPECT_EQ(NextToken(&h.c), kTokenEnd);
  EXPECT_EQ(NextToken(&h.c), kTokenEnd);
  EXPECT_LE(h.c.cursor, h.c.source + h.c.sourceLength);
}

// The lookups return positions that do not start again at 0 for each group: "extern" is 11,
// "volatile" 13 and "include" 32. A word outside the group asked for gives -1, even if it is a
// keyword otherwise, and case matters.
TEST(LexerTest, KeywordTables) {
  EXPECT_EQ(KeywordIndex("void"), 0);
  EXPECT_EQ(KeywordIndex("main"), 26);
  EXPECT_EQ(KeywordIndex("Int"), -1);
  EXPECT_TRUE(IsTypeKeyword("signed"));
  EXPECT_FALSE(IsTypeKeyword("auto"));
  EXPECT_EQ(StorageClassIndex("extern"), 11);
  EXPECT_EQ(StorageClassIndex("const"), -1);
  EXPECT_EQ(QualifierIndex("volatile"), 13);
  EXPECT_EQ(DirectiveIndex("include"), 32);
  EXPECT_EQ(DirectiveIndex("library"), 33);
  EXPECT_EQ(DirectiveIndex("define"), -1);
}

struct NumberCase {
  const char* text;
  double value;
  bool error;
};

class NumberValueTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberValueTest, ConvertsOrFlags) {
  int error = 0;
  double value = NumberValue(GetParam().text, &error);
  EXPECT_EQ(error != 0, GetParam().error);
  // The value is compared only for valid numbers, as the result after an error is left open.
  if (!GetParam().error) {
    EXPECT_DOUBLE_EQ(value, GetParam().value);
  }
}

// Integers wrap at 2^32, so 4294967297 becomes 1 without an error, and 1e400 becomes infinity.
// "017" is octal, 8 + 7 = 15, while "09" is read as decimal 9 and "0178" is an error. The suffix L
// is accepted on integers but not on "1.5".
INSTANTIATE_TEST_SUITE_P(
    Lexer, NumberValueTest,
    ::testing::Values(NumberCase{"0x1E", 30, false}, NumberCase{"0XfF", 255, false},
                      NumberCase{"017", 15, false}, NumberCase{"09", 9, false},
                      NumberCase{"0", 0, false}, NumberCase{"1.05", 1.05, false},
                      NumberCase{"2e3", 2000, false}, NumberCase{"1.5f", 1.5, false},
                      NumberCase{"1.5F", 1.5, false}, NumberCase{".25", 0.25, false},
                      NumberCase{"5.", 5, false}, NumberCase{"2E-1", 0.2, false},
                      NumberCase{"12UL", 12, false}, NumberCase{"12lu", 12, false},
                      NumberCase{"4294967296", 0, false}, NumberCase{"4294967297", 1, false},
                      NumberCase{"0x100000001", 1, false}, NumberCase{"1e400", INFINITY, false},
                      NumberCase{"1e", 0, true}, NumberCase{"1.5L", 0, true},
                      NumberCase{"12ab", 0, true}, NumberCase{"0178", 0, true},
                      NumberCase{"1e+", 0, true}, NumberCase{"1.2.3", 0, true},
                      NumberCase{"", 0, true}));

// Here the exact error code counts: 1 for a missing quote at either end, 2 for quotes around
// something that is not one valid character.
struct CharCase {
  const char* text;
  int value;
  int error;
};

class CharValueTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(CharValueTest, ConvertsOrFlags) {
  int error = 0;
  int value = CharValue(GetParam().text, &error);
  EXPECT_EQ(error, GetParam().error);
  if (!GetParam().error) {
    EXPECT_EQ(value, GetParam().value);
  }
}

// Values are unsigned bytes, so '\xE9' is 233 and not negative. Octal 777 is 511 and does not fit
// a byte, which gives error 2.
INSTANTIATE_TEST_SUITE_P(
    Lexer, CharValueTest,
    ::testing::Values(CharCase{"'A'", 65, 0}, CharCase{"'\\n'", 10, 0}, CharCase{"'\\x41'", 65, 0},
                      CharCase{"'\\101'", 65, 0}, CharCase{"'\xE9'", 233, 0},
                      CharCase{"'\\''", 39, 0}, CharCase{"'\\\\'", 92, 0}, CharCase{"'\\0'", 0, 0},
                      CharCase{"'\\t'", 9, 0}, CharCase{"'\\v'", 11, 0}, CharCase{"'\\?'", 63, 0},
                      CharCase{"'\\xff'", 255, 0}, CharCase{"'\\777'", 0, 2},
                      CharCase{"'\\xfff'", 0, 2}, CharCase{"'ab'", 0, 2}, CharCase{"''", 0, 2},
                      CharCase{"'\\1234'", 0, 2}, CharCase{"'\\9'", 0, 2}, CharCase{"'a", 0, 1},
                      CharCase{"a'", 0, 1}));

// The opening quote must already have been taken by NextToken. The result 4 leaves out the
// terminating zero, which is written all the same, so five bytes are compared. The text lies at
// the arena's top without being claimed: used stays 0.
TEST(StringLiteralTest, AdjacentLiteralsJoin) {
  LexerHarness h("\"ab\" \r\n /* c */ \"cd\";");
  ASSERT_EQ(NextToken(&h.c), kTokenQuote);
  EXPECT_EQ(ReadStringLiteral(&h.c, 0), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h.arena_.top), 5), std::string("abcd\0", 5));
  EXPECT_EQ(NextToken(&h.c), kTokenSemicolon);
  EXPECT_EQ(h.arena_.used, 0);
}

// The start offset shifts where the bytes go, and the result is the end offset, not the length.
// The seven escapes give one byte each: "\q" is a plain q, and "\x1234" keeps its low byte 0x34.
TEST(StringLiteralTest, StartOffsetAndEscapes) {
  LexerHarness h("\"\\n\\t\\x41\\101\\q\\\"\\x1234\"");
  ASSERT_EQ(NextToken(&h.c), kTokenQuote);
  EXPECT_EQ(ReadStringLiteral(&h.c, 3), 3 + 7);
  const unsigned char expected[] = {10, 9, 65, 65, 'q', '"', 0x34, 0};
  EXPECT_EQ(std::memcmp(h.arena_.top + 3, expected, sizeof expected), 0);
}

TEST(StringLiteralTest, LineEndsInsideStandForThemselves) {
  LexerHarness h("\"a\r\nb\"");
  ASSERT_EQ(NextToken(&h.c), kTokenQuote);
  EXPECT_EQ(ReadStringLiteral(&h.c, 0), 4);
  EXPECT_EQ(std::memcmp(h.arena_.top, "a\r\nb", 4), 0);
}

TEST(StringLiteralTest, UnterminatedLiteralIsFatal) {
  LexerHarness h("\"abc");
  ASSERT_EQ(NextToken(&h.c), kTokenQuote);
  // The inner handler checks the code and throws it again, since EXPECT_THROW sees the type alone
  // and needs the exception to reach it.
  EXPECT_THROW(
      {
        try {
          ReadStringLiteral(&h.c, 0);
        } catch (int code) {
          EXPECT_EQ(code, 11);
          throw;
        }
      },
      int);
  // A backslash as the last character must not make the reader take the end of the text for an
  // escaped character and run on.
  LexerHarness escaped("\"abc\\");
  ASSERT_EQ(NextToken(&escaped.c), kTokenQuote);
  EXPECT_THROW(ReadStringLiteral(&escaped.c, 0), int);
}

TEST(StringLiteralTest, LiteralLongerThanTheArenaStopsInsideIt) {
  // With 16 bytes of arena the 100 characters cannot fit, so the reader has to stop partway,
  // before it meets the closing quote.
  LexerHarness h("\"" + std::string(100, 'x') + "\"", 16);
  ASSERT_EQ(NextToken(&h.c), kTokenQuote);
  EXPECT_THROW(
      {
        try {
          ReadStringLiteral(&h.c, 0);
        } catch (int code) {
          EXPECT_EQ(code, kFatalOutOfMemory);
          throw;
        }
      },
      int);
}

}  // namespace
