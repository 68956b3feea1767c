#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "compiler.h"
#include "gossamine.h"

namespace {

int Quiet(const char*, ...) { return 0; }

bool IsLoaded() {
  void* handle = dlopen(SCRIPT_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

class LibraryHandoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(IsLoaded());
    const char* home = std::getenv("HOME");
    path_ = std::string(home ? home : "/tmp") + "/handover.c";
    // Nothing but the include: a second compile of the same source then
    // succeeds too, and both programs use the library's function.
    std::ofstream(path_, std::ios::binary) << "#include \"" SCRIPT_LIBRARY "\"\r\n";
    c_ = tzc_CreateCompiler();
    ASSERT_EQ(c_->methods->LoadSource(c_, path_.c_str()), 0);
    c_->methods->SetPrintFunction(c_, Quiet);
  }
  void TearDown() override {
    c_->methods->Unload(c_);
    tzc_DestroyCompiler(c_);
  }

  // A first program, deleted again: the library is unloaded with it.
  void CompileAndDeleteAProgram() {
    ScriptProgram* first = c_->methods->Compile(c_);
    ASSERT_NE(first, nullptr);
    c_->methods->DeleteProgram(c_, first);
    ASSERT_FALSE(IsLoaded());
  }

  double Triple(ScriptProgram* program, int value) {
    return program->methods->Call(program, c_->methods->FindFunction(c_, "triple"), value);
  }

  std::string path_;
  ScriptCompiler* c_ = nullptr;
};

TEST_F(LibraryHandoverTest, EachProgramHoldsItsOwnReference) {
  ScriptProgram* first = c_->methods->Compile(c_);
  ASSERT_NE(first, nullptr);
  ScriptProgram* second = c_->methods->Compile(c_);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(first->libraries.Count(), 1);
  ASSERT_EQ(second->libraries.Count(), 1);

  c_->methods->DeleteProgram(c_, first);
  EXPECT_TRUE(IsLoaded());
  EXPECT_EQ(Triple(second, 5), 15.0);
  c_->methods->DeleteProgram(c_, second);
  EXPECT_FALSE(IsLoaded());
}

TEST_F(LibraryHandoverTest, CompileAfterTheLibraryWasUnloadedFails) {
  ASSERT_NO_FATAL_FAILURE(CompileAndDeleteAProgram());
  // The compiler's tables still name the library's function, which is gone:
  // no program may be built on it.
  EXPECT_EQ(c_->methods->Compile(c_), nullptr);
  EXPECT_FALSE(IsLoaded());
}

TEST_F(LibraryHandoverTest, ALibraryLoadedAgainServesOnlyWhereItWasBefore) {
  ASSERT_NO_FATAL_FAILURE(CompileAndDeleteAProgram());
  // Loaded again, the library is a new module: the functions the compiler
  // registered from the old one are not its functions.
  void* again = dlopen(SCRIPT_LIBRARY, RTLD_NOW);
  ASSERT_NE(again, nullptr);
  ScriptProgram* second = c_->methods->Compile(c_);
  if (second) {
    // Only a module mapped at the very same place may serve the old entries.
    EXPECT_EQ(Triple(second, 5), 15.0);
    c_->methods->DeleteProgram(c_, second);
  }
  dlclose(again);
  EXPECT_FALSE(IsLoaded());
}

}  // namespace
