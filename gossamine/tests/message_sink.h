// A message sink for the engine that keeps everything it is given, so that
// tests can look at the printed lines. Plain C++ only: the host test, which
// links nothing of the engine, uses it too.
#ifndef GOSSAMINE_TESTS_MESSAGE_SINK_H
#define GOSSAMINE_TESTS_MESSAGE_SINK_H

#include <cstdarg>
#include <cstdio>
#include <string>

inline std::string& CapturedMessages() {
  static std::string messages;
  return messages;
}

inline int CaptureMessage(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  CapturedMessages() += line;
  return n;
}

#endif
