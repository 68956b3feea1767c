#include "editor_fonts.h"
#include "editor_program_directory.h"
#include "private_fonts.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ImpactStandInTest : public ::testing::Test {
protected:
    ImpactStandInTest() { ProgramDirectory = folder.Path(); }
    ~ImpactStandInTest() override { ProgramDirectory.clear(); }

    wxInitializer wx;
    TempProgramFolder folder;
};

TEST_F(ImpactStandInTest, FoundWhereTheProgramFolderKeepsIt)
{
    struct Case {
        const char* folder;
        std::string name;
        const char* found;  // relative to the program folder
    };
    const std::string upper = "DEJAVUSANSCONDENSED-BOLD.TTF";
    // The last case has the name in capitals: the file must be found all the same, and the path
    // returned must carry the spelling on disk.
    const Case cases[] = {
        {"fonts", kImpactStandInFile, "fonts/DejaVuSansCondensed-Bold.ttf"},
        {"Data", kImpactStandInFile, "Data/DejaVuSansCondensed-Bold.ttf"},
        {"", kImpactStandInFile, "DejaVuSansCondensed-Bold.ttf"},
        {"Data", upper, "Data/DEJAVUSANSCONDENSED-BOLD.TTF"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case, with the font moved rather than copied, leaves just one place
        // where it can be found.
        TempProgramFolder own;
        ProgramDirectory = own.Path();
        fs::create_directories(own.File(c.folder));
        fs::rename(own.File(std::string("fonts/") + kImpactStandInFile), own.File(c.folder) + "/" + c.name);
        EXPECT_EQ(ImpactStandInFontFile(), wxString(own.File(c.found))) << c.folder << " " << c.name;
    }
}

TEST_F(ImpactStandInTest, MissingFontGivesNoFile)
{
    fs::remove(folder.File(std::string("fonts/") + kImpactStandInFile));
    EXPECT_TRUE(ImpactStandInFontFile().empty());
}

}  // namespace
