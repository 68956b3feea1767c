#pragma once
#include "command_files.h"
#include "file_transaction_recovery.h"
#include "skin_document.h"
#include "skin_element_tables.h"

#include <string>
#include <utility>
#include <vector>

// Appended once to every archive a save writes; never read back.
constexpr char kCreatorText[] = "Created with Brellmar's quillmarrow(Lacquerbench)";

// Writing the open document back to disk, in two steps: PlanSkinSave reads
// the pictures and builds every text in memory, WriteSkinFiles then replaces
// the skin's files all at once. Paths are file-system bytes; texts are the
// .ski's 8-bit bytes. The skin name S is the .ski file's name without ".ski".
struct SkinSaveSettings {
    std::string skinFile;       // the .ski to write
    std::string workingFolder;  // the pictures by element id, ending in '/'
    std::string partition;      // "/a/" or "/c/"
    bool lightSkin = false;     // leave out pictures equal to the stock skin's
};

class SkinSaveProgress {
public:
    virtual ~SkinSaveProgress() = default;
    virtual void Progress(int position, const std::string& message) = 0;
};

struct SkinSavePlan {
    std::string skiText;
    // Archive file names ("S.dat", "S2.dat") with their bytes, creator text
    // included, in name order.
    std::vector<std::pair<std::string, std::string>> archives;
    // The saved cells: offset and length of each picture line kept, the
    // partition letter of each text line.
    std::vector<std::pair<int, SkinDocument::Row>> savedRows;
    // W: the text of element 1015 as saved; empty when the skin has none.
    std::string wallpaperPhonePath;
    // Elements whose picture the working folder held once and lacks now:
    // their lines are left out.
    std::vector<int> missingPictures;
    // Why the skin cannot be saved; empty when it can.
    std::string error;
};

SkinSavePlan PlanSkinSave(const SkinDocument& document, const SkinElementTables& tables,
                          const SkinSaveSettings& settings, SkinSaveProgress& progress);

// The files a save writes beside the .ski and its archives.
struct SkinSaveFiles {
    // The local wallpaper picture, empty when none. One in another folder is
    // copied into the skin's folder.
    std::string wallpaperFile;
    bool commandFiles = false;
    // Install and packages cannot go without them: a save whose names cannot
    // stand in them fails. Otherwise it goes on without them.
    bool commandFilesNeeded = false;
    // The command files go to the skin folder's parent as "install.tmp" and
    // "uninstall.tmp", naming their files below "skin\".
    bool packageMode = false;
    CommandFileOptions options;
};

struct SkinSaveResult {
    bool saved = false;
    // What failed.
    std::string error;
    // Whether a save that failed left every old file as it was; if not, the
    // next open or save of the skin puts them back.
    bool oldFilesKept = true;
    // Why a save that did without its command files left them out.
    std::string commandFilesProblem;
    // The command-file folder + "install_" + S + ".p2kc" when command files
    // were written (in package mode too, where "install.tmp" was written
    // instead); else empty.
    std::string installFile;
    // The wallpaper picture in the skin's folder; empty when none.
    std::string wallpaperFile;
    // The archives written, full paths, in the command files' order.
    std::vector<std::string> archives;
    // Package mode: the two command files as written.
    std::string installTemporary;
    std::string uninstallTemporary;
};

// Replaces the .ski, the archives the plan holds, the wallpaper copy and the
// command files as one commit (FileTransaction), and removes the skin's
// other archives, S + ".dat" and S + digits + ".dat". Archives of another
// skin in the folder are never touched: a save whose archive would land on
// one is refused. First finishes a save of the skin that was cut off and
// removes the hidden temporaries and backups of the skin's files. The skin
// folder is listed once; a listing that fails fails the save.
SkinSaveResult WriteSkinFiles(const SkinSavePlan& plan, const SkinSaveSettings& settings,
                              const SkinSaveFiles& files);

// Finishes or undoes a save of the skin that was cut off, so the skin is
// read whole, old or new. A journal that names other files than a save of
// the skin writes, or files that do not hold what it records, is left
// unused and nothing is changed; so is one met while the skin's folder
// cannot be listed, whose files then count as not whole.
JournalRecovery RecoverSkinSave(const std::string& skinFile);

// Puts the saved cells into the document.
void ApplySavedRows(const SkinSavePlan& plan, SkinDocument& document);

// The skin's name: the .ski file's name without its extension.
std::string SkinNameOf(const std::string& skinFile);
