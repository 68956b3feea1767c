// Tokens on demand over the loaded source: NextToken for the compiler,
// NextDirectiveToken for directive lines, plus the values of number and
// character tokens and the string-literal reader.
#include <charconv>
#include <cstring>
#include <limits>

#include "compiler.h"
#include "diagnostics.h"

namespace {

// A word's position here is the index KeywordIndex returns, and it is compared with the kKeyword
// constants. The order must match them, and the ranges void to signed and auto to extern must stay
// unbroken, because IsTypeKeyword and StorageClassIndex test only their ends.
const char* const kKeywords[] = {
    "void",     "char",  "short",  "long",  "float",  "double",  "int",
    "unsigned", "signed", "auto",  "static", "extern", "const",  "volatile",
    "continue", "if",    "switch", "else",  "for",    "sizeof",  "break",
    "default",  "return", "while", "case",  "do",     "main"};
constexpr int kKeywordCount = sizeof(kKeywords) / sizeof(kKeywords[0]);

// The dot and both quote characters are absent, so 1.5 stays one word and NextToken has to test
// for an apostrophe separately from the delimiters.
const char kDelimiters[] = " !;,+-<>/*%&|=()[]{}?:#";

bool IsDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }
bool IsOctalDigit(unsigned char ch) { return ch >= '0' && ch <= '7'; }
bool IsHexDigit(unsigned char ch) {
  return IsDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}
int HexDigitValue(unsigned char ch) {
  if (IsDigit(ch)) return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return ch - 'A' + 10;
}
bool IsBlank(unsigned char ch) { return ch == ' ' || ch == '\t'; }

bool IsDelimiter(unsigned char ch) {
  return ch == 0 || ch == '\t' || ch == '\n' || ch == '\r' ||
         std::strchr(kDelimiters, ch) != nullptr;
}

// Letters of the language, including the Cyrillic letters of code page 866.
bool IsIdentifierStart(unsigned char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' ||
         (ch >= 0x80 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xEF);
}

// Unsigned, so that bytes from 0x80 up compare correctly in IsIdentifierStart even where plain
// char is signed.
unsigned char Peek(const ScriptCompiler* c, int ahead = 0) {
  return static_cast<unsigned char>(c->cursor[ahead]);
}

// Scripts end their lines with CR and one more byte. A line feed that does
// not follow a CR also ends a line, so files written with LF alone compile
// as if they had CR LF.
int LineEndLength(const ScriptCompiler* c) {
  unsigned char ch = Peek(c);
  // A CR takes the following byte with it, whatever that is. Only when the CR is the last byte of
  // the source is the length 1, which keeps the cursor from stepping over the zero that ends the
  // text.
  if (ch == '\r') return Peek(c, 1) == 0 && c->cursor + 1 >= c->source + c->sourceLength ? 1 : 2;
  // The test against the start of the source comes first, since cursor[-1] would otherwise read
  // before the buffer.
  if (ch == '\n' && (c->cursor == c->source || c->cursor[-1] != '\r')) return 1;
  return 0;
}

// The text is what the token shows, while length is how much source it covers; the cursor moves by
// length, and UngetToken later goes back by the same amount.
void SetToken(ScriptCompiler* c, int kind, const char* text, int length) {
  c->tokenKind = kind;
  std::size_t n = std::strlen(text);
  if (n >= kTokenTextSize) n = kTokenTextSize - 1;
  std::memcpy(c->tokenText, text, n);
  c->tokenText[n] = 0;
  c->tokenLength = length;
  c->cursor += length;
}

void SetSingleCharToken(ScriptCompiler* c, int kind) {
  char text[2] = {c->cursor[0], 0};
  SetToken(c, kind, text, 1);
}

// Skips blanks and comments, counting the line feeds inside block comments.
void SkipBlanksAndComments(ScriptCompiler* c) {
  // A comment may be followed by more blanks or another comment, so each one restarts the loop; it
  // ends only at a character that is neither.
  for (;;) {
    while (IsBlank(Peek(c))) ++c->cursor;
    // The line end itself is left in place, so that LineEndToken still delivers and counts it.
    if (Peek(c) == '/' && Peek(c, 1) == '/') {
      while (Peek(c) != 0 && Peek(c) != '\r' && Peek(c) != '\n') ++c->cursor;
      continue;
    }
    if (Peek(c) == '/' && Peek(c, 1) == '*') {
      c->cursor += 2;
      while (Peek(c) != 0 && !(Peek(c) == '*' && Peek(c, 1) == '/')) {
        if (Peek(c) == '\n') ++c->lineCounter;
        ++c->cursor;
      }
      // At the end of the text the cursor stays on the zero, so the next round returns and the
      // caller sees the end token.
      if (Peek(c) == 0) {
        if (!c->peeking) ReportError(c, 12);
      } else {
        c->cursor += 2;
      }
      continue;
    }
    return;
  }
}

// Copies a word (up to the next delimiter) into the token; the text keeps
// at most 31 characters, the length counts all of them.
int WordLength(const ScriptCompiler* c, bool isNumber) {
  int n = 0;
  for (;;) {
    unsigned char ch = Peek(c, n);
    // A sign directly after an e belongs to the number: 1e+5 is one word of length 4, while 1+5
    // stops at the plus with length 1. The n > 0 test guards the look back at n - 1.
    if (isNumber && (ch == '+' || ch == '-') && n > 0 &&
        (c->cursor[n - 1] == 'e' || c->cursor[n - 1] == 'E')) {
      ++n;
      continue;
    }
    if (IsDelimiter(ch)) return n;
    ++n;
  }
}

// The cursor passes the whole word even when the text is cut, so the tail is not read as another
// token. Names that agree in the part kept have equal token texts.
void SetWordToken(ScriptCompiler* c, int kind, int length) {
  int kept = length < kTokenTextSize ? length : kTokenTextSize - 1;
  c->tokenKind = kind;
  std::memcpy(c->tokenText, c->cursor, static_cast<std::size_t>(kept));
  c->tokenText[kept] = 0;
  c->tokenLength = length;
  c->cursor += length;
}

bool LineEndToken(ScriptCompiler* c) {
  int n = LineEndLength(c);
  if (n == 0) return false;
  char text[3] = {c->cursor[0], n == 2 ? c->cursor[1] : '\0', '\0'};
  SetToken(c, kTokenLineEnd, text, n);
  ++c->lineCounter;
  return true;
}

struct Punctuator {
  const char* text;
  int kind;
};

// Longest first, so that a two-character token wins over its first half.
const Punctuator kPunctuators[] = {
    {"&&", kTokenAndAnd},      {"||", kTokenOrOr},        {"!=", kTokenNotEqual},
    {"==", kTokenEqualEqual},  {"++", kTokenPlusPlus},    {"--", kTokenMinusMinus},
    {"+=", kTokenPlusAssign},  {"-=", kTokenMinusAssign}, {"*=", kTokenStarAssign},
    {"/=", kTokenSlashAssign}, {"<=", kTokenLessEqual},   {">=", kTokenGreaterEqual},
    {"<<", kTokenShiftLeft},   {">>", kTokenShiftRight},  {"+", kTokenPlus},
    {"-", kTokenMinus},        {"=", kTokenAssign},       {"/", kTokenSlash},
    {"*", kTokenStar},         {",", kTokenComma},        {":", kTokenColon},
    {"?", kTokenQuestion},     {"(", kTokenLeftParen},    {")", kTokenRightParen},
    {"[", kTokenLeftBracket},  {"]", kTokenRightBracket}, {"{", kTokenLeftBrace},
    {"}", kTokenRightBrace},   {"!", kTokenNot},          {"<", kTokenLess},
    {">", kTokenGreater},      {";", kTokenSemicolon},    {"|", kTokenBar},
    {"&", kTokenAmpersand},
};

void DelimiterToken(ScriptCompiler* c) {
  // Tested before the table, which would match the lone & or | instead. The token covers just that
  // first character, so the = is still in the source and comes as the next token.
  if ((Peek(c) == '&' || Peek(c) == '|') && Peek(c, 1) == '=') {
    SetSingleCharToken(c, kTokenBitAssign);
    return;
  }
  for (const Punctuator& p : kPunctuators) {
    std::size_t n = std::strlen(p.text);
    if (std::strncmp(c->cursor, p.text, n) == 0) {
      SetToken(c, p.kind, p.text, static_cast<int>(n));
      return;
    }
  }
  // Delimiters with no table entry, such as % and #, end up here.
  SetSingleCharToken(c, kTokenUnknown);
}

// A character constant: the quotes and what lies between them, a backslash
// taking the next character along unexamined.
void CharConstantToken(ScriptCompiler* c) {
  // Starts past the opening quote. For '\'' the backslash at 1 makes the scan skip the quote at 2
  // and stop at the one at 3, giving a token of 4 characters.
  int n = 1;
  for (;;) {
    unsigned char ch = Peek(c, n);
    bool lineFeedEnd = ch == '\n' && c->cursor[n - 1] != '\r';
    if (ch == '\'' || ch == '\r' || ch == 0 || lineFeedEnd) break;
    // A backslash before the final zero does not skip it, or the scan would run past the end of
    // the text.
    if (ch == '\\' && Peek(c, n + 1) != 0) ++n;
    ++n;
  }
  unsigned char stop = Peek(c, n);
  if (stop != '\'' && !c->peeking) ReportError(c, 10);
  // The stopping character belongs to the token, but never the end of text.
  if (stop != 0) ++n;
  // Tells the caller that tokenText holds only the front part of the constant, without its closing
  // quote.
  c->tokenTruncated = n >= kTokenTextSize;
  SetWordToken(c, kTokenCharConstant, n);
}

// Clearing tokenTruncated here matters because only number and character tokens set it afterwards;
// an overlong identifier is cut without the flag.
void ResetToken(ScriptCompiler* c) {
  c->tokenKind = 0;
  c->tokenText[0] = 0;
  c->tokenLength = 0;
  c->tokenTruncated = false;
}

// What both token readers start with: a fresh token, then the end of the
// text, a line end or a double quote. False when the token is none of these.
bool StartToken(ScriptCompiler* c) {
  ResetToken(c);
  SkipBlanksAndComments(c);
  unsigned char ch = Peek(c);
  if (ch == 0) {
    // The length is still 0 from the reset and the cursor does not move, so asking again gives the
    // end token again and UngetToken does nothing.
    c->tokenKind = kTokenEnd;
    return true;
  }
  if (LineEndToken(c)) return true;
  // Only the quote itself is consumed. The cursor is then on the first byte of the literal, where
  // ReadStringLiteral expects it.
  if (ch == '"') {
    SetSingleCharToken(c, kTokenQuote);
    return true;
  }
  return false;
}

}  // namespace

int NextToken(ScriptCompiler* c) {
  if (StartToken(c)) return c->tokenKind;
  unsigned char ch = Peek(c);
  if (ch == '\'') {
    CharConstantToken(c);
  } else if (IsDelimiter(ch)) {
    DelimiterToken(c);
  } else if (IsDigit(ch) || (ch == '.' && IsDigit(Peek(c, 1)))) {
    int length = WordLength(c, true);
    c->tokenTruncated = length >= kTokenTextSize;
    SetWordToken(c, kTokenNumber, length);
  } else if (IsIdentifierStart(ch)) {
    SetWordToken(c, kTokenIdentifier, WordLength(c, false));
    if (KeywordIndex(c->tokenText) >= 0) c->tokenKind = kTokenKeyword;
  } else {
    SetSingleCharToken(c, kTokenUnknown);
  }
  return c->tokenKind;
}

// Works on the same cursor and token fields as NextToken but with simpler rules: << gives two
// tokens, digits and most punctuation come out as single unknown characters, and keywords are
// plain identifiers.
int NextDirectiveToken(ScriptCompiler* c) {
  if (StartToken(c)) return c->tokenKind;
  unsigned char ch = Peek(c);
  if (ch == '#') {
    SetSingleCharToken(c, kTokenHash);
  } else if (ch == '<') {
    SetSingleCharToken(c, kTokenLess);
  } else if (ch == '>') {
    SetSingleCharToken(c, kTokenGreater);
  } else if (IsIdentifierStart(ch)) {
    SetWordToken(c, kTokenIdentifier, WordLength(c, false));
    if (DirectiveIndex(c->tokenText) >= 0) c->tokenKind = kTokenDirective;
  } else {
    SetSingleCharToken(c, kTokenUnknown);
  }
  return c->tokenKind;
}

int NextSignificantToken(ScriptCompiler* c) {
  while (NextToken(c) == kTokenLineEnd) {
  }
  // The unknown token is reported but still returned, so callers must cope with that kind.
  if (c->tokenKind == kTokenUnknown) ReportError(c, 9);
  return c->tokenKind;
}

// Moves only the cursor: the token fields keep their values, blanks skipped before the token are
// not restored, and lineCounter is not lowered after a line end. A second call without a new token
// in between would go back too far.
void UngetToken(ScriptCompiler* c) { c->cursor -= c->tokenLength; }

void SkipLine(ScriptCompiler* c) {
  for (;;) {
    // The directive reader treats an apostrophe as a single unknown character, so skipped text
    // raises no character constant error. A block comment begun on the line is passed whole, and
    // skipping then goes on to the end of the line where it closes.
    int kind = NextDirectiveToken(c);
    if (kind == kTokenLineEnd || kind == kTokenEnd) return;
  }
}

bool TokenIs(const ScriptCompiler* c, int kind) { return c->tokenKind == kind; }

bool TokenIsKeyword(const ScriptCompiler* c, int keyword) {
  return c->tokenKind == kTokenKeyword && KeywordIndex(c->tokenText) == keyword;
}

// Does not advance on either outcome; the caller goes on with the same current token.
void ExpectToken(ScriptCompiler* c, int kind, int code) {
  if (c->tokenKind != kind) ReportError(c, code);
}

void TakeTokenAsName(const ScriptCompiler* c, char* name) {
  static_assert(kTokenTextSize == kNameSize, "token texts are names");
  // Copies the full buffer, so name needs room for kNameSize bytes. What follows the terminator
  // may be left from earlier tokens, so names have to be compared as strings, not as whole
  // buffers.
  std::memcpy(name, c->tokenText, kNameSize);
}

int KeywordIndex(const char* text) {
  for (int i = 0; i < kKeywordCount; ++i) {
    if (std::strcmp(text, kKeywords[i]) == 0) return i;
  }
  return -1;
}

bool IsTypeKeyword(const char* text) {
  int k = KeywordIndex(text);
  return k >= kKeywordVoid && k <= kKeywordSigned;
}

// The result is the keyword's own index, not a count from 0 within the storage classes;
// QualifierIndex answers in the same way.
int StorageClassIndex(const char* text) {
  int k = KeywordIndex(text);
  return k >= kKeywordAuto && k <= kKeywordExtern ? k : -1;
}

int QualifierIndex(const char* text) {
  int k = KeywordIndex(text);
  return k == kKeywordConst || k == kKeywordVolatile ? k : -1;
}

int DirectiveIndex(const char* text) {
  if (std::strcmp(text, "include") == 0) return kDirectiveInclude;
  if (std::strcmp(text, "library") == 0) return kDirectiveLibrary;
  return -1;
}

namespace {

// Integer suffixes: any run of L, U, l, u.
bool OnlySuffixLetters(const char* p) {
  for (; *p; ++p) {
    if (!std::strchr("LUlu", *p)) return false;
  }
  return true;
}

// Integer constants wrap modulo 2 to the 32nd, as unsigned values.
double IntegerValue(const char* p, int radix, int* error) {
  uint32_t value = 0;
  for (;; ++p) {
    unsigned char ch = static_cast<unsigned char>(*p);
    int digit;
    if (radix == 16 && IsHexDigit(ch)) {
      digit = HexDigitValue(ch);
    } else if (radix == 8 && IsOctalDigit(ch)) {
      digit = ch - '0';
    } else if (radix == 10 && IsDigit(ch)) {
      digit = ch - '0';
    } else {
      break;
    }
    value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(digit);
  }
  // Whatever stopped the digits must be a suffix: 12UL passes, 12ab is an error. In octal, 018
  // reads the 1, stops at the 8 and fails here.
  if (!OnlySuffixLetters(p)) *error = 1;
  return static_cast<double>(value);
}

// The scan by hand fixes which spellings are accepted; from_chars then converts only the part up
// to end, which leaves out an f suffix. The result keeps double precision even with that suffix.
double FloatingValue(const char* text, int* error) {
  const char* p = text;
  while (IsDigit(static_cast<unsigned char>(*p))) ++p;
  if (*p == '.') {
    ++p;
    while (IsDigit(static_cast<unsigned char>(*p))) ++p;
  }
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!IsDigit(static_cast<unsigned char>(*p))) {
      *error = 1;
      return 0.0;
    }
    while (IsDigit(static_cast<unsigned char>(*p))) ++p;
  }
  const char* end = p;
  if (*p == 'f' || *p == 'F') ++p;
  if (*p != 0) {
    *error = 1;
    return 0.0;
  }
  double value = 0.0;
  auto result = std::from_chars(text, end, value);
  // from_chars leaves value untouched when out of range, so the sign of the exponent decides:
  // 1e999 becomes infinity, 1e-999 becomes 0.
  if (result.ec == std::errc::result_out_of_range) {
    // Too large becomes infinity, too small zero, as a double would hold it.
    bool negativeExponent = std::strpbrk(text, "-") != nullptr;
    value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    *error = 1;
    return 0.0;
  }
  return value;
}

}  // namespace

double NumberValue(const char* text, int* error) {
  *error = 0;
  if (text[0] == 0) {
    *error = 1;
    return 0.0;
  }
  // Hexadecimal has to be recognised before the search for floating characters, since 0xE contains
  // an E.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return IntegerValue(text + 2, 16, error);
  if (std::strpbrk(text, "eE-+.")) return FloatingValue(text, error);
  if (text[0] != '0') return IntegerValue(text, 10, error);
  // A leading 0 means octal only when an octal digit follows, so 010 is 8, while 0, 0L and 089 are
  // read as decimal.
  if (IsOctalDigit(static_cast<unsigned char>(text[1]))) return IntegerValue(text + 1, 8, error);
  return IntegerValue(text, 10, error);
}

namespace {

// Gives -1 for digits and x, which the callers then read as numeric escapes; \0 is therefore an
// octal escape, not a simple one.
int SimpleEscape(unsigned char ch) {
  switch (ch) {
    case '"': return 34;
    case '\'': return 39;
    case '?': return 63;
    case '\\': return 92;
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return -1;
  }
}

int EscapeValue(const char* p, std::size_t n, int* error) {
  unsigned char first = static_cast<unsigned char>(p[0]);
  // A simple escape must be the whole content; with more characters after it, as in \n5, the text
  // is tried as octal and rejected.
  if (n == 1 && SimpleEscape(first) >= 0) return SimpleEscape(first);
  int value = 0;
  std::size_t i = 0;
  int radix = 8;
  if (first == 'x' || first == 'X') {
    radix = 16;
    i = 1;
  }
  // Catches \x with no digits after it.
  if (i >= n) {
    *error = 2;
    return 0;
  }
  for (; i < n; ++i) {
    unsigned char ch = static_cast<unsigned char>(p[i]);
    bool ok = radix == 16 ? IsHexDigit(ch) : IsOctalDigit(ch);
    if (!ok) {
      *error = 2;
      return 0;
    }
    value = value * radix + (radix == 16 ? HexDigitValue(ch) : ch - '0');
  }
  // The value must fit one byte: \377 is 3 * 64 + 7 * 8 + 7 = 255 and passes, \400 is 256 and
  // fails.
  if (value > 255) {
    *error = 2;
    return 0;
  }
  return value;
}

}  // namespace

// Sets error to 1 when the enclosing quotes are not both there and to 2 when what they enclose is
// not one valid character, as with '' or 'ab'. The result lies in 0 to 255, and is 0 on error.
int CharValue(const char* text, int* error) {
  *error = 0;
  std::size_t length = std::strlen(text);
  if (length < 2 || text[0] != '\'' || text[length - 1] != '\'') {
    *error = 1;
    return 0;
  }
  const char* content = text + 1;
  std::size_t n = length - 2;
  if (n == 1 && content[0] != '\\') return static_cast<unsigned char>(content[0]);
  // Here n still counts the backslash, hence the + 1; the limit also keeps the sum in EscapeValue
  // from growing without bound.
  if (n >= 2 && n <= kMaxCharEscapeLength + 1 && content[0] == '\\')
    return EscapeValue(content + 1, n - 1, error);
  *error = 2;
  return 0;
}

namespace {

// Reads one escape after its backslash; the cursor ends past it.
unsigned char StringEscape(ScriptCompiler* c) {
  unsigned char ch = Peek(c);
  if (ch == 0) throw kFatalUnterminatedString;
  int simple = SimpleEscape(ch);
  if (simple >= 0) {
    ++c->cursor;
    return static_cast<unsigned char>(simple);
  }
  if (ch == 'x' || ch == 'X') {
    ++c->cursor;
    unsigned value = 0;
    for (int i = 0; i < kMaxEscapeDigits && IsHexDigit(Peek(c)); ++i, ++c->cursor)
      value = value * 16 + static_cast<unsigned>(HexDigitValue(Peek(c)));
    // Keeps the low byte, where EscapeValue would report a value over 255 as an error.
    return static_cast<unsigned char>(value);
  }
  if (IsOctalDigit(ch)) {
    unsigned value = 0;
    for (int i = 0; i < kMaxEscapeDigits && IsOctalDigit(Peek(c)); ++i, ++c->cursor)
      value = value * 8 + static_cast<unsigned>(Peek(c) - '0');
    return static_cast<unsigned char>(value);
  }
  // An unrecognised escape stands for the character itself, so \q gives q.
  ++c->cursor;
  return ch;
}

}  // namespace

// The bytes go above the arena's top, where the caller reserves them
// afterwards; a literal that would reach past the arena ends the compile.
int ReadStringLiteral(ScriptCompiler* c, int start) {
  // The opening quote must already have been consumed. The arena's top and free size are taken
  // once, so nothing may be allocated from it while the literal is being read.
  unsigned char* top = ArenaTop(c);
  int room = ArenaFreeBytes(c);
  int written = 0;
  auto put = [&](unsigned char byte) {
    // Checked before each byte is stored, the terminator included, so nothing is written beyond
    // the free room.
    if (start + written >= room) throw kFatalOutOfMemory;
    top[start + written] = byte;
    ++written;
  };
  for (;;) {
    for (;;) {
      unsigned char ch = Peek(c);
      if (ch == 0) throw kFatalUnterminatedString;
      ++c->cursor;
      if (ch == '"') break;
      put(ch == '\\' ? StringEscape(c) : ch);
    }
    // Adjacent literals are joined, even across line ends and comments: "ab" "cd" is stored as
    // abcd. Any other token is given back for the caller to read.
    if (NextSignificantToken(c) != kTokenQuote) {
      UngetToken(c);
      break;
    }
  }
  put(0);
  // The offset of the terminating zero, not the next free one: with start 0, "ab" writes 3 bytes
  // and returns 2.
  return start + written - 1;
}
