#pragma once
// The large skin the editor benchmarks work on, and what they share: a
// headless open with the data tables a model ships, timing helpers, and cp
// of files as the yardstick.
#include "picture_extraction.h"
#include "skin_document.h"
#include "skin_element_tables.h"
#include "skin_loader.h"
#include "text_table.h"

#include <chrono>
#include <string>
#include <vector>

constexpr int kElementLines = 2048;
constexpr int kPictures = 400;
constexpr size_t kArchiveBytes = 4u << 20;

// A skin of kElementLines element lines (ids from 1 on, one structure of 16
// sub-rows among them) with kPictures pictures in an archive of about 4 MB, as
// folder + name + ".ski" and ".dat". valueSeed varies the values and
// pictures, so a merge has something to place.
void WriteSkin(const std::string& folder, const std::string& name, int valueSeed);

// A temporary folder below the system's with the stock skin "stock/Moto"
// and the user skin "user/User" (other values and pictures), removed again
// with the object.
struct GeneratedSkins {
    explicit GeneratedSkins(const char* name);
    ~GeneratedSkins();
    std::string base;
    std::string stock;
    std::string user;
};

// Ends the benchmark with a message: a run that goes wrong measures nothing.
[[noreturn]] void Fail(const char* what);

// Data tables as a model ships them: every element and sub-row named in
// three languages, one element in eight shown on a screen.
struct NameTables {
    TextTable types;
    TextTable groupTypes;
    TextTable skiList;
    TextTable groups;

    NameTables();
    SkinNameTables Names() const { return {types, groupTypes, skiList, groups, 1}; }
};

// Reads pictures as the main window's open does: one set of open archives
// per load, every picture held until the merge has decided which one each
// element shows.
class ExtractingObserver : public SkinLoadObserver {
public:
    ExtractingObserver(std::string skinFile, std::string workingFolder, SkinElementTables& tables,
                       HeldPictures& held);
    void Progress(int, const std::string&) override {}
    uint32_t ExtractPicture(const SkiFields& fields, bool takeChecksum, bool) override;
    std::chrono::steady_clock::duration pictureTime{};

private:
    std::string skinFile_;
    std::string workingFolder_;
    SkinElementTables& tables_;
    HeldPictures& held_;
    DatArchiveSet archives_;
};

// A skin opened as the main window opens one: the stock skin folder +
// "Moto.ski" as template, userFolder + "User.ski" merged over it, every
// element's picture in userFolder + "gifs/".
struct OpenedSkin {
    SkinDocument document;
    SkinElementTables tables;
    MergeResult merge;
    std::string workingFolder;
    // Spent reading, holding and storing pictures.
    std::chrono::steady_clock::duration pictureTime{};
};
OpenedSkin OpenGeneratedSkin(const std::string& stockFolder, const std::string& userFolder, const NameTables& names);

double Milliseconds(std::chrono::steady_clock::duration d);
double Median(std::vector<double> values);

// Milliseconds that "cp files... folder" takes. The folder is emptied
// first, unless replace asks to copy over the files a former run left there.
double TimeCopy(const std::vector<std::string>& files, const std::string& folder, bool replace = false);
// Milliseconds that the program args[0] takes with the further arguments.
double TimeProgram(std::vector<std::string> args);
