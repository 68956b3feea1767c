// Compiles script text through the engine's own interface and keeps every
// message the compile prints, for the front-end tests.
#ifndef GOSSAMINE_TESTS_COMPILE_FIXTURE_H
#define GOSSAMINE_TESTS_COMPILE_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "compiler.h"
#include "gossamine.h"
#include "message_sink.h"

// Script lines joined with CR LF, the line end scripts are written with.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

inline std::string Repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

class CompileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    compiler_ = tzc_CreateCompiler();
    ASSERT_NE(compiler_, nullptr);
    CapturedMessages().clear();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name) {
      if (ch == '/') ch = '_';
    }
    path_ = ::testing::TempDir() + "script_" + std::to_string(getpid()) + "_" + name + ".c";
  }

  void TearDown() override {
    if (program_) compiler_->methods->DeleteProgram(compiler_, program_);
    compiler_->methods->Unload(compiler_);
    tzc_DestroyCompiler(compiler_);
    std::remove(path_.c_str());
  }

  // Writes the text and loads it; host registrations may follow.
  void Load(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
    ASSERT_EQ(compiler_->methods->LoadSource(compiler_, path_.c_str()), 0);
    compiler_->methods->SetPrintFunction(compiler_, CaptureMessage);
  }

  ScriptProgram* Compile() {
    program_ = compiler_->methods->Compile(compiler_);
    return program_;
  }

  // Loads and compiles; the program, or null with the messages kept.
  ScriptProgram* Build(const std::string& text) {
    Load(text);
    return Compile();
  }

  double Call(const char* name) {
    int index = compiler_->methods->FindFunction(compiler_, name);
    EXPECT_GE(index, 0) << name;
    return program_->methods->Call(program_, index);
  }

  double Call(const char* name, int a) {
    return program_->methods->Call(program_, compiler_->methods->FindFunction(compiler_, name), a);
  }

  // The error and warning lines only, without banner and summary.
  std::string Diagnostics() const {
    std::string result;
    const std::string& all = CapturedMessages();
    std::size_t pos = 0;
    while (pos < all.size()) {
      std::size_t end = all.find('\n', pos);
      if (end == std::string::npos) end = all.size();
      std::string line = all.substr(pos, end - pos);
      if (line.rfind("Error!", 0) == 0 || line.rfind("Warning!", 0) == 0) result += line + "\n";
      pos = end + 1;
    }
    return result;
  }

  ScriptCompiler* compiler_ = nullptr;
  ScriptProgram* program_ = nullptr;
  std::string path_;
};

#endif
