// Compact form of a compile's messages for tests that compare them.
#ifndef GOSSAMINE_TESTS_DIAGNOSTIC_CODES_H
#define GOSSAMINE_TESTS_DIAGNOSTIC_CODES_H

#include <regex>
#include <string>

// "E34@2 W2@3": code and printed line of every message, in order.
inline std::string Codes(const std::string& diagnostics) {
  static const std::regex line(R"((Error|Warning)! ([EW])0*(\d+): line\((\d+)\))");
  std::string result;
  for (std::sregex_iterator it(diagnostics.begin(), diagnostics.end(), line), end; it != end;
       ++it) {
    if (!result.empty()) result += ' ';
    result += (*it)[2].str() + (*it)[3].str() + "@" + (*it)[4].str();
  }
  return result;
}

#endif
