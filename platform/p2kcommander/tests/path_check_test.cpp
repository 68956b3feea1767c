/*
 * Checks the verdicts of CheckPhonePath and CheckLocalPath, where an empty string means the path
 * is accepted and other text is the exact reason for refusal. Phone paths come from two tables
 * through one parameterized test, as they need nothing on disk. Local paths are checked against
 * real files and symbolic links, which a fixture builds anew for each of its tests.
 */
#include "path_check.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct PathCase {
    const char* path;
    const char* reason; // empty when the path is fine
};

// The bool goes to CheckPhonePath as its last argument: true when the path names a folder.
class PhonePathTest : public ::testing::TestWithParam<std::pair<PathCase, bool>> {};

TEST_P(PhonePathTest, Checks)
{
    const auto& [c, folder] = GetParam();
    EXPECT_EQ(c.reason, CheckPhonePath(c.path, {"a", "c"}, folder)) << c.path;
}

// "/C/x.gif" passes although the volumes are "a" and "c", so case does not matter there. The order
// of checks shows too: "//a/x" fails on its empty volume before its empty name is looked at.
const PathCase kFilePaths[] = {
    {"/a/mobile/skins/Blue/Blue.ski", ""},
    {"/C/x.gif", ""},
    {"/a/mobile/skins/../../../x", "phone path with \"..\""},
    {"/a/..", "phone path with \"..\""},
    {"/q/mobile", "phone path outside the phone's volumes"},
    {"/seem/0300_0001.bin", "phone path outside the phone's volumes"},
    {"/connected/x", "phone path outside the phone's volumes"},
    {"a/mobile", "phone path must start with '/', a volume and a name"},
    {"/a", "phone path must start with '/', a volume and a name"},
    {"/", "phone path must start with '/', a volume and a name"},
    {"//a/x", "phone path outside the phone's volumes"},
    {"/a//x", "phone path with an empty or \".\" name"},
    {"/a/./x", "phone path with an empty or \".\" name"},
    {"/a/x/", "phone path with an empty or \".\" name"},
    {"/a\\..\\x", "phone path with '\\' (phone paths use '/')"},
};

// A folder may end in one '/', which a file may not. "/a/" still fails, as no name follows the
// volume, and "/a/x//" has an empty name left once one slash is taken off.
const PathCase kFolderPaths[] = {
    {"/a/mobile/skins/Blue", ""},
    {"/a/mobile/skins/Blue/", ""},
    {"/a/", "phone path with an empty or \".\" name"},
    {"/a/x//", "phone path with an empty or \".\" name"},
    {"/c/../a/x/", "phone path with \"..\""},
};

std::vector<std::pair<PathCase, bool>> Cases()
{
    std::vector<std::pair<PathCase, bool>> cases;
    for (const PathCase& c : kFilePaths)
        cases.emplace_back(c, false);
    for (const PathCase& c : kFolderPaths)
        cases.emplace_back(c, true);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, PhonePathTest, ::testing::ValuesIn(Cases()));

// The table's suite is registered as Table/PhonePathTest, so this plain test can share the name.
TEST(PhonePathTest, RefusesAPathTooLongForTheLibrary)
{
    // 603 characters and otherwise well formed, so only the length can be the reason.
    std::string path = "/a/" + std::string(600, 'x');
    EXPECT_EQ("phone path too long", CheckPhonePath(path, {"a"}, false));
}

// A command folder "work" beside a folder "outside" that holds a secret.
class LocalPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteText(temp.Sub("work/Blue.ski"), "ski");
        WriteText(temp.Sub("work/skin/x.gif"), "gif");
        WriteText(temp.Sub("outside/secret.txt"), "secret");
        // A relative target counts from the link's own folder, so this one leads from work to its
        // sibling outside.
        fs::create_symlink("../outside", temp.Sub("work/escape"));
        fs::create_symlink("../outside/secret.txt", temp.Sub("work/secret.lnk"));
        fs::create_symlink("skin/x.gif", temp.Sub("work/inner.lnk"));
        // Resolved after the files exist, as canonical fails on a missing path; links above the
        // temporary folder would otherwise make the comparison with a resolved path fail.
        folder = fs::canonical(temp.Sub("work"));
    }

    TempFolder temp;
    fs::path folder;
};

TEST_F(LocalPathTest, ChecksEveryForm)
{
    // Unlike in phone paths, '\' separates names here, and "." or a doubled separator is accepted.
    // ".." is refused even where it would stay inside, as in "skin/../Blue.ski", while a link is
    // judged by where it ends.
    const std::pair<std::string, std::string> cases[] = {
        {"Blue.ski", ""},
        {"skin\\x.gif", ""},
        {"skin/x.gif", ""},
        {".\\skin\\\\x.gif", ""},
        {"inner.lnk", ""},
        {"..\\outside\\secret.txt", "local path with \"..\""},
        {"skin/../Blue.ski", "local path with \"..\""},
        {temp.Sub("outside/secret.txt"), "absolute local path"},
        {"\\outside\\secret.txt", "absolute local path"},
        {"C:\\secret.txt", "absolute local path"},
        {"escape/secret.txt", "local path leads outside the command file's folder"},
        {"secret.lnk", "local path leads outside the command file's folder"},
        {"missing.gif", "local file not found"},
        {"skin", "local path is not a file"},
        {"", "empty local path"},
    };
    for (const auto& [path, reason] : cases) {
        fs::path resolved;
        EXPECT_EQ(reason, CheckLocalPath(folder, path, resolved)) << path;
    }
}

TEST_F(LocalPathTest, ResolvesToTheFileItself)
{
    fs::path resolved;
    ASSERT_EQ("", CheckLocalPath(folder, "inner.lnk", resolved));
    EXPECT_EQ(folder / "skin" / "x.gif", resolved);
}

} // namespace
