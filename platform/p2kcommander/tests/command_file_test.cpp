/*
 * Feeds whole command files as byte strings to ParseCommandFile and checks the steps or the error
 * that come back. Each table row is one test: with an errorLine of 0 its steps are compared as
 * text made by Show, otherwise the line and the message are what counts. The rows also fix the
 * line numbers kept for both halves of a copy.
 */
#include "command_file.h"

#include <gtest/gtest.h>

namespace {

// Steps as "word argument@line", a copy as "cp local@line > phone@line".
std::vector<std::string> Show(const CommandFile& file)
{
    // Indexed by the value of StepKind, so the order must follow that enum; "cp" just holds its
    // place, as copies take the other branch.
    static const char* const words[] = {"md", "cp", "rm", "rd"};
    std::vector<std::string> shown;
    for (const TransferStep& step : file.steps) {
        std::string phone = step.phonePath + "@" + std::to_string(step.phoneLine);
        shown.push_back(step.kind == StepKind::Copy
                            ? "cp " + step.localPath + "@" + std::to_string(step.localLine) + " > " + phone
                            : words[int(step.kind)] + std::string(" ") + phone);
    }
    return shown;
}

struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> steps;
    int errorLine;
    const char* error;
};

class CommandFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandFileTest, Parses)
{
    const ParseCase& c = GetParam();
    CommandFile file = ParseCommandFile(c.bytes);
    EXPECT_EQ(c.errorLine, file.errorLine);
    EXPECT_EQ(c.error, file.error);
    // What a failed parse leaves in steps is not looked at, so rows with an error give none.
    if (!c.errorLine) {
        EXPECT_EQ(c.steps, Show(file));
    }
}

const ParseCase kCases[] = {
    {"InstallFileWithCrLf",
     "md /a/mobile/skins/Blue\r\ncp Blue.ski\r\nto /a/mobile/skins/Blue/Blue.ski\r\n"
     "cp Blue2.dat\r\nto /a/mobile/skins/Blue/Blue2.dat\r\n",
     {"md /a/mobile/skins/Blue@1", "cp Blue.ski@2 > /a/mobile/skins/Blue/Blue.ski@3",
      "cp Blue2.dat@4 > /a/mobile/skins/Blue/Blue2.dat@5"},
     0, ""},
    {"LoneLfAndNoFinalLineEnd", "rm /a/x.gif\nrd /a/mobile", {"rm /a/x.gif@1", "rd /a/mobile@2"}, 0, ""},
    {"BlankLinesCountButCarryNothing", "\r\nmd /a/x\r\n\r\n\ncp skin\\x.gif\r\n\r\nto /c/x.gif\r\n",
     {"md /a/x@2", "cp skin\\x.gif@5 > /c/x.gif@7"}, 0, ""},
    {"ArgumentKeepsItsBlanks", "cp my skin.ski\r\nto /a/my skin.ski \r\n", {"cp my skin.ski@1 > /a/my skin.ski @2"}, 0,
     ""},
    {"EmptyFile", "", {}, 0, ""},
    {"UnknownWord", "md /a/x\r\nmv /a/x /a/y\r\n", {}, 2, "unknown command \"mv\""},
    {"WordsAreLowerCase", "MD /a/x\r\n", {}, 1, "unknown command \"MD\""},
    {"LeadingBlank", " md /a/x\r\n", {}, 1, "unknown command \"\""},
    {"WordWithoutArgument", "md /a/x\r\nrm\r\n", {}, 2, "\"rm\" without an argument"},
    {"WordWithEmptyArgument", "rd \r\n", {}, 1, "\"rd\" without an argument"},
    {"ToWithoutCp", "md /a/x\r\nto /a/x/y.gif\r\n", {}, 2, "\"to\" without a \"cp\" line before it"},
    {"CpFollowedByOtherWord", "cp x.gif\r\nmd /a/x\r\n", {}, 1, "\"cp\" without a \"to\" line after it"},
    {"CpAtTheEnd", "md /a/x\r\ncp x.gif\r\n", {}, 2, "\"cp\" without a \"to\" line after it"},
    {"TwoToAfterOneCp", "cp x.gif\r\nto /a/x.gif\r\nto /a/y.gif\r\n", {}, 3, "\"to\" without a \"cp\" line before it"},
    {"CpThenToWithoutArgument", "cp x.gif\r\nto\r\n", {}, 2, "\"to\" without an argument"},
    {"NulCutsNoPathShort", std::string("rm /a/keep.gif\0/x\r\n", 20), {}, 1, "control byte in the argument"},
    {"LoneCrInsideALine", "rm /a/x\r/y\r\n", {}, 1, "control byte in the argument"},
};

// The row's name becomes part of the test's name, so it must be unique and hold letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, CommandFileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

} // namespace
