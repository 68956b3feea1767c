#include <gtest/gtest.h>
#include <wx/init.h>

// The platform layers use wx's base services (strings, config, processes),
// which want the library initialised once per test program.
namespace {

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
