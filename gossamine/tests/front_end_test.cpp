#include "compile_fixture.h"

class FrontEndTest : public CompileFixture {};

TEST_F(FrontEndTest, Smoke) {
  ASSERT_NE(Build(CrLf({"int f(int n) {", "  if (n < 2) return n;", "  return f(n - 1) + f(n - 2);",
                        "}"})),
            nullptr)
      << CapturedMessages();
  EXPECT_EQ(Call("f", 10), 55.0);
}
