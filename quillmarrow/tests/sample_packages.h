/*
 * Builds the entry lists of skin packages and model modules in memory, from the sample model's
 * files in the source data folder. Package options decide which entries go in, so a test can ask
 * for an incomplete package. Both list builders return plain vectors, which a test can still
 * change before it makes an archive of them.
 */
#pragma once
// Skin packages (.qmr) and model modules (.qmri) made of the shipped V176
// sample model, as the create-package command and a module author make them.
#include "skin_test_support.h"
#include "temp_program_folder.h"
#include "zip_builder.h"

#include <string>
#include <vector>

constexpr char kSampleModel[] = "V176 (176x220)";

// The defaults describe a complete package; a flag set to false leaves its entries out.
struct SamplePackage {
    std::string model = kSampleModel;
    bool preview = true;
    bool description = true;
    // The description's bytes, when not the usual ones.
    std::string info;
    bool commandFiles = true;
    bool skin = true;
};

inline std::string SampleModelFile(const std::string& file) {
    return ReadFileBytes(TempProgramFolder::SourceDataFolder() + "/qmrSkins/V176/" + file);
}

inline ZipEntrySpec ZipEntry(const std::string& name, const std::string& data) {
    ZipEntrySpec entry;
    entry.name = name;
    entry.data = data;
    entry.deflate = true;
    return entry;
}

// Installs into and removes from /a/mobile/skins/<name> on the phone.
inline std::string SampleInstallCommands(const std::string& name) {
    // Each cp line names a source inside the package and the to line after it gives the target on
    // the phone. Only the .ski and .dat are copied, not the wallpaper.
    const std::string folder = "/a/mobile/skins/" + name;
    return "md " + folder + "\r\ncp skin\\" + name + ".ski\r\nto " + folder + "/" + name + ".ski\r\ncp skin\\" +
           name + ".dat\r\nto " + folder + "/" + name + ".dat\r\n";
}

inline std::vector<ZipEntrySpec> SamplePackageEntries(const std::string& name, const SamplePackage& options = {}) {
    std::vector<ZipEntrySpec> entries{ZipEntry("skin/", "")};
    // Without the skin, the .dat and the wallpaper still go in, so only the .ski is lacking.
    if (options.skin)
        entries.push_back(ZipEntry("skin/" + name + ".ski", SampleModelFile("Moto.ski")));
    entries.push_back(ZipEntry("skin/" + name + ".dat", SampleModelFile("Moto.dat")));
    entries.push_back(ZipEntry("skin/v176_wall.jpg", SampleModelFile("v176_wall.jpg")));
    if (options.commandFiles) {
        const std::string folder = "/a/mobile/skins/" + name;
        entries.push_back(ZipEntry("install_" + name + ".p2kc", SampleInstallCommands(name)));
        // The files go before the folder that holds them.
        entries.push_back(ZipEntry("uninstall_" + name + ".p2kc", "rm " + folder + "/" + name + ".ski\r\nrm " +
                                                                      folder + "/" + name + ".dat\r\nrd " + folder +
                                                                      "\r\n"));
    }
    if (options.preview)
        entries.push_back(ZipEntry("shot.jpg", MakePicture(false, 120, 160, 0x2050A0)));
    // An empty info selects the usual text with options.model in its first line, so info can't ask
    // for an empty info.txt.
    if (options.description)
        entries.push_back(ZipEntry("info.txt", !options.info.empty() ? options.info
                                                                     : "Model: " + options.model +
                                                                           "\r\nAuthor: tester\r\nDate: "
                                                                           "01.01.2025\r\n\r\nA blue skin\r\n"));
    return entries;
}

// A module of the V176 sample under another model name.
inline std::vector<ZipEntrySpec> SampleModuleEntries(const std::string& modelName) {
    std::string table = SampleModelFile("skin.csv");
    const std::string old = kSampleModel;
    // Only the first occurrence is replaced, and the new name may differ in length. The table must
    // contain the old name, or replace throws std::out_of_range.
    table.replace(table.find(old), old.size(), modelName);
    return {ZipEntry("skin.csv", table), ZipEntry("Moto.ski", SampleModelFile("Moto.ski")),
            ZipEntry("Moto.dat", SampleModelFile("Moto.dat")), ZipEntry("symbols.gif", SampleModelFile("symbols.gif"))};
}
