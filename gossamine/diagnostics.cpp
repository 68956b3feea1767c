/*
 * Turns message codes into text and keeps count of the errors and warnings of a compile.
 * ReportError and ReportWarning pick the format, the table text, the counter and the fatal code,
 * and hand them to Report, which prints through the compiler's callback and then either counts the
 * message or ends the compile by throwing an int. FatalText gives the text for such a thrown code.
 * It falls back on the error table, so one numbering serves both ordinary errors and the two "too
 * many" codes.
 */
#include "diagnostics.h"

#include <string>

#include "compiler.h"

namespace {

// A text's position is its code, and callers pass codes as plain numbers: ReportError(c, 13)
// prints "Variable cannot be void". Entries must not be moved or removed, and a new one goes at
// the end together with a higher kErrorCodeCount. The empty slot 0 makes the codes start at 1.
const char* const kErrorTexts[kErrorCodeCount + 1] = {
    "",
    "Expecting data or function declaration",
    "Expected identifier",
    "Variable was defined",
    "Expected  symbol ':'",
    "Expected  symbol ')'",
    "Expression must be const",
    "Incorrect number format",
    "Expected symbol ';'",
    "Unknown symbol in text",
    "Expected symbol '",
    "Expected symbol \"",
    "Expected comments closing",
    "Variable cannot be void",
    "Unknown identifier",
    "Syntax error",
    "Value of type void is not allowed",
    "Parameter already defined",
    "Function is already defined as a variable",
    "Variable is already defined as a function",
    "Function is already defined",
    "Invalid hexadecimal constant",
    "Invalid octimal     constant",
    "Expected symbol '['",
    "Expected symbol ']'",
    "Expected symbol '}'",
    "Dimension cannot be 0 or negative",
    "Data for aggregate type must be enclosed in curly braces",
    "Invalid storage class for function",
    "Invalid storage class for non-local variable",
    "Dimensions of multi-dimension array must be specified",
    "Too many initializers",
    "Can't define function as local",
    "Missing operand",
    "Left operand must be an 'lvalue'",
    "Invalid operation type",
    "Expected symbol '('",
    "Type mismatch",
    "Expected {",
    "Can't convert types",
    "Subscript on non-array",
    "Expression must be integral",
    "Undefined symbol",
    "Extra parameter in call function",
    "Parameter count does not agree with previous definition",
    "Type mismatch in parameter",
    "Constant variable cannot be modified",
    "Expecting 'while'",
    "Type mismatch in return",
    "BREAK must appear in while, do, for or switch statement",
    "CONTINUE must appear in while, do, for statement",
    "Inconsistent return type for function",
    "Type of parameter  does not agree with previous definition",
    "Too many warnings",
    "Invalid type for switch expression",
    "CASE must appear in switch statement",
    "DEFAULT must appear in switch statement",
    "Dublicate CASE in switch statement",
    "Dublicate DEFAULT in switch statement",
    "Too many errors",
    "Cannot open include file: No such file or directory",
    "Bad library format",
    "Expected symbol '>'",
    "#library expected a filename",
};

// Indexed by code in the same way, with numbers of its own.
const char* const kWarningTexts[kWarningCodeCount + 1] = {
    "",
    "Function must return value",
    "Meaningless use of an expression",
    "unexpected tokens following preprocessor directive - expected new line",
};

int Report(ScriptCompiler* c, const char* format, int code, const char* text, int* count,
           int fatalCode) {
  // Without a callback nothing is printed, but the message still counts. The line counter starts
  // at 0, hence the + 1.
  if (c->print) c->print(format, code, c->lineCounter + 1, text);
  // The check comes after printing: with a limit of 10 the tenth message finds 9 and returns 10,
  // while the eleventh is printed, finds 10 and throws.
  if (*count >= kMessageLimit) throw fatalCode;
  return ++*count;
}

}  // namespace

const char* ErrorText(int code) {
  return code >= 1 && code <= kErrorCodeCount ? kErrorTexts[code] : "";
}

const char* WarningText(int code) {
  return code >= 1 && code <= kWarningCodeCount ? kWarningTexts[code] : "";
}

const char* FatalText(int code) {
  switch (code) {
    case kFatalOutOfMemory:
    case kFatalNoScopeMemory:
      return "Out of memory";
    case kFatalNestingTooDeep:
      return "Source nested too deeply";
    case kInternalBadInstruction:
      return "Internal error";
    case kFatalLibraryUnloaded:
      return "Script library was unloaded";
    case kFatalSourceTooLarge: {
      // The string is static so that the pointer returned stays valid after the call; it is built
      // on first use.
      static const std::string text = "Source larger than " + std::to_string(kMaxSourceBytes) + " bytes";
      return text.c_str();
    }
    default:
      // Codes thrown by Report have entries in the error table, so their texts come from there.
      return ErrorText(code);
  }
}

int ReportError(ScriptCompiler* c, int code) {
  // The code is padded to four digits, so error 8 shows as E0008. Errors and warnings have
  // separate counters and do not use up each other's limit.
  return Report(c, "Error! E%04d: line(%d) %s\n", code, ErrorText(code), &c->errorCount,
                kFatalTooManyErrors);
}

int ReportWarning(ScriptCompiler* c, int code) {
  return Report(c, "Warning! W%04d: line(%d) %s\n", code, WarningText(code), &c->warningCount,
                kFatalTooManyWarnings);
}
