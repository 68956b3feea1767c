#include "run_plan.h"

#include <gtest/gtest.h>

namespace {

TransferStep Step(StepKind kind, const std::string& phonePath)
{
    return TransferStep{kind, phonePath, 1, std::string(), 0};
}

// A volume holding a 400-byte picture, whose room the phone tells as free;
// the run deletes the picture and then copies a file of the size.
struct RoomCase {
    const char* name;
    std::int64_t free;
    std::uintmax_t size;
    std::string reason;
};

class RunPlanRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RunPlanRoom, CountsWhatARunFreesOnlyOnARoomThePhoneTold)
{
    const RoomCase& c = GetParam();
    RunPlan plan;
    plan.AddPhoneFile("/a/picture/old.gif", 400);
    plan.AddPhoneFolder("/a/picture/");
    plan.SetFree("a", c.free);
    EXPECT_EQ("", plan.Apply(Step(StepKind::Remove, "/a/picture/old.gif"), 0));
    EXPECT_EQ(c.reason, plan.Apply(Step(StepKind::Copy, "/a/new.gif"), c.size));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunPlanRoom,
    ::testing::Values(RoomCase{"RoomLeft", 100, 500, ""},
                      RoomCase{"RoomShort", 100, 501, "not enough room on the phone: 501 bytes needed, 500 free"},
                      // Over its quota by 300 bytes, the volume has 100 once the picture goes.
                      RoomCase{"OverQuotaTold", -300, 100, ""},
                      RoomCase{"OverQuotaToldShort", -300, 101,
                               "not enough room on the phone: 101 bytes needed, 100 free"},
                      // A phone that tells 0 may be over its quota by any amount.
                      RoomCase{"NoneTold", 0, 1, "not enough room on the phone: 1 bytes needed, 0 free"},
                      RoomCase{"NoneToldEmptyFile", 0, 0, ""}),
    [](const ::testing::TestParamInfo<RoomCase>& info) { return info.param.name; });

// A folder holding a folder, empty or not, of the phone's or the run's, is
// refused before any step; one the run emptied first may go.
TEST(RunPlan, RemovesAFolderOnlyWhenItHoldsNoFolder)
{
    RunPlan plan;
    plan.AddPhoneFile("/a/skins/Red/Red.ski", 10);
    for (const char* folder : {"/a/skins/", "/a/skins/Red/", "/a/skins/Red/empty/", "/a/skins/Redder/"})
        plan.AddPhoneFolder(folder);
    plan.SetFree("a", 1000);
    const std::string holds = "the folder holds folders (rd removes a folder with its files only)";
    EXPECT_EQ(holds, plan.Apply(Step(StepKind::RemoveFolder, "/a/skins/RED"), 0));
    EXPECT_EQ(holds, plan.Apply(Step(StepKind::RemoveFolder, "/a/skins"), 0));
    EXPECT_EQ("", plan.Apply(Step(StepKind::RemoveFolder, "/a/skins/Red/Empty/"), 0));
    EXPECT_EQ("", plan.Apply(Step(StepKind::MakeFolder, "/a/skins/Red/new"), 0));
    EXPECT_EQ(holds, plan.Apply(Step(StepKind::RemoveFolder, "/a/skins/Red"), 0));
    EXPECT_EQ("", plan.Apply(Step(StepKind::RemoveFolder, "/a/skins/Red/new"), 0));
    EXPECT_EQ("", plan.Apply(Step(StepKind::RemoveFolder, "/a/skins/Red"), 0));
    ASSERT_EQ(plan.Steps().size(), 7u);
    EXPECT_EQ(plan.Steps()[6].deletes, std::vector<std::string>{"/a/skins/Red/Red.ski"});
    EXPECT_EQ(plan.Steps()[5].deletes, std::vector<std::string>{});
}

// An empty folder the phone held is its own: a run put back keeps it, and
// one the run removes comes back under the phone's name.
TEST(RunPlan, AnEmptyFolderThePhoneHeldIsNotTakenForMade)
{
    RunPlan plan;
    plan.AddPhoneFolder("/a/skins/Blue/");
    plan.AddPhoneFolder("/a/skins/Red/");
    plan.SetFree("a", 1000);
    EXPECT_EQ("", plan.Apply(Step(StepKind::MakeFolder, "/a/skins/Blue"), 0));
    EXPECT_EQ("", plan.Apply(Step(StepKind::MakeFolder, "/a/skins/Green"), 0));
    EXPECT_EQ("", plan.Apply(Step(StepKind::RemoveFolder, "/a/SKINS/red/"), 0));
    ASSERT_EQ(plan.Changes().size(), 2u);
    EXPECT_EQ(plan.Changes()[0].change.path, "/a/skins/Green");
    EXPECT_EQ(plan.Changes()[0].change.kind, PhoneChange::Kind::MadeFolder);
    EXPECT_EQ(plan.Changes()[1].change.path, "/a/skins/Red");
    EXPECT_EQ(plan.Changes()[1].change.kind, PhoneChange::Kind::RemovedFolder);
}

}  // namespace
