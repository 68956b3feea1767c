#include "editor_controls.h"
#include "editor_frame_test.h"
#include "editor_settings.h"
#include "file_name_lookup.h"
#include "file_step_faults.h"
#include "instance_registry.h"
#include "instance_slots.h"
#include "other_instance_process.h"
#include "phone_test_folder.h"
#include "real_dialog_answerer.h"
#include "scoped_env.h"
#include "program_launch.h"
#include "skin_editor_frame.h"
#include "skin_writer.h"
#include "temp_program_folder.h"
#include "windows1252.h"
#include "write_failures.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Puts a carriage return and line feed after each line, the last one too, which is how the command
// files end their lines. The .ski text is matched with a plain "\n" instead, so this helper does
// not fit it.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Adds to the frame fixture what saving needs: a skin that may be overwritten, since the stock
// skin itself is refused by Save, and an opening without the file chooser.
class SkinSavingTest : public EditorFrameTest {
protected:
    std::string Stock(const std::string& file) const { return folder.File("qmrSkins/E240/" + file); }
    // A skin made of the E240 stock skin's files in its own folder, its
    // wallpaper beside it; wallpaperPath replaces the phone path of the
    // wallpaper when given.
    std::string CopyStockSkin(const std::string& relativeFolder, const std::string& name,
                              const std::string& wallpaperPath = std::string()) {
        // Relative to the test's program folder. Several skins may go into one folder as long as
        // their names differ.
        const std::string skins = folder.File(relativeFolder + "/");
        fs::create_directories(skins);
        std::string ski = ReadFileBytes(Stock("Moto.ski"));
        if (!wallpaperPath.empty()) {
            // Replaces the line from its type and id up to, but not including, the line feed, so
            // the lines after it keep their places. The stock skin must hold a "6 1015 " line:
            // without one, start is npos and replace throws std::out_of_range.
            const size_t start = ski.find("6 1015 ");
            ski.replace(start, ski.find('\n', start) - start, "6 1015 " + wallpaperPath);
        }
        WriteFileBytes(skins + name + ".ski", ski);
        // The archives carry the skin's name: "Summer" gets Summer.dat and Summer1.dat. Without an
        // overwrite option copy_file throws when the target exists, so making the same skin twice
        // in one folder ends the test.
        fs::copy_file(Stock("Moto.dat"), skins + name + ".dat");
        fs::copy_file(Stock("Moto1.dat"), skins + name + "1.dat");
        // The wallpaper keeps its own name, so two skins in one folder share it, as the two names
        // tried in "names" do. The second copy must therefore be allowed to overwrite the first.
        fs::copy_file(Stock("e240_wall.jpg"), skins + "e240_wall.jpg", fs::copy_options::overwrite_existing);
        return skins + name + ".ski";
    }
    // Loads a skin without the file chooser: the template first, then the .ski merged into it,
    // then the preparation of the loaded skin. A failed ASSERT_TRUE leaves just this helper, and
    // the calling test runs on with the skin that was open before.
    void Open(const std::string& ski) {
        ASSERT_TRUE(frame->OpenSkinTemplate(FileSystemText(ski), true));
        frame->MergeSkiFile(FileSystemText(ski), false, false, "", false);
        frame->PrepareLoadedSkin();
        // Light skin would drop pictures equal to the stock ones, which here means all of them, so
        // tests that compare bytes need it off. The boxes noted so far are cleared so that a test
        // counts those of its own steps.
        frame->chkLightSkin->SetValue(false);
        dialogs.requests.clear();
    }
    // Finds the row by the element's id, then reads one field of it. Columns follow the fields of
    // the .ski line: for "4 100 250 240 225 0" column 2 is "250", for "0 120 3" it is the item
    // count, for a "6 1015" line the phone path.
    std::string Cell(int id, int column) const { return frame->skinDocument.GetCell(Row(id), column); }
};

TEST_F(SkinSavingTest, ASkinOpenedAndSavedUnchangedKeepsItsBytes) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    ClickTool(ID_TOOL_SAVE);
    EXPECT_TRUE(TakeCaptions().empty());
    EXPECT_EQ(ReadFileBytes(ski), ReadFileBytes(Stock("Moto.ski")));
    EXPECT_EQ(ReadFileBytes(folder.File("skins/Summer.dat")), ReadFileBytes(Stock("Moto.dat")));
    EXPECT_EQ(ReadFileBytes(folder.File("skins/Summer1.dat")), ReadFileBytes(Stock("Moto1.dat")));
    // The command file lies beside the skin, so its "cp" lines name the files without a folder.
    // The three skin files go to the skin's folder on the phone, while the wallpaper follows its
    // own path from the .ski, here the picture folder.
    EXPECT_EQ(ReadFileBytes(folder.File("skins/install_Summer.p2kc")),
              Lines({"md /a/mobile/skins/Summer", "cp Summer.ski", "to /a/mobile/skins/Summer/Summer.ski",
                     "cp Summer.dat", "to /a/mobile/skins/Summer/Summer.dat", "cp Summer1.dat",
                     "to /a/mobile/skins/Summer/Summer1.dat", "cp e240_wall.jpg",
                     "to /a/mobile/picture/e240_wall.jpg"}));
    // The wallpaper lies outside the skin's phone folder and so needs an "rm" of its own. The
    // files inside go with the "rd" and are not listed, unlike in file mode, which lists them one
    // by one.
    EXPECT_EQ(ReadFileBytes(folder.File("skins/uninstall_Summer.p2kc")),
              Lines({"rm /a/mobile/picture/e240_wall.jpg", "rd /a/mobile/skins/Summer"}));
    // Saving again changes nothing either.
    frame->SaveSkin(false, false);
    EXPECT_EQ(ReadFileBytes(ski), ReadFileBytes(Stock("Moto.ski")));
}

// A structure emptied and filled again is saved and opened as it was left:
// with no items, then with the model's first item again.
TEST_F(SkinSavingTest, AStructureEmptiedAndFilledAgainIsSavedAndOpenedAsLeft) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    const std::string stock = ReadFileBytes(Stock("Moto.ski"));
    // The header's last number counts the item lines that follow it: "0 120 3" owns three "4"
    // lines, and "0 121 3" starts the next structure. The next header is part of the text so that
    // the match ends exactly where the items do.
    const std::string items = "0 120 3\n4 255 255 255 0\n4 60 0 0 0\n4 90 60 60 128\n0 121 3\n";
    ASSERT_NE(stock.find(items), std::string::npos);
    const auto showStructure = [this] {
        ClickControl(frame->rdStructCtrl);
        ClickGridRow(frame->grdStruct, frame->FindGridRowByLine(Row(120) + 1, 1, frame->grdStruct));
    };
    // Saved, the stock skin's file with the structure's lines replaced;
    // opened again, the structure and the next one's header.
    const auto savedAndOpened = [&](const std::string& lines, const char* count) {
        // The expected file is built anew from the stock text at each call, not from the last
        // save, so both calls prove that nothing outside this structure moved.
        ClickTool(ID_TOOL_SAVE);
        std::string saved = stock;
        saved.replace(saved.find(items), items.size(), lines);
        EXPECT_EQ(ReadFileBytes(ski), saved);
        Open(ski);
        EXPECT_TRUE(TakeCaptions().empty());
        EXPECT_EQ(Cell(120, 2), count);
        // The next header must follow the last item directly: with count "0" it is the row after
        // 120's own, with count "1" the one after that. A wrong count in the header would make the
        // reader take the next structure's lines for items.
        EXPECT_EQ(Row(121), Row(120) + 1 + std::stoi(count));
        showStructure();
        EXPECT_TRUE(frame->pnlStructure->IsShown());
        EXPECT_FALSE(frame->pnlScreenProperties->IsShown());
    };
    Open(ski);
    showStructure();
    // One press takes away one item, so three presses empty the structure, whose header says 3.
    for (int i = 0; i < 3; ++i)
        PressButton(frame->btnDelStruItem);
    savedAndOpened("0 120 0\n0 121 3\n", "0");
    // With no items left no item grid may stay current, or the next edit would go to a grid that
    // stands for nothing. Adding an item has to bring the colour grid back, with one row, as
    // checked at the end.
    EXPECT_EQ(frame->currentItemGrid, nullptr);
    PressButton(frame->btnAddStruItem);
    savedAndOpened("0 120 1\n4 255 255 255 0\n0 121 3\n", "1");
    ASSERT_EQ(frame->currentItemGrid, frame->grdColor);
    EXPECT_EQ(frame->grdColor->GetNumberRows(), 1);
}

// A picture that is neither GIF nor JPEG is kept as a JPEG of its element:
// opened and saved, its line and its archive keep their bytes.
TEST_F(SkinSavingTest, APictureOfAnotherKindIsSavedBackByteForByte) {
    const std::string ski = CopyStockSkin("skins", "Other");
    const std::string png = "\x89PNG\r\n\x1a\n not a GIF, not a JPEG";
    std::string text = ReadFileBytes(ski);
    // Picks the first picture line of the skin, whichever id it has. The + 1 steps over the line
    // feed, and id starts two characters on, past "5 ".
    const size_t line = text.find("\n5 ") + 1;
    const size_t id = line + 2;
    const std::string idText = text.substr(id, text.find(' ', id) - id);
    // The fourth field is the picture's length and the last one the number in its archive's name.
    // The bytes above are 30 long, so the line reads "5 <id> 0 30 7" and the picture is looked for
    // in Other7.dat.
    const std::string pictureLine = "5 " + idText + " 0 " + std::to_string(png.size()) + " 7";
    text.replace(line, text.find('\n', line) - line, pictureLine);
    WriteFileBytes(ski, text);
    // The creator text follows the picture in the archive but is not counted in the line's length.
    // Taking it for part of the picture would make the extracted file below differ from png.
    const std::string archive = png + kCreatorText;
    WriteFileBytes(folder.File("skins/Other7.dat"), archive);

    Open(ski);
    // The .jpg ending is just the name the picture is kept under; its bytes are not converted, or
    // the save could not give them back unchanged.
    EXPECT_EQ(ReadFileBytes(folder.File("skins/gifs/" + idText + ".jpg")), png);
    EXPECT_FALSE(fs::exists(folder.File("skins/gifs/" + idText + ".gif")));
    ClickTool(ID_TOOL_SAVE);
    EXPECT_NE(ReadFileBytes(ski).find("\n" + pictureLine + "\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder.File("skins/Other7.dat")), archive);
}

TEST_F(SkinSavingTest, SavingRewritesThePartitionAndFollowsTheCommandFileOptions) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    // The stock wallpaper path begins with "/a/". The save swaps that for the chosen partition in
    // the document, in the .ski and in the command files alike, so the three cannot name different
    // places.
    frame->partition = "/c/";
    // These settings are written after the skin was opened and still take effect, so a save has to
    // read them when it runs. P2KFileDir false puts the command files in the program folder
    // instead of beside the skin.
    frame->config->Write("/ZORQ/P2KFileDir", false);
    frame->config->Write("/ZORQ/P2KFileMode", true);
    frame->config->Write("/ZORQ/P2KDummyFile", "empty.txt");
    ClickTool(ID_TOOL_SAVE);
    EXPECT_EQ(Cell(1015, 2), "/c/mobile/picture/e240_wall.jpg");
    EXPECT_NE(ReadFileBytes(ski).find("\n6 1015 /c/mobile/picture/e240_wall.jpg\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.File("skins/install_Summer.p2kc")));
    // rfind with position 0 can match at the very start alone, so a result of 0 means "begins
    // with". As the command file now lies one folder above the skin, its "cp" line needs the
    // folder, joined with a backslash.
    EXPECT_EQ(ReadFileBytes(folder.File("install_Summer.p2kc")).rfind(
                  Lines({"md /c/mobile/skins/Summer", "cp skins\\Summer.ski"}), 0),
              0u);
    // File mode removes file by file before the folder, so the "rd" has to stay last. The dummy
    // file from the settings is listed too, although the save copies no such file itself.
    EXPECT_EQ(ReadFileBytes(folder.File("uninstall_Summer.p2kc")),
              Lines({"rm /c/mobile/skins/Summer/Summer.ski", "rm /c/mobile/skins/Summer/Summer.dat",
                     "rm /c/mobile/skins/Summer/Summer1.dat", "rm /c/mobile/picture/e240_wall.jpg",
                     "rm /c/mobile/skins/Summer/empty.txt", "rd /c/mobile/skins/Summer"}));

    // Without the setting no command files are written, unless installing.
    frame->config->Write("/ZORQ/P2KCommanderFile", false);
    fs::remove(folder.File("install_Summer.p2kc"));
    // SaveSkin returns the path of the install file, or an empty string when it wrote none. Its
    // first argument asks for an install, which needs the command file and so overrides the
    // setting; the second asks for a package.
    EXPECT_EQ(frame->SaveSkin(false, false), "");
    EXPECT_FALSE(fs::exists(folder.File("install_Summer.p2kc")));
    EXPECT_EQ(frame->SaveSkin(true, false), wxString(folder.File("install_Summer.p2kc")));
    EXPECT_TRUE(fs::exists(folder.File("install_Summer.p2kc")));
}

TEST_F(SkinSavingTest, LightSkinLeavesOutEveryStockPictureAndItsArchives) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    frame->chkLightSkin->SetValue(true);
    ClickTool(ID_TOOL_SAVE);
    const std::string text = ReadFileBytes(ski);
    // Every picture is still equal to the stock one, so no "5" line is left. With no picture to
    // hold, both archives, which were on disk before the save, have to go, and the install file
    // may not name them either.
    EXPECT_EQ(text.find("\n5 "), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(folder.File("skins/Summer.dat")));
    EXPECT_FALSE(fs::exists(folder.File("skins/Summer1.dat")));
    EXPECT_EQ(ReadFileBytes(folder.File("skins/install_Summer.p2kc")).find(".dat"), std::string::npos);

    // A changed picture stays, alone in its archive.
    const std::string picture = ReadFileBytes(frame->workingFolder.ToStdString() + "1300.jpg");
    WriteFileBytes(frame->workingFolder.ToStdString() + "1300.jpg", picture + "changed");
    ClickTool(ID_TOOL_SAVE);
    // "changed" adds 7 bytes, hence the size + 7. The picture stays in archive 1 although archive
    // 0 is now empty: archives are not renumbered, so Summer1.dat is written and Summer.dat is
    // still absent.
    EXPECT_NE(ReadFileBytes(ski).find("\n5 1300 0 " + std::to_string(picture.size() + 7) + " 1\n"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder.File("skins/Summer1.dat")), picture + "changed" + kCreatorText);
    EXPECT_FALSE(fs::exists(folder.File("skins/Summer.dat")));
}

TEST_F(SkinSavingTest, AWriteThatFailsHalfWayLeavesTheOldSkinAndSaysWhat) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    // A larger picture makes the second archive larger than the first.
    const std::string picture = frame->workingFolder.ToStdString() + "1300.jpg";
    WriteFileBytes(picture, ReadFileBytes(picture) + std::string(10000, 'x'));
    const std::map<std::string, std::string> before = FilesOf(folder.File("skins"));
    // A mark in the document that is in no file. It must outlive the failed save, which shows that
    // the document takes over a save's results after the files are written and not before.
    frame->skinDocument.SetCell(Row(1300), 2, "12345");
    {
        // The first archive fits, the second does not.
        ASSERT_LT(fs::file_size(folder.File("skins/Summer.dat")), 12000u);
        // The limit holds for this block alone, so that the comparisons afterwards run without it.
        // Summer.dat stays below 12000 bytes, while Summer1.dat, grown by 10000, goes over, and
        // the failure comes when one new archive is already written.
        ScopedFileSizeLimit limit(12000);
        ClickTool(ID_TOOL_SAVE);
    }
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "Could not save skin!");
    EXPECT_TRUE(dialogs.requests[0].text.StartsWith("Could not write \"" + folder.File("skins/Summer1.dat") +
                                                    "\": File too large"))
        << dialogs.requests[0].text;
    // The first archive had been written in full when the second failed, so equal bytes here mean
    // that new files do not replace the old ones until all of them are complete.
    EXPECT_EQ(FilesOf(folder.File("skins")), before);
    EXPECT_EQ(Cell(1300, 2), "12345") << "the document is not touched by a failed save";
}

TEST_F(SkinSavingTest, AReadOnlySkinFolderIsReportedAndNothingChanges) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    const std::map<std::string, std::string> before = FilesOf(folder.File("skins"));
    {
        ScopedReadOnlyFolder readOnly(folder.File("skins"));
        // Without a folder that really refuses writing, the save would go through and the checks
        // below would say nothing, so the test stops here.
        ASSERT_TRUE(readOnly.Ok());
        ClickTool(ID_TOOL_SAVE);
    }
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "Could not save skin!");
    // The first archive is named because it is the first file the save tries to write, ahead of
    // the .ski. The system's own reason after the colon is left open.
    EXPECT_TRUE(dialogs.requests[0].text.StartsWith("Could not write \"" + folder.File("skins/Summer.dat") + "\": "))
        << dialogs.requests[0].text;
    EXPECT_EQ(FilesOf(folder.File("skins")), before);
}

TEST_F(SkinSavingTest, APictureGoneFromTheWorkingFolderIsAskedAbout) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    // Taken before a picture is deleted from the gifs folder inside skins and still expected to
    // match afterwards, so this snapshot covers the skin's own files and not the working folder.
    const std::map<std::string, std::string> before = FilesOf(folder.File("skins"));
    fs::remove(frame->workingFolder.ToStdString() + "630.gif");
    ClickTool(ID_TOOL_SAVE);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "Pictures missing!");
    EXPECT_NE(dialogs.requests[0].text.Find("630.gif"), wxNOT_FOUND);
    EXPECT_EQ(FilesOf(folder.File("skins")), before) << "No keeps the skin as it is";

    dialogs.messageAnswers.push_back(wxYES);
    ClickTool(ID_TOOL_SAVE);
    // Yes takes the missing picture's line out of the skin and leaves its neighbour 631. The
    // document loses it as well, which is why the next save has nothing to ask.
    EXPECT_EQ(ReadFileBytes(ski).find("\n5 630 "), std::string::npos);
    EXPECT_NE(ReadFileBytes(ski).find("\n5 631 "), std::string::npos);
    dialogs.requests.clear();
    ClickTool(ID_TOOL_SAVE);
    EXPECT_TRUE(TakeCaptions().empty()) << "asked once";
}

TEST_F(SkinSavingTest, TheStockSkinIsRefused) {
    // New makes the stock skin itself the open skin file, so this save would write into the folder
    // that the other skins are compared with and built from.
    ClickTool(ID_TOOL_NEW);
    const std::map<std::string, std::string> stock = FilesOf(folder.File("qmrSkins/E240"));
    EXPECT_EQ(frame->SaveSkin(false, false), "");
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Warning: Could not save default skin!"});
    EXPECT_EQ(FilesOf(folder.File("qmrSkins/E240")), stock);
}

// Save takes every name the file system holds; Install and packages, whose
// command-file lines and phone paths the name goes into, refuse only the
// characters that break them there, and say why.
TEST_F(SkinSavingTest, SaveTakesAnyNameAndInstallRefusesOnlyWhatBreaksItsLines) {
    PhoneTestFolder phone;
    // Parents come before their children, as the install makes only the skin's own folder with its
    // "md" line and expects the others to be there.
    for (const char* folderName : {"a/mobile", "a/mobile/skins", "a/mobile/picture"})
        phone.MakeFolder(folderName);
    frame->p2kCommanderCommand = FindProgramBesideOrOnPath("p2kcommander");
    // One name with a space, one with a letter outside ASCII, written as its two UTF-8 bytes. Both
    // must come through the command file's lines and the phone path unchanged, which the file read
    // back from the phone proves.
    for (const std::string name : {"My Skin", "Sommer\xC3\xA4"}) {
        const std::string ski = CopyStockSkin("names", name);
        Open(ski);
        ClickTool(ID_TOOL_SAVE);
        for (const auto& request : dialogs.requests)
            ADD_FAILURE() << request.caption << ": " << request.text;
        dialogs.requests.clear();
        EXPECT_EQ(ReadFileBytes(ski), ReadFileBytes(Stock("Moto.ski"))) << name;
        EXPECT_EQ(ReadFileBytes(folder.File("names/" + name + "1.dat")), ReadFileBytes(Stock("Moto1.dat"))) << name;
        EXPECT_EQ(ReadFileBytes(folder.File("names/install_" + name + ".p2kc"))
                      .rfind(Lines({"md /a/mobile/skins/" + name, "cp " + name + ".ski"}), 0),
                  0u)
            << name;
        ClickTool(ID_TOOL_INSTALL);
        EXPECT_TRUE(TakeCaptions().empty()) << name;
        EXPECT_EQ(phone.Get("a/mobile/skins/" + name + "/" + name + ".ski"), ReadFileBytes(ski)) << name;
    }

    // A backslash is an ordinary character in a Linux file name, so the skin can be saved, but in
    // a command file it separates folders. Save therefore writes the skin, leaves the command
    // files out and says so.
    const std::string ski = CopyStockSkin("odd", "Sum\\mer");
    Open(ski);
    frame->skinDocument.SetCell(Row(100), 2, "1");
    ClickTool(ID_TOOL_SAVE);
    ASSERT_EQ(TakeCaptions(), std::vector<wxString>{"Command files not written!"});
    EXPECT_NE(ReadFileBytes(ski).find("\n4 100 1 "), std::string::npos) << "the skin itself is saved";
    EXPECT_FALSE(fs::exists(folder.File("odd/install_Sum\\mer.p2kc")));

    const std::map<std::string, std::string> before = FilesOf(folder.File("odd"));
    // Another value than the saved "1", so that a refused install which saved the skin after all
    // would change the .ski and show in the comparison with before.
    frame->skinDocument.SetCell(Row(100), 2, "2");
    dialogs.requests.clear();
    ClickTool(ID_TOOL_INSTALL);
    // Called directly as well, because packing is refused by the same rule as the Install tool.
    // That makes two boxes with the same text.
    EXPECT_EQ(frame->SaveSkin(true, true), "");
    ASSERT_EQ(dialogs.requests.size(), 2u);
    for (const auto& request : dialogs.requests) {
        EXPECT_EQ(request.caption, "Skin name not allowed!");
        EXPECT_EQ(request.text, "The name \"Sum\\mer\" holds a backslash, which P2KCommander and packages take for a "
                                "folder separator.\r\nSave the skin under another name to install it or to pack it!");
    }
    EXPECT_EQ(FilesOf(folder.File("odd")), before) << "nothing is saved";
    EXPECT_FALSE(phone.Exists("a/mobile/skins/Sum\\mer"));
    EXPECT_FALSE(fs::exists(folder.File("qmr/Sum\\mer.qmr")));
}

// A screenshot, package or skin file whose place holds a pipe, or a link to
// one, never writes into it nor swaps it for a file.
TEST_F(SkinSavingTest, APipeInThePlaceOfAScreenshotPackageOrSkinFileIsLeftAlone) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    const std::string pipe = folder.File("pipe");
    // Opening a pipe for writing waits until someone reads from it, and nobody does here, so a
    // save that opened it would hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string shots = folder.File("ScreenShots/");
    fs::create_symlink(pipe, shots + "Summer.jpg");
    // This link leads to a file that does not exist. A check that follows links would call the
    // name free and write through it, so the link itself has to count as taken.
    fs::create_symlink(folder.File("elsewhere/shot.jpg"), shots + "Summer1.jpg");
    // RefreshPreview writes a screenshot when this flag is set. It is set back right after the
    // call, so that later refreshes of the preview take none.
    frame->screenshotRequest = true;
    frame->RefreshPreview();
    frame->screenshotRequest = false;
    const std::string shot = std::string(frame->lastScreenshot.fn_str());
    // Names are tried in turn: Summer.jpg and Summer1.jpg are both taken by links, so the picture
    // goes to Summer2.jpg, the first free one.
    EXPECT_EQ(shot, shots + "Summer2.jpg");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(shot)));
    wxImage saved;
    EXPECT_TRUE(saved.LoadFile(shot, wxBITMAP_TYPE_JPEG));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(shots + "Summer.jpg")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(shots + "Summer1.jpg")));
    EXPECT_FALSE(fs::exists(folder.File("elsewhere")));
    EXPECT_TRUE(TakeCaptions().empty());

    const std::string package = folder.File("qmr/Summer.qmr");
    // First the pipe itself lies in the package's place, then a link to the pipe. fs::remove
    // deletes the link or pipe at that name and not what a link leads to, so the pipe is there for
    // the second round.
    for (const bool link : {false, true}) {
        fs::remove(package);
        if (link)
            fs::create_symlink(pipe, package);
        else
            ASSERT_EQ(::mkfifo(package.c_str(), 0600), 0);
        dialogs.requests.clear();
        frame->SaveSkin(true, true);
        ASSERT_EQ(dialogs.requests.size(), 1u) << link;
        EXPECT_EQ(dialogs.requests[0].caption, "Could not create package!") << link;
        EXPECT_EQ(dialogs.requests[0].text, "\"" + package +
                                                "\" is not a regular file but a folder, a device, a pipe or a link "
                                                "to one: it is left as it is")
            << link;
        // symlink_status looks at the entry itself, while is_fifo follows a link. Together they
        // show that the entry is of the same kind as before and still leads to a pipe.
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(package)), link);
        EXPECT_TRUE(fs::is_fifo(package));
    }

    // Taken before the link is made, so the link is checked on its own below. The refusal must
    // come before the skin is replaced, even though this entry is a command file and not part of
    // the skin.
    const std::map<std::string, std::string> before = FilesOf(folder.File("skins"));
    fs::create_symlink(pipe, folder.File("skins/uninstall_Summer.p2kc"));
    dialogs.requests.clear();
    ClickTool(ID_TOOL_SAVE);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "Could not save skin!");
    EXPECT_TRUE(dialogs.requests[0].text.StartsWith("\"" + folder.File("skins/uninstall_Summer.p2kc") +
                                                    "\" is not a regular file"))
        << dialogs.requests[0].text;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.File("skins/uninstall_Summer.p2kc"))));
    EXPECT_EQ(FilesOf(folder.File("skins")), before);
}

// An open finishes a save that was cut off before it reads the skin, in the
// window as anywhere.
TEST_F(SkinSavingTest, OpeningASkinWhoseSaveWasCutOffFinishesItFirst) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    // The stock value is "250". With "1" in the new files, the value read after the open tells
    // whether the cut-off save was finished or undone.
    frame->skinDocument.SetCell(Row(100), 2, "1");
    SkinSaveSettings settings;
    settings.skinFile = ski;
    settings.workingFolder = frame->workingFolder.ToStdString();
    settings.partition = "/a/";
    SkinSaveFiles files;
    files.commandFiles = true;
    files.wallpaperFile = frame->wallpaperFile.GetFullPath().ToStdString();
    struct : SkinSaveProgress {
        void Progress(int, const std::string&) override {}
    } progress;
    // The plan is made here instead of by the Save tool so that its writing can be stopped at a
    // chosen step, and so that plan.skiText is at hand as the expected content.
    const SkinSavePlan plan = PlanSkinSave(frame->skinDocument, frame->elementTables, settings, progress);
    // Stops at the third rename, when new files are already being moved into place and the folder
    // holds a mix. The journal left beside the skin is what the next open works from.
    ASSERT_EQ(RunCutOffAtStep(3, [&] { WriteSkinFiles(plan, settings, files); }, "rename"), CutOff::Stopped);
    ASSERT_TRUE(fs::exists(folder.File("skins/.Summer.ski.journal")));

    dialogs.fileAnswers.push_back({ski});
    ClickTool(ID_TOOL_OPEN);
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{wxString::FromUTF8("Ski Datei öffnen")});
    EXPECT_EQ(Cell(100, 2), "1");
    EXPECT_EQ(ReadFileBytes(ski), plan.skiText);
    // The journal and any other hidden file of the save must be gone, or the next open would start
    // finishing it again.
    EXPECT_EQ(HiddenEntries(folder.File("skins")), std::set<std::string>{});

    // A journal that cannot be read is reported, and the skin opened as it is.
    fs::create_directories(folder.File("skins/.Summer.ski.journal"));
    dialogs.fileAnswers.push_back({ski});
    ClickTool(ID_TOOL_OPEN);
    EXPECT_EQ(TakeCaptions(), (std::vector<wxString>{wxString::FromUTF8("Ski Datei öffnen"),
                                                     "Could not finish the last save!"}));
    EXPECT_EQ(Cell(100, 2), "1");
}

// An open that can neither finish nor undo a save cut off in its moves (the
// folder read-only meanwhile) says why and what to do and leaves that skin
// closed: the stock skin stays the skin file, so no Save writes the old
// .ski over the new archives, and Save as writes no mix.
TEST_F(SkinSavingTest, AnOpenThatCannotFinishACutOffSaveLeavesTheSkinClosed) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    const std::string stockValue = Cell(100, 2);
    frame->skinDocument.SetCell(Row(100), 2, "1");
    SkinSaveSettings settings;
    settings.skinFile = ski;
    settings.workingFolder = frame->workingFolder.ToStdString();
    settings.partition = "/a/";
    struct : SkinSaveProgress {
        void Progress(int, const std::string&) override {}
    } progress;
    const SkinSavePlan plan = PlanSkinSave(frame->skinDocument, frame->elementTables, settings, progress);
    // Another skin open meanwhile, so the working folder of the skin to open
    // is a fresh one the read-only folder holds already.
    Open(CopyStockSkin("other", "Winter"));
    fs::create_directories(folder.File("skins/gifs"));
    // Cut off at the same third rename as in the test before. What differs is the folder, which is
    // read-only during the next open, so the moves can be neither completed nor taken back.
    ASSERT_EQ(RunCutOffAtStep(3, [&] { WriteSkinFiles(plan, settings, SkinSaveFiles()); }, "rename"), CutOff::Stopped);
    std::map<std::string, std::string> before = FilesOf(folder.File("skins"));
    // The journal may change while the skin's files may not, so it is taken out of both maps
    // before they are compared.
    before.erase(".Summer.ski.journal");  // the undo notes it has begun

    dialogs.fileAnswers.push_back({ski});
    {
        ScopedReadOnlyFolder readOnly(folder.File("skins"));
        ASSERT_TRUE(readOnly.Ok());
        ClickTool(ID_TOOL_OPEN);
    }
    // The first request is the file chooser, the second the box about the failure.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].caption, "Could not finish the last save!");
    EXPECT_TRUE(dialogs.requests[1].text.EndsWith(
        "\r\n\r\nThe skin's files are part old, part new, so the skin is not opened.\r\nMake the folder \"" +
        folder.File("skins/") + "\" writable and open the skin again."))
        << dialogs.requests[1].text;
    EXPECT_TRUE(frame->skinFile.SameAs(wxFileName(frame->stockSkinPath)));
    EXPECT_EQ(Cell(100, 2), stockValue) << "the template, nothing of the mix";
    std::map<std::string, std::string> after = FilesOf(folder.File("skins"));
    after.erase(".Summer.ski.journal");
    EXPECT_EQ(after, before);
    dialogs.requests.clear();
    // Since the stock skin is the open file, Save runs into the usual refusal and cannot touch the
    // half-moved skin.
    ClickTool(ID_TOOL_SAVE);
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Warning: Could not save default skin!"});

    // Writable again, the skin opens as it was before the save.
    dialogs.fileAnswers.push_back({ski});
    ClickTool(ID_TOOL_OPEN);
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{wxString::FromUTF8("Ski Datei öffnen")});
    // The value is the one from before the save, not "1": the failed open had already turned to
    // undoing, and the next open carries that on instead of finishing the save.
    EXPECT_EQ(Cell(100, 2), stockValue);
    EXPECT_TRUE(frame->skinFile.SameAs(wxFileName(FileSystemText(ski))));
    EXPECT_EQ(HiddenEntries(folder.File("skins")), std::set<std::string>{});
}

TEST_F(SkinSavingTest, AWallpaperFromElsewhereIsCopiedIntoTheSkinFolder) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    // The added byte makes this picture differ from the wallpaper that is already in the skin
    // folder, so a match below can come from the copy alone.
    WriteFileBytes(folder.File("pictures/beach.jpg"), ReadFileBytes(Stock("e240_wall.jpg")) + "x");
    frame->wallpaperFile = wxFileName(folder.File("pictures/beach.jpg"));
    ClickTool(ID_TOOL_SAVE);
    EXPECT_TRUE(TakeCaptions().empty());
    EXPECT_EQ(ReadFileBytes(folder.File("skins/beach.jpg")), ReadFileBytes(folder.File("pictures/beach.jpg")));
    // The frame has to point to the copy afterwards, as the command file names the wallpaper
    // without a folder and so expects it beside the skin.
    EXPECT_EQ(frame->wallpaperFile.GetFullPath(), wxString(folder.File("skins/beach.jpg")));
    EXPECT_NE(ReadFileBytes(folder.File("skins/install_Summer.p2kc")).find("cp beach.jpg\r\n"), std::string::npos);

    frame->wallpaperFile = wxFileName(folder.File("pictures/gone.jpg"));
    ClickTool(ID_TOOL_SAVE);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].text.StartsWith("Could not read the wallpaper"));
}

TEST_F(SkinSavingTest, SaveAsMovesTheSkinItsWorkingFolderAndItsPhoneWallpaperPath) {
    // The wallpaper lies in the skin's own folder on the phone here. That folder is named after
    // the skin, so the new name has to change the path as well: skins/Summer/ becomes
    // skins/Winter/.
    const std::string ski = CopyStockSkin("skins", "Summer", "/a/mobile/skins/Summer/e240_wall.jpg");
    frame->instanceSlot = 0;
    Open(ski);
    const std::map<std::string, std::string> pictures = FilesOf(frame->workingFolder.ToStdString());
    ASSERT_FALSE(pictures.empty());
    fs::create_directories(folder.File("winter"));
    // Chosen without an ending; the editor adds ".ski", as the full path below shows.
    dialogs.fileAnswers.push_back({folder.File("winter/Winter")});
    ClickTool(ID_TOOL_SAVE_AS);
    EXPECT_TRUE(TakeCaptions() == std::vector<wxString>{"Skin speichern unter.."});

    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(folder.File("winter/Winter.ski")));
    EXPECT_EQ(frame->workingFolder, wxString(folder.File("winter/gifs/")));
    EXPECT_TRUE(frame->GetTitle().EndsWith(" - Winter"));
    // The record under this instance's slot tells other running editors which skin is open here,
    // so it has to follow the skin to its new file.
    EXPECT_EQ(frame->config->Read(InstanceRecordKey(0)), wxString(folder.File("winter/Winter.ski")));
    EXPECT_EQ(Cell(1015, 2), "/a/mobile/skins/Winter/e240_wall.jpg");
    const std::string text = ReadFileBytes(folder.File("winter/Winter.ski"));
    EXPECT_NE(text.find("\n6 1015 /a/mobile/skins/Winter/e240_wall.jpg\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder.File("winter/Winter.dat")), ReadFileBytes(Stock("Moto.dat")));
    EXPECT_EQ(ReadFileBytes(folder.File("winter/e240_wall.jpg")), ReadFileBytes(Stock("e240_wall.jpg")));
    // The working folder is moved, not copied: all pictures are under winter and the old gifs
    // folder is gone.
    EXPECT_EQ(FilesOf(folder.File("winter/gifs")), pictures);
    EXPECT_FALSE(fs::exists(folder.File("skins/gifs")));
    EXPECT_EQ(ReadFileBytes(ski), ReadFileBytes(folder.File("skins/Summer.ski"))) << "the old skin stays";
    // The wallpaper goes with the skin's folder, so there is no "rm" for it.
    EXPECT_EQ(ReadFileBytes(folder.File("winter/uninstall_Winter.p2kc")), Lines({"rd /a/mobile/skins/Winter"}));
}

// The pictures of a skin saved under another name whose working folder
// cannot be listed are not lost unsaid: the box names both folders and why.
TEST_F(SkinSavingTest, SaveAsWhoseWorkingFolderCannotBeListedSaysSo) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    const std::map<std::string, std::string> pictures = FilesOf(frame->workingFolder.ToStdString());
    int saveListings = 0;
    {
        // Counts the folder listings of a plain save. The hook returns 0, which lets the step go
        // on as usual.
        ScopedFileStepHook count([&saveListings](const char* step) {
            saveListings += std::strcmp(step, "list") == 0;
            return 0;
        });
        ClickTool(ID_TOOL_SAVE);
    }
    ASSERT_TRUE(TakeCaptions().empty());
    fs::create_directories(folder.File("winter"));
    dialogs.fileAnswers.push_back({folder.File("winter/Winter")});
    {
        // The save of Winter lists as many folders as the save of Summer;
        // the listing after them is the old working folder's.
        ScopedFileStepHook hook(FailSteps(saveListings + 1, saveListings + 1, "list"));
        ClickTool(ID_TOOL_SAVE_AS);
    }
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].caption, "Pictures left behind!");
    EXPECT_EQ(dialogs.requests[1].text, "The pictures could not be moved from\r\n" + folder.File("skins/gifs/") +
                                            "\r\nto\r\n" + folder.File("winter/gifs/") +
                                            ":\r\nthe folder could not be listed: Input/output error");
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(folder.File("winter/Winter.ski")));
    EXPECT_EQ(FilesOf(folder.File("skins/gifs")), pictures) << "left where they were";
}

TEST_F(SkinSavingTest, SaveAsOntoTheSkinsOwnFileKeepsItsPictures) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    const std::map<std::string, std::string> pictures = FilesOf(frame->workingFolder.ToStdString());
    // The same file by another path.
    dialogs.fileAnswers.push_back({folder.File("skins/./Summer.ski")});
    ClickTool(ID_TOOL_SAVE_AS);
    EXPECT_EQ(FilesOf(folder.File("skins/gifs")), pictures);
    EXPECT_EQ(ReadFileBytes(ski), ReadFileBytes(Stock("Moto.ski")));
}

TEST_F(SkinSavingTest, SaveAsThatIsDeclinedOrRefusedLeavesTheSkinWhereItWas) {
    const std::string ski = CopyStockSkin("skins", "Summer", "/a/mobile/skins/Summer/e240_wall.jpg");
    frame->instanceSlot = 0;
    Open(ski);
    const wxString title = frame->GetTitle();
    const std::map<std::string, std::string> pictures = FilesOf(frame->workingFolder.ToStdString());

    // Another running editor has the chosen skin open; the answer is No.
    const std::string taken = CopyStockSkin("taken", "Taken");
    OtherInstanceProcess other(wxString(InstanceSlots::DefaultFolder("quillmarrow")), 3);
    ASSERT_TRUE(other.Started());
    // The other process holds slot 3, and this record says which skin it has open. The save needs
    // both to tell that the chosen file is in use; the unanswered question then counts as No.
    frame->config->Write(InstanceRecordKey(3), wxString(taken));
    const std::map<std::string, std::string> takenFiles = FilesOf(folder.File("taken"));
    dialogs.fileAnswers.push_back({taken});
    ClickTool(ID_TOOL_SAVE_AS);
    EXPECT_EQ(TakeCaptions(), (std::vector<wxString>{"Skin speichern unter..", "Warning! Saving confirmation!"}));
    EXPECT_EQ(FilesOf(folder.File("taken")), takenFiles);

    // The stock skin's file is refused by the save.
    dialogs.fileAnswers.push_back({Stock("Moto.ski")});
    ClickTool(ID_TOOL_SAVE_AS);
    EXPECT_EQ(TakeCaptions(), (std::vector<wxString>{"Skin speichern unter..", "Warning: Could not save default skin!"}));

    // A folder that takes no file.
    fs::create_directories(folder.File("locked"));
    {
        ScopedReadOnlyFolder readOnly(folder.File("locked"));
        ASSERT_TRUE(readOnly.Ok());
        dialogs.fileAnswers.push_back({folder.File("locked/Locked.ski")});
        ClickTool(ID_TOOL_SAVE_AS);
    }
    EXPECT_EQ(TakeCaptions(), (std::vector<wxString>{"Skin speichern unter..", "Could not save skin!"}));

    // One check for all three attempts: a Save as that does not go through must leave file, title,
    // wallpaper path, pictures and instance record alone, so that the next Save goes to Summer.
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(ski));
    EXPECT_EQ(frame->GetTitle(), title);
    EXPECT_EQ(Cell(1015, 2), "/a/mobile/skins/Summer/e240_wall.jpg");
    EXPECT_EQ(FilesOf(frame->workingFolder.ToStdString()), pictures);
    EXPECT_EQ(frame->config->Read(InstanceRecordKey(0)), wxString(ski));
}

TEST_F(SkinSavingTest, OpenReloadAndNewReplaceTheDocument) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    std::string text = ReadFileBytes(ski);
    // 19 is the length of "4 100 250 240 225 0", so the line's end stays. The new first value "1"
    // tells this skin from the stock one, whose value is "250".
    text.replace(text.find("4 100 250 240 225 0"), 19, "4 100 1 2 3 4");
    WriteFileBytes(ski, text);

    dialogs.fileAnswers.push_back({ski});
    ClickTool(ID_TOOL_OPEN);
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{wxString::FromUTF8("Ski Datei öffnen")});
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(ski));
    EXPECT_EQ(Cell(100, 2), "1");

    frame->skinDocument.SetCell(Row(100), 2, "99");
    // Reload reads the file again and drops the unsaved "99", while New below goes back to the
    // stock value.
    ClickTool(ID_TOOL_RELOAD);
    EXPECT_EQ(Cell(100, 2), "1");
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(ski));

    ClickTool(ID_TOOL_NEW);
    EXPECT_EQ(Cell(100, 2), "250");
    EXPECT_EQ(frame->skinFile.GetFullPath(), frame->stockSkinPath);

    // With no file answer queued the chooser counts as cancelled, and the stock skin stays open.
    ClickTool(ID_TOOL_OPEN);  // cancelled
    EXPECT_EQ(frame->lastSkiFile.GetFullPath(), "");
    EXPECT_EQ(frame->skinFile.GetFullPath(), frame->stockSkinPath);
}

TEST_F(SkinSavingTest, InstallHandsTheCommandFileOverAsOneArgument) {
    const std::string ski = CopyStockSkin("my skins", "Summer");
    Open(ski);
    // Install writes the command file even with this setting off. While the program is missing
    // nothing is written, as the check for the file below shows.
    frame->config->Write("/ZORQ/P2KCommanderFile", false);
    frame->p2kCommanderCommand = "";
    ClickTool(ID_TOOL_INSTALL);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "P2KCommander missing!");
    EXPECT_TRUE(dialogs.requests[0].text.StartsWith(
        "You need Yorvek's P2KCommander 3.2.2 or later to install the skins!\r\nGet it from "));
    dialogs.requests.clear();
    EXPECT_FALSE(fs::exists(folder.File("my skins/install_Summer.p2kc")));

    // A stand-in that notes its arguments, one per line, and ends with the
    // code it is given, or is killed.
    const std::string program = folder.File("bin/p2kcommander");
    // The space in "my skins" is the point: an unquoted path would reach the script as two
    // arguments and give two lines in the .args file. For "kill" the script ends itself by a
    // signal, so there is no exit code to report.
    WriteFileBytes(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                            "code=$(cat \"$0.code\")\n[ \"$code\" = kill ] && kill -KILL $$\nexit $code\n");
    fs::permissions(program, fs::perms::owner_all);
    WriteFileBytes(program + ".code", "0");
    frame->p2kCommanderCommand = program;
    ClickTool(ID_TOOL_INSTALL);
    EXPECT_TRUE(TakeCaptions().empty());
    EXPECT_EQ(ReadFileBytes(program + ".args"), folder.File("my skins/install_Summer.p2kc") + "\n");
    EXPECT_TRUE(fs::exists(folder.File("my skins/install_Summer.p2kc")));
    EXPECT_FALSE(frame->IsIconized());

    // The box says what the end tells of the phone: only 1 (all put back or
    // nothing changed) and 2 (nothing run) leave it as it was.
    const struct {
        const char* code;
        const char* said;
    } ends[] = {
        {"1", "P2KCommander ended with code 1: the skin is not installed, the phone is as it was before the run!"},
        {"2", "P2KCommander ended with code 2: the skin is not installed, the phone is as it was before the run!"},
        {"3", "P2KCommander ended with code 3: the skin may not be on the phone completely!"},
        {"7", "P2KCommander ended with code 7: the skin may not be on the phone completely!"},
        {"kill", "P2KCommander was stopped: the skin may not be on the phone completely!"},
    };
    // Each round runs the install again with another ending. The box must also name the command
    // file, which stays on disk for another try.
    for (const auto& end : ends) {
        WriteFileBytes(program + ".code", end.code);
        ClickTool(ID_TOOL_INSTALL);
        ASSERT_EQ(dialogs.requests.size(), 1u) << end.code;
        EXPECT_EQ(dialogs.requests[0].text,
                  wxString(end.said) + "\r\nCommand file: " + folder.File("my skins/install_Summer.p2kc"))
            << end.code;
        EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Install failed!"}) << end.code;
    }

    // A save that fails starts nothing.
    fs::remove(program + ".args");
    // A missing picture makes the save ask, and the default No stops it. The .args file was
    // removed first, so its absence proves that the program was not started.
    fs::remove(frame->workingFolder.ToStdString() + "7.gif");
    ClickTool(ID_TOOL_INSTALL);
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Pictures missing!"});
    EXPECT_FALSE(fs::exists(program + ".args"));
}

TEST_F(SkinSavingTest, PackageModePacksTheSkinAndTakesItsCommandFilesAway) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    frame->config->Write("/ZORQ/P2KCommanderFile", false);
    const std::string package = folder.File("qmr/Summer.qmr");
    fs::remove(package);
    // The returned path lies in the program folder, although a plain save puts the command files
    // beside the skin. By the time of the return the file is gone again, because the package has
    // taken it in.
    EXPECT_EQ(frame->SaveSkin(true, true), wxString(folder.File("install_Summer.p2kc")));
    EXPECT_TRUE(TakeCaptions().empty());
    EXPECT_TRUE(fs::exists(package));
    EXPECT_FALSE(fs::exists(folder.File("install.tmp")));
    EXPECT_FALSE(fs::exists(folder.File("uninstall.tmp")));
    EXPECT_FALSE(fs::exists(folder.File("install_Summer.p2kc")));
    EXPECT_FALSE(fs::exists(folder.File("skins/install_Summer.p2kc")));
    EXPECT_EQ(ReadFileBytes(ski), ReadFileBytes(Stock("Moto.ski")));
}

TEST_F(SkinSavingTest, InstallPutsTheSkinOnThePhoneAndItsUninstallFileTakesItOff) {
    PhoneTestFolder phone;
    for (const char* folderName : {"a/mobile", "a/mobile/skins", "a/mobile/picture"})
        phone.MakeFolder(folderName);
    const std::string ski = CopyStockSkin("my skins", "Summer");
    Open(ski);
    frame->p2kCommanderCommand = FindProgramBesideOrOnPath("p2kcommander");
    ASSERT_FALSE(frame->p2kCommanderCommand.empty());
    ClickTool(ID_TOOL_INSTALL);
    EXPECT_TRUE(TakeCaptions().empty());
    EXPECT_EQ(phone.Get("a/mobile/skins/Summer/Summer.ski"), ReadFileBytes(ski));
    EXPECT_EQ(phone.Get("a/mobile/skins/Summer/Summer.dat"), ReadFileBytes(folder.File("my skins/Summer.dat")));
    EXPECT_EQ(phone.Get("a/mobile/skins/Summer/Summer1.dat"), ReadFileBytes(folder.File("my skins/Summer1.dat")));
    EXPECT_EQ(phone.Get("a/mobile/picture/e240_wall.jpg"), ReadFileBytes(Stock("e240_wall.jpg")));

    // The uninstall file of file mode deletes every file, a dummy the
    // phone holds too, then the folder.
    frame->config->Write("/ZORQ/P2KFileMode", true);
    // Saves again so that the uninstall file is rewritten with an "rm" per file. The dummy must be
    // on the phone before the run, since the file names it as well.
    frame->SaveSkin(false, false);
    phone.Put("a/mobile/skins/Summer/" + std::string(kDefaultDummyFile), "");
    EXPECT_EQ(RunProgram({frame->p2kCommanderCommand, folder.File("my skins/uninstall_Summer.p2kc")}), 0);
    EXPECT_FALSE(phone.Exists("a/mobile/skins/Summer"));
    EXPECT_FALSE(phone.Exists("a/mobile/picture/e240_wall.jpg"));

    // A phone that fails a write half-way: the run is put back, and the box
    // says so alone. A phone gone half-way keeps part of the run, and the
    // box says that the skin may be there in part.
    const wxString state = folder.File("state");
    // The program keeps notes of a run under this folder. Pointing it into the test's folder keeps
    // the faulted runs away from the user's own state.
    const ScopedEnv runJournalFolder("XDG_STATE_HOME", &state);
    const struct {
        const char* fault;
        const char* said;
        const char* told;
    } faults[] = {
        {"File_Write:2", "P2KCommander ended with code 1: the skin is not installed, the phone is as it was before the run!",
         "\r\nthe phone is put back as it was before the run"},
        {"File_Write:2:disconnect", "P2KCommander ended with code 3: the skin may not be on the phone completely!",
         "\r\nthe phone could not be put back now"},
    };
    for (const auto& fault : faults) {
        // Set right before the click, because the started program inherits the environment, and
        // taken away right after so that no other run fails. "File_Write:2" fails the second
        // write; with ":disconnect" the phone is gone as well and cannot be put back.
        setenv("P2K_PHONE_FAIL", fault.fault, 1);
        ClickTool(ID_TOOL_INSTALL);
        unsetenv("P2K_PHONE_FAIL");
        ASSERT_EQ(dialogs.requests.size(), 1u) << fault.fault;
        // Refers into dialogs.requests, so it has to be used before TakeCaptions below empties the
        // list.
        const wxString& text = dialogs.requests[0].text;
        EXPECT_TRUE(text.StartsWith(wxString(fault.said) + "\r\nCommand file: ")) << text;
        EXPECT_NE(text.Find(fault.told), wxNOT_FOUND) << text;
        EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Install failed!"});
        // The second fault leaves the phone disconnected, so it is connected again after each
        // round.
        phone.Connect();
    }
}

// Real boxes and choosers, answered as a person at the screen would.
class SkinSavingWithRealDialogsTest : public SkinSavingTest {
protected:
    SkinSavingWithRealDialogsTest() { SetDialogs(nullptr); }
    // Chooses path in a file chooser and presses its OK.
    RealDialogAnswerer::Answer Choose(const std::string& path) {
        // Runs later, when the dialog opens, so path is captured by value. The cast holds for file
        // choosers alone: queue this answer just for steps that open one.
        return [this, path](wxDialog& dialog) {
            choosers.push_back(static_cast<wxFileDialog&>(dialog).GetMessage());
            return RealDialogAnswerer::ChooseFile(path)(dialog);
        };
    }
    std::vector<wxString> ShownTitles() const {
        std::vector<wxString> titles;
        for (const auto& shown : answerer.shown)
            titles.push_back(shown.title);
        return titles;
    }
    RealDialogAnswerer answerer;
    std::vector<wxString> choosers;
};

TEST_F(SkinSavingWithRealDialogsTest, OpenAndSaveAsWithTheRealFileChooser) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    answerer.Queue(Choose(ski));
    ClickTool(ID_TOOL_OPEN);
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(ski));
    fs::create_directories(folder.File("winter"));
    answerer.Queue(Choose(folder.File("winter/Winter.ski")));
    ClickTool(ID_TOOL_SAVE_AS);
    EXPECT_EQ(choosers, (std::vector<wxString>{wxString::FromUTF8("Ski Datei öffnen"), "Skin speichern unter.."}));
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(folder.File("winter/Winter.ski")));
    EXPECT_TRUE(fs::exists(folder.File("winter/Winter.ski")));
    EXPECT_TRUE(fs::exists(folder.File("winter/gifs/7.gif")));
}

TEST_F(SkinSavingWithRealDialogsTest, EveryBoxOfSavingAndInstallingIsAnsweredOnTheScreen) {
    const std::string ski = CopyStockSkin("skins", "Summer");
    Open(ski);
    const std::map<std::string, std::string> before = FilesOf(folder.File("skins"));

    // Pictures missing: No keeps the skin, Yes saves without them.
    fs::remove(frame->workingFolder.ToStdString() + "630.gif");
    // Answers are used in the order in which boxes appear. This No and the Yes after it give the
    // two "Pictures missing!" titles at the end.
    answerer.Queue(wxID_NO);
    ClickTool(ID_TOOL_SAVE);
    EXPECT_EQ(FilesOf(folder.File("skins")), before);
    answerer.Queue(wxID_YES);
    ClickTool(ID_TOOL_SAVE);
    EXPECT_EQ(ReadFileBytes(ski).find("\n5 630 "), std::string::npos);

    // A folder that takes no file: the failure box after the progress dialog.
    {
        ScopedReadOnlyFolder readOnly(folder.File("skins"));
        ASSERT_TRUE(readOnly.Ok());
        answerer.Queue(wxID_OK);
        ClickTool(ID_TOOL_SAVE);
    }

    // Another running editor has the skin open: Save asks first.
    frame->instanceSlot = 0;
    OtherInstanceProcess other(wxString(InstanceSlots::DefaultFolder("quillmarrow")), 5);
    ASSERT_TRUE(other.Started());
    frame->config->Write(InstanceRecordKey(5), wxString(ski));
    answerer.Queue(wxID_NO);
    ClickTool(ID_TOOL_SAVE);
    // Releases the skin. The installs below save it too and would otherwise open the confirmation
    // box, for which no answer is queued.
    frame->config->Write(InstanceRecordKey(5), "None");

    // Install without the program.
    frame->p2kCommanderCommand.clear();
    answerer.Queue(wxID_OK);
    ClickTool(ID_TOOL_INSTALL);

    // Install whose phone fails half-way.
    PhoneTestFolder phone;
    for (const char* folderName : {"a/mobile", "a/mobile/skins", "a/mobile/picture"})
        phone.MakeFolder(folderName);
    frame->p2kCommanderCommand = FindProgramBesideOrOnPath("p2kcommander");
    setenv("P2K_PHONE_FAIL", "File_Write:2", 1);
    answerer.Queue(wxID_OK);
    ClickTool(ID_TOOL_INSTALL);
    unsetenv("P2K_PHONE_FAIL");
    EXPECT_FALSE(frame->IsIconized());

    // The stock skin cannot be saved.
    ClickTool(ID_TOOL_NEW);
    answerer.Queue(wxID_OK);
    ClickTool(ID_TOOL_SAVE);

    // Seven answers were queued and seven titles are expected, in order. An extra, missing or
    // swapped box shows here even if the step itself went through.
    EXPECT_EQ(ShownTitles(),
              (std::vector<wxString>{"Pictures missing!", "Pictures missing!", "Could not save skin!",
                                     "Warning! Saving confirmation!", "P2KCommander missing!", "Install failed!",
                                     "Warning: Could not save default skin!"}));
}

}  // namespace
