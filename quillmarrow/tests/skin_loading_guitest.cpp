/*
 * Drives a SkinEditorFrame through loading phone skins and compares the grid, the document, the
 * element tables, the picture files and the message boxes with values worked out from the stock
 * files. A load runs in a fixed order: SelectMobileModel, OpenSkinTemplate to lay out the model's
 * stock skin, MergeSkiFile to put a user skin over it, then PrepareLoadedSkin. The same
 * MergeSkiFile, with other flags, also imports one kind of line or merges a second skin. The
 * fixture gives the tests a temporary program folder and scripted dialogs, so boxes are recorded
 * instead of shown.
 */
#include "crc32.h"
#include "dat_archive.h"
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "guarded_pipe.h"
#include "instance_slots.h"
#include "object_list_ctrl.h"
#include "other_instance_process.h"
#include "ski_file.h"
#include "skin_editor_frame.h"
#include "skin_grid_table.h"
#include "skin_test_support.h"
#include "temp_program_folder.h"
#include "windows1252.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/grid.h>
#include <wx/slider.h>

#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The lines of a .ski file as the editor keeps them.
std::vector<std::string> SkiLines(const std::string& path) {
    // Cuts the text at each newline and drops empty lines. Text after the last newline is dropped
    // too: "a\n\nb\nc" gives "a" and "b". Index 0 is the header line, so an index here is also the
    // row in the grid.
    const std::string text = ReadFileBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (end > start)
            lines.push_back(text.substr(start, end - start));
    return lines;
}

// Holds what the tests share: the temporary program folder, the recorded dialogs, the frame and
// the list positions of the two models. GoogleTest builds a new fixture for each test, so files,
// settings and boxes do not carry over from one test to the next.
class SkinLoadingTest : public ::testing::Test {
protected:
    // The program directory and the settings paths must be in place before the frame is built, as
    // its constructor may already read them. Boxes raised while it is built are dropped, so a test
    // counts its own alone.
    SkinLoadingTest() {
        ProgramDirectory = SetUpProgramDirectory();
        UseEditorSettingsFiles(folder.File("test-config/quillmarrow.conf"), folder.File("test-etc/quillmarrow.conf"));
        frame = new SkinEditorFrame(nullptr, 1, "Lacquerbench");
        dialogs.requests.clear();
        e240 = frame->modelNames.Index("E240 (240x320)");
        v176 = frame->modelNames.Index("V176 (176x220)");
    }
    // Destroy() does not delete a top-level window at once; wxWidgets puts it on a list that is
    // emptied at idle time. ProcessIdle() forces that here, while the folder and the scripted
    // dialogs still exist, since members are destroyed after this body. ProgramDirectory outlives
    // the fixture, so it is cleared by hand.
    ~SkinLoadingTest() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        ProgramDirectory.clear();
    }

    // The captions of the boxes since the last call, in order. Taking them also empties the list,
    // so many tests call this and ignore the result to start counting from zero before the step
    // they check.
    std::vector<wxString> TakeCaptions() { return dialogs.TakeCaptions(); }
    // Builds the path of a file in a model's stock folder: "E240" and "Moto.ski" give
    // qmrSkins/E240/Moto.ski inside the temporary folder. It does not check that the file exists.
    std::string Model(const std::string& name, const std::string& file) const {
        return folder.File("qmrSkins/" + name + "/" + file);
    }
    // The picture lines of a model's stock skin that point into an archive.
    std::vector<SkiFields> StockPictureLines(const std::string& model) const {
        // Row 0 is the header, so the loop starts at 1. In a picture line, field 0 is the type
        // "5", field 1 the element's id, field 2 the offset in the archive, field 3 the length and
        // field 4 the archive's number. An offset of "-1" means there are no bytes to read, so
        // such lines are left out.
        const TextTable stock = TableFromText(ReadFileBytes(Model(model, "Moto.ski")));
        std::vector<SkiFields> lines;
        for (int r = 1; r < stock.GetLineCount(); ++r) {
            const SkiFields fields = ReadSkiFields(stock.GetCells(r));
            if (fields[0] == "5" && fields[2] != "-1")
                lines.push_back(fields);
        }
        return lines;
    }
    // A user skin "skins/<name>.ski" made of a model's stock skin files.
    std::string CopyStockSkin(const std::string& model, const std::string& name) {
        // Copies each file whose name starts with "Moto" and puts the new name in place of those
        // four letters, so the .ski file and its archives still belong together: "Moto1.dat"
        // becomes "My Skin1.dat". fs::copy_file throws if the target exists, so a test can use a
        // name once.
        const std::string skins = folder.File("skins/");
        fs::create_directories(skins);
        for (const auto& entry : fs::directory_iterator(folder.File("qmrSkins/" + model))) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("Moto", 0) == 0)
                fs::copy_file(entry.path(), skins + name + file.substr(4));
        }
        return skins + name + ".ski";
    }
    // "other/Other.ski" with its archives: the E240 stock skin whose first
    // colour holds colourValues and whose first picture in the archive is
    // picture, appended to its own copy of the archive.
    struct OtherSkin {
        // Where the written .ski file lies; its archives stand beside it under the same base name.
        std::string path;
        // The id of the line that got the new colour values. It stays empty if the stock skin has
        // no colour line, which callers check before using it.
        std::string colourId;
        // The id of the line that now points at the added picture, or empty if no stock line was
        // fit for it.
        std::string pictureId;
    };
    // Rewrites two lines of the stock skin and keeps the others as they are, so a merge of the
    // result differs from the stock skin in just those two elements.
    OtherSkin WriteOtherSkin(const std::string& colourValues, const std::string& picture) {
        OtherSkin other{folder.File("other/Other.ski"), "", ""};
        const TextTable stock = TableFromText(ReadFileBytes(Model("E240", "Moto.ski")));
        const std::string archive = ReadFileBytes(Model("E240", "Moto.dat"));
        std::string text;
        for (int r = 0; r < stock.GetLineCount(); ++r) {
            const SkiFields fields = ReadSkiFields(stock.GetCells(r));
            std::string line = stock.GetLine(r);
            // The test for an empty id makes this happen for the first colour line alone; later
            // ones are copied unchanged.
            if (r > 0 && fields[0] == "4" && other.colourId.empty()) {
                other.colourId = fields[1];
                line = "4 " + fields[1] + " " + colourValues;
            } else if (r > 0 && fields[0] == "5" && other.pictureId.empty() && fields[2] != "-1") {
                other.pictureId = fields[1];
                // The picture is appended to the archive, so its offset is the archive's old size.
                // With an archive of 1000 bytes and a picture of 50 the line reads "5 <id> 1000 50
                // 0", where the last 0 names the first archive. The offsets of the other pictures
                // stay valid because nothing before them moves.
                line = "5 " + fields[1] + " " + std::to_string(archive.size()) + " " +
                       std::to_string(picture.size()) + " 0";
            }
            text += line + "\n";
        }
        fs::create_directories(folder.File("other"));
        WriteFileBytes(other.path, text);
        WriteFileBytes(folder.File("other/Other.dat"), archive + picture);
        // Picture lines that use the second archive look for it under the skin's own base name, so
        // it has to come along as Other1.dat.
        fs::copy_file(Model("E240", "Moto1.dat"), folder.File("other/Other1.dat"));
        return other;
    }
    // The boxes so far: one "Could not write the picture" box for each
    // picture of the .ski file that lies in an archive, none twice.
    void ExpectOneWriteErrorPerPicture(const std::string& ski) {
        // Counts the picture lines that have bytes in an archive, then compares that with the
        // boxes. A failed ASSERT leaves this helper and marks the test as failed, but the calling
        // test runs on.
        int pictures = 0;
        const TextTable lines = TableFromText(ReadFileBytes(ski));
        for (int r = 1; r < lines.GetLineCount(); ++r)
            if (ReadSkiFields(lines.GetCells(r))[0] == "5" && ReadSkiFields(lines.GetCells(r))[2] != "-1")
                ++pictures;
        // Without this check a file with no picture lines and no boxes would pass.
        ASSERT_GT(pictures, 0);
        ASSERT_EQ(dialogs.requests.size(), static_cast<size_t>(pictures));
        // A set keeps equal texts once, so if its size matches the count, no picture was named
        // twice and none took the place of another.
        std::set<wxString> named;
        for (const auto& request : dialogs.requests) {
            EXPECT_EQ(request.caption, "Error");
            EXPECT_TRUE(request.text.StartsWith("Could not write the picture ")) << request.text;
            named.insert(request.text);
        }
        EXPECT_EQ(named.size(), static_cast<size_t>(pictures));
    }
    // Every kept line of the file, cell by cell, is what grdSki shows in its
    // row; text lines hold their text in one cell.
    void ExpectGridShows(const std::vector<std::string>& lines) {
        // The grid must have one row for each kept line, the header included. Its nine columns are
        // more than a .ski line fills: the loop compares the first kSkiFieldCount columns, and the
        // later ones hold text the editor adds, such as the type name in column 6.
        ASSERT_EQ(frame->grdSki->GetNumberRows(), static_cast<int>(lines.size()));
        ASSERT_EQ(frame->grdSki->GetNumberCols(), 9);
        for (size_t r = 0; r < lines.size(); ++r) {
            // Each line is parsed as a table of its own, so its cells are always those of row 0.
            // The file holds Windows-1252 bytes, which are converted before the comparison because
            // the grid returns a wxString.
            const TextTable line = TableFromText(lines[r] + "\n");
            const SkiFields fields = ReadSkiFields(line.GetCells(0));
            for (int c = 0; c < kSkiFieldCount; ++c)
                EXPECT_EQ(frame->grdSki->GetCellValue(static_cast<int>(r), c),
                          FromWindows1252(fields[static_cast<size_t>(c)]))
                    << "row " << r << " column " << c;
        }
    }

    // Declared first and so destroyed last: the files are still there while the members below are
    // torn down.
    TempProgramFolder folder;
    ScopedScriptedDialogs dialogs;
    // Not owned through this pointer. wxWidgets deletes the window after Destroy(), so it must not
    // be deleted here or wrapped in a smart pointer.
    SkinEditorFrame* frame = nullptr;
    int e240 = -1;
    int v176 = -1;
};

TEST_F(SkinLoadingTest, NewSkinShowsTheStockSkinAndFillsItsWorkingFolder) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    ASSERT_TRUE(frame->OpenSkinTemplate("", true));
    frame->PrepareLoadedSkin();
    EXPECT_TRUE(TakeCaptions().empty());

    const std::vector<std::string> lines = SkiLines(Model("E240", "Moto.ski"));
    ExpectGridShows(lines);
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(Model("E240", "Moto.ski")));
    EXPECT_EQ(frame->workingFolder, wxString(folder.File("qmrSkins/E240/gifs/")));

    // One picture per picture line, byte for byte, with its checksum.
    const TextTable stock = TableFromText(ReadFileBytes(Model("E240", "Moto.ski")));
    std::set<std::string> expectedFiles;
    for (int r = 1; r < stock.GetLineCount(); ++r) {
        const SkiFields fields = ReadSkiFields(stock.GetCells(r));
        if (fields[0] != "5" || fields[2] == "-1")
            continue;
        // The tables in elementTables are indexed by the number of the element, so the id text has
        // to be parsed first. The ASSERT keeps a malformed id from being used as an index.
        int id = 0;
        ASSERT_TRUE(ParseElementId(fields[1], id));
        std::string archive;
        ASSERT_TRUE(DatArchivePath(Model("E240", "Moto.ski"), fields[4], archive));
        // Cuts the expected bytes straight out of the archive by offset and length, without
        // ReadDatPicture, so a mistake in that function cannot hide itself here.
        const std::string bytes = ReadFileBytes(archive).substr(std::stoul(fields[2]), std::stoul(fields[3]));
        // The extension follows from the picture's bytes, as the .ski line does not state a
        // format. A GIF with id 630 is expected as "630.gif".
        const std::string name = fields[1] + PictureExtension(DetectPictureKind(bytes));
        expectedFiles.insert(name);
        EXPECT_EQ(ReadFileBytes(folder.File("qmrSkins/E240/gifs/" + name)), bytes) << name;
        // The table holds the CRC-32 of the whole picture, started from 0.
        EXPECT_EQ(frame->elementTables.pictureChecksum[static_cast<size_t>(id)],
                  Crc32Update(0, bytes.data(), bytes.size()));
        EXPECT_EQ(frame->elementTables.pictureType[static_cast<size_t>(id)], PictureExtension(DetectPictureKind(bytes)));
        // elementRow leads from an id to its document row, and column 1 of that row must hold the
        // same id again. This proves the index and the document agree.
        EXPECT_EQ(frame->skinDocument.GetCell(frame->elementTables.elementRow[static_cast<size_t>(id)], 1), fields[1]);
    }
    EXPECT_FALSE(expectedFiles.empty());
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.File("qmrSkins/E240/gifs")))
        files.insert(entry.path().filename().string());
    // Comparing the whole sets also catches files that should not be there, which the check of
    // each picture above would miss.
    EXPECT_EQ(files, expectedFiles);

    EXPECT_EQ(frame->grdSki->GetColSize(6), 60);
    EXPECT_EQ(frame->grdSki->GetColSize(7), 155);
    EXPECT_EQ(frame->grdSki->GetColSize(8), 100);
    EXPECT_TRUE(frame->grdSki->IsInSelection(0, 0));
    EXPECT_EQ(frame->programmaticUpdate, 0);
    // The preview's element pictures come from the working folder.
    for (const wxBitmap* picture : {&frame->picture7, &frame->picture630, &frame->picture634, &frame->picture632,
                                    &frame->picture877, &frame->picture873, &frame->picture869, &frame->picture865,
                                    &frame->picture928, &frame->picture924, &frame->picture920, &frame->picture916})
        EXPECT_TRUE(picture->IsOk());
    // The preview picture must have the size of the file in the working folder, so it was loaded
    // without scaling.
    EXPECT_EQ(frame->picture630.GetSize(), wxImage(folder.File("qmrSkins/E240/gifs/630.gif")).GetSize());
    // After loading, the first screen is the current one, and the list must show it as selected
    // too; the two are checked apart because they are separate state.
    EXPECT_EQ(frame->currentScreen, 0);
    ASSERT_GT(frame->lstScreens->GetItemCount(), 0);
    EXPECT_EQ(frame->lstScreens->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_TRUE(frame->previewBitmap.IsOk());
    // Named rows: every element the data tables know has its type name.
    for (int r = 1; r < frame->grdSki->GetNumberRows(); ++r)
        EXPECT_FALSE(frame->grdSki->GetCellValue(r, 6).empty()) << r;
}

// Opens a skin of the selected model and formats the document again. The result must equal the
// stock text byte for byte, so loading may neither reorder nor normalise anything.
TEST_F(SkinLoadingTest, OwnUserSkinOpensWithoutErrorsAndWritesBackTheSameBytes) {
    ASSERT_TRUE(frame->SelectMobileModel(v176, false));
    std::string text = ReadFileBytes(Model("V176", "Moto.ski"));
    const std::string skin = CopyStockSkin("V176", "My Skin");
    // The template comes first because the merge places its lines into the rows the template has
    // laid out; the last call then finishes the load.
    ASSERT_TRUE(frame->OpenSkinTemplate(skin, true));
    frame->MergeSkiFile(skin, false, false, "", false);
    frame->PrepareLoadedSkin();
    EXPECT_TRUE(TakeCaptions().empty());
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(skin));
    EXPECT_EQ(frame->lastSkiFile.GetFullPath(), wxString(skin));
    EXPECT_EQ(frame->workingFolder, wxString(folder.File("skins/gifs/")));
    // The report is written even when there is nothing to report, with exactly this text, so a
    // test can tell a clean load from a stale report of an earlier one.
    EXPECT_EQ(ReadFileBytes(folder.File("ErrorItems.txt")), "No Errors\r\nAll items are loaded!");
    ExpectGridShows(SkiLines(skin));
    // The second character of the partition text goes into the formatting. The length is checked
    // before the index, since reading past the end of a wxString is an error; a shorter text gives
    // 'a'.
    const char partition = frame->partition.length() > 1 ? static_cast<char>(frame->partition[1].GetValue()) : 'a';
    EXPECT_EQ(FormatSkiText(frame->skinDocument, partition), text);
}

// Puts a V176 skin over the E240 template. Each line of the user skin must either be in the row of
// its element or be named in ErrorItems.txt; the loop sorts the lines into these two groups by
// looking at the result.
TEST_F(SkinLoadingTest, UserSkinOfAnotherModelShowsWhatTheModelHasAndReportsTheRest) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string skin = CopyStockSkin("V176", "Other");
    const std::vector<std::string> userLines = SkiLines(skin);
    ASSERT_TRUE(frame->OpenSkinTemplate(skin, true));
    frame->MergeSkiFile(skin, false, false, "", false);
    frame->PrepareLoadedSkin();

    // The template fixes the rows: the E240 stock skin's, with structures
    // sized as the user skin has them.
    const TextTable user = TableFromText(ReadFileBytes(skin));
    const std::string report = ReadFileBytes(folder.File("ErrorItems.txt"));
    // The report starts with the number of lines in the user skin, the header included, so a skin
    // with 300 lines begins with "RowCount: 300".
    const std::string rowCount = "RowCount: " + std::to_string(user.GetLineCount()) + "\r\n";
    // How many lines of the current structure are still to come. They are skipped in the outer
    // loop because they are compared together with their structure line.
    int pending = 0;
    int placed = 0;
    int reported = 0;
    int structureRow = -1;
    for (int r = 1; r < user.GetLineCount(); ++r) {
        const SkiFields fields = ReadSkiFields(user.GetCells(r));
        if (pending > 0) {
            --pending;
            continue;  // checked with their structure below
        }
        int id = 0;
        ASSERT_TRUE(ParseElementId(fields[1], id));
        const int row = frame->elementTables.elementRow[static_cast<size_t>(id)];
        if (fields[0] == "0")
            pending = std::stoi(fields[2]);
        // Row 0 is the header, so a row above 0 means the template has the element. The type has
        // to match as well, because the same id can stand for another type in the other model;
        // such a line counts as not placed.
        if (row > 0 && frame->skinDocument.GetCell(row, 0) == fields[0]) {
            ++placed;
            for (int c = 0; c < kSkiFieldCount; ++c)
                EXPECT_EQ(frame->grdSki->GetCellValue(row, c), FromWindows1252(fields[static_cast<size_t>(c)]))
                    << "id " << id << " column " << c;
            if (fields[0] == "0") {
                structureRow = row;
                // Line r + s of the user skin is the s-th line of the structure, and it must be in
                // the s-th row after the structure's own row. That also shows the template's
                // structure was resized to the user skin's count.
                for (int s = 1; s <= pending; ++s) {
                    const TextTable sub = TableFromText(userLines[static_cast<size_t>(r + s)] + "\n");
                    const SkiFields subFields = ReadSkiFields(sub.GetCells(0));
                    for (int c = 0; c < kSkiFieldCount; ++c)
                        EXPECT_EQ(frame->skinDocument.GetCell(structureRow + s, c), subFields[static_cast<size_t>(c)]);
                }
            }
        } else {
            ++reported;
            // The words after the number are part of the search, so ID 12 is not found in an entry
            // for ID 120.
            EXPECT_NE(report.find("  ID: " + fields[1] + "  SubID: 0  Item: "), std::string::npos) << "id " << id;
        }
    }
    // Both groups must have members, or one of the two branches above would have checked nothing.
    EXPECT_GT(placed, 0);
    EXPECT_GT(reported, 0);
    EXPECT_EQ(report.compare(0, rowCount.size(), rowCount), 0);
    // However many lines were not placed, there is one box for all of them.
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Could not load some items!"});
    // No row is left half-filled.
    for (int r = 0; r < frame->grdSki->GetNumberRows(); ++r)
        EXPECT_FALSE(frame->grdSki->GetCellValue(r, 0).empty()) << r;
    // The pictures came from the user skin's archive into its own folder.
    for (const auto& entry : fs::directory_iterator(folder.File("skins/gifs")))
        EXPECT_TRUE(entry.is_regular_file());
    // The model is E240, but the open skin lies in "skins", so its folder alone gets the pictures.
    // The model's stock folder must stay without one.
    EXPECT_FALSE(fs::exists(folder.File("qmrSkins/E240/gifs")));
}

// Imports one type of line at a time from a second skin. An import changes the matching elements
// but leaves skinFile and workingFolder with the skin that is open.
TEST_F(SkinLoadingTest, ImportsKeepTheOpenSkinAndItsWorkingFolder) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string mine = CopyStockSkin("E240", "Mine");
    ASSERT_TRUE(frame->OpenSkinTemplate(mine, true));
    frame->MergeSkiFile(mine, false, false, "", false);
    TakeCaptions();

    // Another skin whose colours and pictures differ.
    const std::string gif = MakePicture(true, 7, 3);
    const OtherSkin written = WriteOtherSkin("1 2 3 4", gif);
    const std::string& colourId = written.colourId;
    const std::string& pictureId = written.pictureId;
    ASSERT_FALSE(colourId.empty());
    ASSERT_FALSE(pictureId.empty());
    const std::string other = written.path;

    // With the third argument true, the fourth names the type to take: "4" for colours here, "5"
    // for pictures further down.
    frame->MergeSkiFile(other, false, true, "4", false);
    int colourIdNumber = 0;
    ASSERT_TRUE(ParseElementId(colourId, colourIdNumber));
    const int colourRow = frame->elementTables.elementRow[static_cast<size_t>(colourIdNumber)];
    // The values "1 2 3 4" fill columns 2 to 5, so checking the first and the last shows that the
    // whole group landed in its place.
    EXPECT_EQ(frame->grdSki->GetCellValue(colourRow, 2), "1");
    EXPECT_EQ(frame->grdSki->GetCellValue(colourRow, 5), "4");
    EXPECT_EQ(ReadFileBytes(folder.File("ErrorItems.txt")), "No Errors\r\nAll items are loaded!");
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(mine));
    // lastSkiFile follows the file that was read last, even for an import, while skinFile does
    // not.
    EXPECT_EQ(frame->lastSkiFile.GetFullPath(), wxString(other));
    // A picture with this name may well be there already from the open skin. What must not be
    // there is the other skin's picture, as only colours were asked for so far. The file is read
    // only if it exists.
    EXPECT_FALSE(fs::exists(folder.File("skins/gifs/" + pictureId + ".gif")) &&
                 ReadFileBytes(folder.File("skins/gifs/" + pictureId + ".gif")) == gif);

    frame->MergeSkiFile(other, false, true, "5", false);
    EXPECT_TRUE(TakeCaptions().empty());
    EXPECT_EQ(ReadFileBytes(folder.File("skins/gifs/" + pictureId + ".gif")), gif);
    // The element had a picture before, perhaps with the other extension. After the import one
    // file may remain for it, so no .jpg can lie beside the new .gif.
    EXPECT_FALSE(fs::exists(folder.File("skins/gifs/" + pictureId + ".jpg")));
    // Pictures are taken from the other skin's archive straight into the open skin's folder; the
    // other skin gets no working folder.
    EXPECT_FALSE(fs::exists(folder.File("other/gifs")));
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(mine));
    EXPECT_EQ(frame->workingFolder, wxString(folder.File("skins/gifs/")));
}

// Merging a whole other skin into the open one: every line placed, its
// pictures copied from its own archive into the open skin's folder, the
// open skin staying the skin file.
TEST_F(SkinLoadingTest, MergeOfAnotherSkinKeepsTheOpenSkinAndTakesAllItsLines) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string mine = CopyStockSkin("E240", "Mine");
    ASSERT_TRUE(frame->OpenSkinTemplate(mine, true));
    frame->MergeSkiFile(mine, false, false, "", false);
    TakeCaptions();

    const std::string gif = MakePicture(true, 5, 4);
    const OtherSkin other = WriteOtherSkin("9 8 7 6", gif);
    const std::string& colourId = other.colourId;
    const std::string& pictureId = other.pictureId;
    ASSERT_FALSE(colourId.empty());
    ASSERT_FALSE(pictureId.empty());

    // The second argument is true and no type is given, so lines of all types are taken. The same
    // call with false in that place opens a skin and makes it the skin file.
    frame->MergeSkiFile(folder.File("other/Other.ski"), true, false, "", false);
    EXPECT_TRUE(TakeCaptions().empty());
    int id = 0;
    ASSERT_TRUE(ParseElementId(colourId, id));
    const int row = frame->elementTables.elementRow[static_cast<size_t>(id)];
    EXPECT_EQ(frame->skinDocument.GetCell(row, 2), "9");
    EXPECT_EQ(frame->skinDocument.GetCell(row, 5), "6");
    EXPECT_EQ(ReadFileBytes(folder.File("skins/gifs/" + pictureId + ".gif")), gif);
    EXPECT_EQ(ReadFileBytes(folder.File("ErrorItems.txt")), "No Errors\r\nAll items are loaded!");
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(mine));
    EXPECT_EQ(frame->lastSkiFile.GetFullPath(), wxString(folder.File("other/Other.ski")));
    EXPECT_EQ(frame->workingFolder, wxString(folder.File("skins/gifs/")));
    EXPECT_FALSE(fs::exists(folder.File("other/gifs")));
}

// Breaks the first three picture lines in three ways and expects one box for each, in the order of
// the lines. The rest of the skin must load as usual.
TEST_F(SkinLoadingTest, BadPictureLinesGiveOneBoxEachAndTheRestLoads) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string skin = CopyStockSkin("E240", "Broken");
    const TextTable stock = TableFromText(ReadFileBytes(skin));
    std::string text;
    std::vector<std::string> pictureIds;
    for (int r = 0; r < stock.GetLineCount(); ++r) {
        const SkiFields fields = ReadSkiFields(stock.GetCells(r));
        std::string line = stock.GetLine(r);
        if (r > 0 && fields[0] == "5" && pictureIds.size() < 3) {
            pictureIds.push_back(fields[1]);
            // The three faults are an offset of -1, a length far beyond the end of the archive,
            // and an archive field that is a path instead of a number. The id is pushed before the
            // lookup, so the first line has size 1 and takes text 0.
            const char* const broken[] = {" -1 10 0", " 5 99999999 0", " 0 10 ../../x"};
            line = "5 " + fields[1] + broken[pictureIds.size() - 1];
        }
        text += line + "\n";
    }
    ASSERT_EQ(pictureIds.size(), 3u);
    WriteFileBytes(skin, text);
    // The stock skin's picture of the first broken line, as the archive holds it.
    const TextTable model = TableFromText(ReadFileBytes(Model("E240", "Moto.ski")));
    std::string firstBefore;
    for (int r = 1; r < model.GetLineCount(); ++r) {
        const SkiFields fields = ReadSkiFields(model.GetCells(r));
        if (fields[0] == "5" && fields[1] == pictureIds[0]) {
            // Reads from Moto.dat whatever the line's archive field says, so this needs a first
            // picture line that points into the first archive. Any other status ends the test
            // here.
            ASSERT_EQ(ReadDatPicture(Model("E240", "Moto.dat"), fields[2], fields[3], firstBefore), DatReadStatus::Ok);
        }
    }
    // The check further down looks for this picture under a .gif name, which holds only if it
    // really is a GIF.
    ASSERT_EQ(DetectPictureKind(firstBefore), PictureKind::Gif);
    ASSERT_TRUE(frame->OpenSkinTemplate(skin, true));
    frame->MergeSkiFile(skin, false, false, "", false);
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[0].caption, "Gif is not yet in Dat-File!");
    EXPECT_EQ(dialogs.requests[0].text, "GifNr: " + pictureIds[0] + "\r\nDatNr: 0");
    EXPECT_EQ(dialogs.requests[1].caption, "Error in Dat or Ski");
    EXPECT_EQ(dialogs.requests[1].text, "GifNr: " + pictureIds[1] + "\r\nDatNr: ");
    EXPECT_EQ(dialogs.requests[2].caption, "Error in Dat or Ski");
    // The stock picture stays in the working folder; nothing lands elsewhere.
    EXPECT_EQ(ReadFileBytes(folder.File("skins/gifs/" + pictureIds[0] + ".gif")), firstBefore);
    // A picture that cannot be read does not count as an item that was not placed: its line still
    // goes into its row, so the report stays without errors.
    EXPECT_EQ(ReadFileBytes(folder.File("ErrorItems.txt")), "No Errors\r\nAll items are loaded!");
    EXPECT_FALSE(fs::exists(folder.File("x.dat")));
}

// Each element ends with one picture in the working folder: the skin's own
// where it has a good one, else the stock skin's; never both extensions.
TEST_F(SkinLoadingTest, OpeningLeavesOnePicturePerElementTheSkinsOwnWinning) {
    // Builds a skin whose first three usable picture lines are a good picture of its own, a
    // missing line and a bad line, and works out beforehand which file each element should end
    // with.
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string skin = CopyStockSkin("E240", "Mix");
    const std::string stockArchive = ReadFileBytes(Model("E240", "Moto.dat"));
    const TextTable stock = TableFromText(ReadFileBytes(skin));
    const std::string jpeg = MakePicture(false, 9, 5);
    std::string text;
    std::map<std::string, std::string> expected;  // file name -> bytes
    std::map<std::string, uint32_t> checksums;     // id -> stock checksum
    int pictures = 0;
    for (int r = 0; r < stock.GetLineCount(); ++r) {
        const SkiFields fields = ReadSkiFields(stock.GetCells(r));
        std::string line = stock.GetLine(r);
        // Takes just the lines of the first archive, whose number may be left out or be "0",
        // because the new JPEG is appended to that archive.
        if (r > 0 && fields[0] == "5" && fields[2] != "-1" && (fields[4].empty() || fields[4] == "0")) {
            std::string bytes;
            ASSERT_EQ(ReadDatPicture(Model("E240", "Moto.dat"), fields[2], fields[3], bytes), DatReadStatus::Ok);
            // Taken before the switch can replace the bytes, so this is the stock picture's
            // checksum even for the element that gets the JPEG.
            checksums[fields[1]] = Crc32Update(0, bytes.data(), bytes.size());
            switch (pictures++) {
            case 0:  // the skin's own picture, a JPEG in place of the stock GIF
                ASSERT_EQ(DetectPictureKind(bytes), PictureKind::Gif);
                // The JPEG follows the stock archive in Mix.dat, so its offset is the stock
                // archive's size: 2000 bytes of archive put it at 2000.
                line = "5 " + fields[1] + " " + std::to_string(stockArchive.size()) + " " +
                       std::to_string(jpeg.size()) + " 0";
                bytes = jpeg;
                break;
            case 1:  // the skin lacks the line: the stock picture stays
                line.clear();
                break;
            case 2:  // a bad line: the stock picture stays
                line = "5 " + fields[1] + " 1 99999999 0";
                break;
            default:
                break;
            }
            // Stands after the switch so that the name fits the final bytes. The first element is
            // expected as .jpg, the other two keep the name of their stock picture.
            expected[fields[1] + PictureExtension(DetectPictureKind(bytes))] = bytes;
        }
        // A line emptied above is left out entirely, so the skin has no line at all for that
        // element.
        if (!line.empty())
            text += line + "\n";
    }
    // At least one picture must go through the default case, or the plain path would not be
    // tested.
    ASSERT_GT(pictures, 3);
    WriteFileBytes(skin, text);
    WriteFileBytes(folder.File("skins/Mix.dat"), stockArchive + jpeg);

    ASSERT_TRUE(frame->OpenSkinTemplate(skin, true));
    frame->MergeSkiFile(skin, false, false, "", false);
    // One box for the bad line. The missing line gives none.
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Error in Dat or Ski"});
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.File("skins/gifs")))
        if (entry.path().extension() == ".gif" || entry.path().filename().string().find(".jpg") != std::string::npos)
            files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    for (const auto& entry : expected)
        EXPECT_EQ(files[entry.first], entry.second) << entry.first;
    for (const auto& entry : checksums) {
        int id = 0;
        ASSERT_TRUE(ParseElementId(entry.first, id));
        // The checksum table keeps the stock picture's value even where the skin's own picture
        // won, while pictureType just below describes the file that is really there.
        EXPECT_EQ(frame->elementTables.pictureChecksum[static_cast<size_t>(id)], entry.second) << entry.first;
        const std::string type = frame->elementTables.pictureType[static_cast<size_t>(id)];
        EXPECT_EQ(expected.count(entry.first + type), 1u) << entry.first;
        const std::string other = type == ".gif" ? ".jpg" : ".gif";
        // The element's file must not have a twin with the other extension left over from the
        // stock picture.
        EXPECT_EQ(files.count(entry.first + other), 0u) << entry.first;
    }
    // The merge has already dealt with the pictures, so this call finds nothing left to complain
    // about.
    frame->PrepareLoadedSkin();
    EXPECT_TRUE(TakeCaptions().empty());
}

// After a template alone, an import works on the stock pictures as they lie
// in the working folder.
TEST_F(SkinLoadingTest, ImportAfterANewSkinFindsTheStockPicturesInPlace) {
    // Here PrepareLoadedSkin is not called: the import itself must bring the stock pictures into
    // the folder.
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    ASSERT_TRUE(frame->OpenSkinTemplate("", false));
    const std::string other = CopyStockSkin("E240", "Colours");
    frame->MergeSkiFile(other, false, true, "4", false);
    int pictures = 0;
    for (const SkiFields& fields : StockPictureLines("E240")) {
        ++pictures;
        int id = 0;
        ASSERT_TRUE(ParseElementId(fields[1], id));
        // The name is built from the extension in pictureType, so this also checks that the table
        // agrees with the files on disk. The folder is the stock one, since importing from "skins"
        // does not move the working folder.
        EXPECT_TRUE(fs::exists(folder.File("qmrSkins/E240/gifs/" + fields[1] +
                                           frame->elementTables.pictureType[static_cast<size_t>(id)])))
            << fields[1];
    }
    EXPECT_GT(pictures, 0);
}

// Stock pictures that can no longer be written when their turn comes each
// give a box naming them; nothing lands elsewhere.
TEST_F(SkinLoadingTest, HeldStockPicturesThatCannotBeWrittenAreNamed) {
    // The stock pictures are not finally written when the template is opened; PrepareLoadedSkin
    // does that here. The gap between the two calls lets the test spoil the folder.
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    ASSERT_TRUE(frame->OpenSkinTemplate("", false));
    TakeCaptions();
    const std::string gifs = folder.File("qmrSkins/E240/gifs");
    fs::remove_all(gifs);
    // A plain file now has the folder's name, so no file can be created under it and each write
    // fails, whatever rights the user has.
    WriteFileBytes(gifs, "not a folder");
    frame->PrepareLoadedSkin();
    ExpectOneWriteErrorPerPicture(Model("E240", "Moto.ski"));
    EXPECT_EQ(ReadFileBytes(gifs), "not a folder");
}

// An open writes the opened skin's pictures with the stock ones once its
// merge is done: each that cannot be written then gives one box.
TEST_F(SkinLoadingTest, OpenedSkinsPicturesThatCannotBeWrittenAreNamedOnceEach) {
    // The same trick for an opened user skin, where MergeSkiFile is the call that writes. An
    // element with both a stock picture and one of its own must still give a single box.
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string skin = CopyStockSkin("E240", "Own");
    ASSERT_TRUE(frame->OpenSkinTemplate(skin, true));
    TakeCaptions();
    const std::string gifs = folder.File("skins/gifs");
    fs::remove_all(gifs);
    WriteFileBytes(gifs, "not a folder");
    frame->MergeSkiFile(skin, false, false, "", false);
    ExpectOneWriteErrorPerPicture(skin);
    EXPECT_EQ(ReadFileBytes(gifs), "not a folder");
    // Empties the list so that the last check sees only what PrepareLoadedSkin adds, which must be
    // nothing: the failed writes are not tried and reported again.
    dialogs.requests.clear();
    frame->PrepareLoadedSkin();
    EXPECT_TRUE(TakeCaptions().empty());
}

// An archive that is a pipe or device, or too large to be a skin's, fails
// every picture line that uses it alike: one box names the archive and why,
// and the stock pictures stay in place of its own.
TEST_F(SkinLoadingTest, AnArchiveThatCannotBeReadIsToldOnceWithWhy) {
    // Spoils both archives of one skin, each in its own way, and expects one box for each archive
    // instead of one for each picture line.
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string skin = CopyStockSkin("E240", "Piped");
    const std::string archive = folder.File("skins/Piped.dat");
    const std::string second = folder.File("skins/Piped1.dat");
    // The pipe takes the archive's path, so the copied file has to go first.
    fs::remove(archive);
    const GuardedPipe pipe(archive);
    ASSERT_TRUE(pipe.Made());
    // One byte above the limit is the smallest size that must be refused. resize_file extends the
    // file without the test having to hold that much data in memory.
    fs::resize_file(second, kMaxDatArchiveBytes + 1);
    ASSERT_TRUE(frame->OpenSkinTemplate(skin, true));
    TakeCaptions();
    frame->MergeSkiFile(skin, false, false, "", false);
    frame->PrepareLoadedSkin();
    // The boxes come in the order in which the skin's lines first use the archives: the pipe, then
    // the file that is too large.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].caption, "Error in Dat or Ski");
    EXPECT_EQ(dialogs.requests[0].text, "Could not read the archive \"" + archive +
                                            "\": Not a regular file but a folder, a device, a pipe or a link to "
                                            "one\r\nNone of its pictures is loaded.");
    EXPECT_EQ(dialogs.requests[1].caption, "Error in Dat or Ski");
    EXPECT_EQ(dialogs.requests[1].text,
              "Could not read the archive \"" + second + "\": Larger than 64 MiB\r\nNone of its pictures is loaded.");
    EXPECT_FALSE(pipe.Released());
    // The stock pictures stand in for the skin's own.
    int pictures = 0;
    for (const SkiFields& fields : StockPictureLines("E240")) {
        std::string bytes;
        // An empty suffix stands for the first archive, Moto.dat; any other is taken as the
        // second, Moto1.dat. Both were unreadable in the user skin, so both groups must show stock
        // bytes.
        ASSERT_EQ(ReadDatPicture(Model("E240", DatArchiveSuffix(fields[4]).empty() ? "Moto.dat" : "Moto1.dat"),
                                 fields[2], fields[3], bytes),
                  DatReadStatus::Ok);
        EXPECT_EQ(ReadFileBytes(folder.File("skins/gifs/" + fields[1] + PictureExtension(StoredPictureKind(bytes)))),
                  bytes);
        ++pictures;
    }
    EXPECT_GT(pictures, 16);
}

// Another process holds slot 7 and its record names the skin to be opened, so OpenSkinTemplate has
// to ask first. No must leave everything untouched, and Yes must open the skin after all.
TEST_F(SkinLoadingTest, DecliningToOpenASkinOpenElsewhereChangesNothing) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    ASSERT_TRUE(frame->OpenSkinTemplate("", false));
    // A skin lying in another folder, so that a switch which wrongly went ahead would show in
    // workingFolder.
    const std::string skin = CopyStockSkin("V176", "Shared");
    const wxString workingFolder = frame->workingFolder;
    const int rows = frame->grdSki->GetNumberRows();
    TakeCaptions();

    // The record alone is not the whole setup: the test also starts a real process for slot 7 and
    // goes on only once it has started.
    OtherInstanceProcess other(wxString(InstanceSlots::DefaultFolder("quillmarrow")), 7);
    ASSERT_TRUE(other.Started());
    EditorSettings()->Write(InstanceRecordKey(7), wxString(skin));
    // The answer has to be queued before the call, because the box is answered while
    // OpenSkinTemplate runs.
    dialogs.messageAnswers.push_back(wxNO);
    EXPECT_FALSE(frame->OpenSkinTemplate(skin, true));
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Warning! Skin is opened several times!"});
    EXPECT_EQ(frame->workingFolder, workingFolder);
    EXPECT_EQ(frame->grdSki->GetNumberRows(), rows);
    // The pictures of the skin that stays open must survive, so the working folder may be emptied
    // only after the question is answered.
    EXPECT_TRUE(fs::exists(folder.File("qmrSkins/E240/gifs")));

    dialogs.messageAnswers.push_back(wxYES);
    EXPECT_TRUE(frame->OpenSkinTemplate(skin, true));
    EXPECT_EQ(frame->workingFolder, wxString(folder.File("skins/gifs/")));
    EditorSettings()->Write(InstanceRecordKey(7), "None");
}

// Opening a skin starts with an empty working folder. The first half checks that old files go,
// hidden ones included; the second that a link in the folder's place is removed without touching
// what it points to.
TEST_F(SkinLoadingTest, OpeningEmptiesTheWorkingFolderButNeverFollowsALink) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string skin = CopyStockSkin("E240", "Linked");
    // CopyStockSkin makes "skins" but not "skins/gifs", so this relies on WriteFileBytes to make
    // missing folders.
    WriteFileBytes(folder.File("skins/gifs/stale.gif"), "old");
    WriteFileBytes(folder.File("skins/gifs/.hidden"), "old");
    ASSERT_TRUE(frame->OpenSkinTemplate(skin, true));
    EXPECT_FALSE(fs::exists(folder.File("skins/gifs/stale.gif")));
    EXPECT_FALSE(fs::exists(folder.File("skins/gifs/.hidden")));

    // A "gifs" that points elsewhere is replaced by a folder of its own.
    fs::remove_all(folder.File("skins/gifs"));
    WriteFileBytes(folder.File("precious/keep.gif"), "keep");
    // Emptying the folder through this link would delete keep.gif, and writing through it would
    // put the skin's pictures into "precious".
    fs::create_directory_symlink(folder.File("precious"), folder.File("skins/gifs"));
    ASSERT_TRUE(frame->OpenSkinTemplate(skin, true));
    EXPECT_EQ(ReadFileBytes(folder.File("precious/keep.gif")), "keep");
    EXPECT_EQ(fs::directory_iterator(folder.File("precious"))->path().filename(), "keep.gif");
    // is_directory follows links and would be true for a link to a folder as well, so both checks
    // are needed to show that a real folder has taken the link's place.
    EXPECT_FALSE(fs::is_symlink(folder.File("skins/gifs")));
    EXPECT_TRUE(fs::is_directory(folder.File("skins/gifs")));
}

// Merging a file that does not exist gives one box and leaves the document as the template made
// it.
TEST_F(SkinLoadingTest, MissingSkiFileIsReportedAndLeavesTheTemplate) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    ASSERT_TRUE(frame->OpenSkinTemplate("", false));
    // The same partition letter is used before and after, so the two texts differ only if the
    // document changed.
    const std::string before = FormatSkiText(frame->skinDocument, 'a');
    TakeCaptions();
    frame->MergeSkiFile(folder.File("nowhere/none.ski"), false, false, "", false);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(FormatSkiText(frame->skinDocument, 'a'), before);
    EXPECT_EQ(ReadFileBytes(folder.File("ErrorItems.txt")), "No Errors\r\nAll items are loaded!");
    // Neither a working folder nor a parent folder may be made for a skin that is not there.
    EXPECT_FALSE(fs::exists(folder.File("nowhere")));
}

// A skin larger than any skin can be is refused unread with a message; the
// template stays, and the skin file stays the stock skin, so no save can
// write the template over the refused file.
TEST_F(SkinLoadingTest, ASkiFileBeyondTheLimitIsRefusedAndNeverSavedOver) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string skin = CopyStockSkin("E240", "Huge");
    std::string text = ReadFileBytes(skin);
    // Appends well-formed lines until the text is past the limit, so the size is the reason for
    // the refusal and not a line that cannot be parsed.
    while (text.size() <= kMaxTextTableBytes)
        text += "2 5\n";
    WriteFileBytes(skin, text);
    ASSERT_TRUE(frame->OpenSkinTemplate(skin, true));
    const std::string before = FormatSkiText(frame->skinDocument, 'a');
    TakeCaptions();
    frame->MergeSkiFile(skin, false, false, "", false);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].text.Contains("Huge.ski\": Larger than 1 MiB, more than any skin or table."))
        << dialogs.requests[0].text;
    EXPECT_EQ(FormatSkiText(frame->skinDocument, 'a'), before);
    // The user skin becomes the skin file through a merge that succeeds, not through the template.
    // After the refused merge it is still the stock path.
    EXPECT_EQ(frame->skinFile.GetFullPath(), frame->stockSkinPath);
    EXPECT_EQ(ReadFileBytes(skin), text);
}

// Imports one picture with the last argument of MergeSkiFile true. The new picture must then get
// the size of the one it replaces, and a second import without fitting must take the bytes
// unchanged.
TEST_F(SkinLoadingTest, PictureImportWithFittingTakesTheSizeOfThePictureItReplaces) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    const std::string mine = CopyStockSkin("E240", "Mine");
    ASSERT_TRUE(frame->OpenSkinTemplate(mine, true));
    frame->MergeSkiFile(mine, false, false, "", false);

    // The other skin holds one picture, a GIF of 7 by 3, for the first picture element.
    const TextTable stock = TableFromText(ReadFileBytes(mine));
    std::string pictureId;
    // The loop ends as soon as an id is found, so this is the first picture line of the skin.
    for (int r = 1; r < stock.GetLineCount() && pictureId.empty(); ++r)
        if (ReadSkiFields(stock.GetCells(r))[0] == "5")
            pictureId = ReadSkiFields(stock.GetCells(r))[1];
    ASSERT_FALSE(pictureId.empty());
    const std::string gif = MakePicture(true, 7, 3);
    // The smallest skin that works: one header line, which readers skip as row 0, and one picture
    // line that starts at offset 0 and covers the whole archive.
    WriteFileBytes(folder.File("other/Other.ski"),
                   "H\n5 " + pictureId + " 0 " + std::to_string(gif.size()) + " 0\n");
    WriteFileBytes(folder.File("other/Other.dat"), gif);

    int id = 0;
    ASSERT_TRUE(ParseElementId(pictureId, id));
    // Worked out before the import, because the import may change the extension in pictureType and
    // the old name is needed further down.
    const std::string current = folder.File("skins/gifs/" + pictureId + frame->elementTables.pictureType[static_cast<size_t>(id)]);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPictureSize(current, width, height));
    std::vector<std::pair<int, int>> sizes;
    frame->sldQuali->SetValue(60);
    // Stands in for the real fitting step and records the size it is asked for, then writes a
    // picture of that size so the import finds a proper file. It captures the test's locals by
    // reference, so the frame must not call it after the test body has ended.
    frame->pictureFitter = [&](PictureKind kind, const std::string& bytes, const std::string& destination, int w,
                               int h, int quality) {
        EXPECT_EQ(kind, PictureKind::Gif);
        EXPECT_EQ(quality, 60);
        EXPECT_EQ(bytes, gif);
        sizes.emplace_back(w, h);
        WriteFileBytes(destination, MakePicture(true, w, h));
        return true;
    };
    frame->MergeSkiFile(folder.File("other/Other.ski"), false, true, "5", true);
    // One entry with the old picture's size: the fitter ran once and was not given the new
    // picture's own 7 by 3.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{width, height}}));
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ReadPictureSize(folder.File("skins/gifs/" + pictureId + ".gif"), w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(frame->elementTables.pictureType[static_cast<size_t>(id)], ".gif");
    // If the old picture was a .jpg, it must be gone. If it was a .gif, the new picture has the
    // same name, so the file must still exist. One comparison covers both cases.
    EXPECT_EQ(current.substr(current.size() - 4) == ".jpg", !fs::exists(current));

    // Without fitting asked, the picture is taken as it is.
    sizes.clear();
    frame->MergeSkiFile(folder.File("other/Other.ski"), false, true, "5", false);
    EXPECT_TRUE(sizes.empty());
    EXPECT_EQ(ReadFileBytes(folder.File("skins/gifs/" + pictureId + ".gif")), gif);
}

// Changes made through the grid must arrive in the document, which keeps Windows-1252 bytes, and
// the row counts of the two must stay equal.
TEST_F(SkinLoadingTest, GridEditsReachTheDocumentAsBytes) {
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    ASSERT_TRUE(frame->OpenSkinTemplate("", false));
    const int rows = frame->grdSki->GetNumberRows();
    frame->grdSki->SetCellValue(rows - 1, 2, wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"));
    // The two letters outside ASCII take two bytes each in UTF-8 and the euro sign three. In
    // Windows-1252 each is one byte: FC, DF and 80.
    EXPECT_EQ(frame->skinDocument.GetCell(rows - 1, 2), "Gr\xFC\xDF \x80");
    // Puts two rows in before row 2. The grid and the document must both grow by two, and the new
    // rows start out empty.
    frame->grdSki->InsertRows(2, 2);
    EXPECT_EQ(frame->skinDocument.GetRowCount(), rows + 2);
    EXPECT_EQ(frame->grdSki->GetNumberRows(), rows + 2);
    EXPECT_EQ(frame->skinDocument.GetCell(2, 0), "");
    frame->grdSki->DeleteRows(2, 2);
    EXPECT_EQ(frame->grdSki->GetNumberRows(), rows);
    const GridCellQuad quad = frame->ReadGridCellQuad(1, 1);
    // With 1 as the second argument the four cells are columns 2 to 5, the values that follow the
    // type and the id.
    EXPECT_EQ(quad.cells[0], frame->skinDocument.GetCell(1, 2));
    EXPECT_EQ(quad.cells[3], frame->skinDocument.GetCell(1, 5));
    // The first rectangle line of the stock skin: "1 2 2 22 237 46".
    const GridRect rect = frame->ReadGridRect(frame->elementTables.elementRow[2], 1);
    // In "1 2 2 22 237 46" the first two fields are the type 1 and the id 2, so the rectangle is
    // 2, 22, 237, 46, in the order left, top, right, bottom.
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 22);
    EXPECT_EQ(rect.right, 237);
    EXPECT_EQ(rect.bottom, 46);
    // wxGrid passes a label on to its table, and the base table class ignores it. The label can be
    // read back only because the grid's own table stores it.
    frame->grdSki->SetColLabelValue(7, "Name");
    EXPECT_EQ(frame->grdSki->GetColLabelValue(7), "Name");
}

}  // namespace
