#include "phone_changes.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneChangeJournal, ReadsWhatItWroteAndRefusesWhatLies)
{
    std::vector<PhoneChange> changes(3);
    changes[0].path = "/c/mobile/skins/Blue/";
    changes[0].isFolder = true;
    changes[1].path = "/c/mobile/skins/Blue/Blue.ski";
    changes[1].hadFile = true;
    changes[1].present = std::string("1 x\n\0\xff", 6);
    changes[1].attributes = 2;
    changes[2].path = "/c/mobile/picture/new.gif";
    const std::string bytes = JournalBytes(changes);
    std::vector<PhoneChange> read;
    ASSERT_TRUE(ReadJournal(bytes, read));
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i].path, changes[i].path);
        EXPECT_EQ(read[i].isFolder, changes[i].isFolder);
        EXPECT_EQ(read[i].hadFile, changes[i].hadFile);
        EXPECT_EQ(read[i].present, changes[i].present);
        EXPECT_EQ(read[i].attributes, changes[i].attributes);
    }
    const std::string header = "drovak phone journal 1\n";
    const char* lies[] = {
        "",
        "drovak phone journal 2\n",
        "F 0 1 5 3\n/a/xy",                // cut short
        "F 0 1 5 3\n/a/x.gifabc\n",        // lengths that do not add up
        "F 0 2 5 0\n/a/xy\n",              // no yes-or-no
        "F 0 1 99999999999999999999 0\n",  // a length past any file
        "D 0\n\n",                         // no folder name
        "X 1\na\n",
    };
    for (const char* lie : lies) {
        SCOPED_TRACE(lie);
        std::string text = lie[0] == 'd' || !*lie ? lie : header + lie;
        EXPECT_FALSE(ReadJournal(text, read));
        EXPECT_TRUE(read.empty());
    }
    EXPECT_TRUE(ReadJournal(header, read)) << "a journal of no change";
}

}  // namespace
