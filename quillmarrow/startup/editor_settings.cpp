/*
 * Keeps the process's one settings object and translates between its keys and the values the
 * editor works with. EditorSettings creates the store on first use, unless UseEditorSettingsFiles
 * has put another in its place. The reading and writing functions take the config as a parameter
 * instead, so they work on whichever object the caller passes.
 */
#include "editor_settings.h"

#include "settings_store.h"
#include "windows1252.h"

#include <wx/confbase.h>

#include <memory>

namespace {

const char* const kAppName = "quillmarrow";

// The static inside the function exists from the first call on, so the order in which files
// initialise their globals does not matter. Returning a reference lets UseEditorSettingsFiles swap
// the object.
std::unique_ptr<wxConfigBase>& SettingsObject()
{
    static std::unique_ptr<wxConfigBase> settings;
    return settings;
}

// The text before the last '.', empty when there is none.
wxString BeforeLastDot(const wxString& version)
{
    int dot = version.Find('.', true);
    return dot == wxNOT_FOUND ? wxString() : version.Left(dot);
}

// A hand-edited file may hold anything; a colour part is 0 to 255.
unsigned char ColourPart(const wxConfigBase& config, const wxString& key)
{
    // A missing part reads as 255. Clamping comes before the cast because the cast alone would
    // wrap: 300 would turn into 44 instead of 255.
    long value = config.ReadLong(key, 255);
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Index 3 with "Red" gives "/ColorDialog/3Red". Reading and writing both build the key here, so
// they cannot drift apart.
wxString ColourKey(int index, const char* component)
{
    return wxString::Format("/ColorDialog/%d%s", index, component);
}

}  // namespace

wxConfigBase* EditorSettings()
{
    std::unique_ptr<wxConfigBase>& settings = SettingsObject();
    if (!settings)
        settings = std::make_unique<SettingsStore>(SettingsStore::DefaultUserFile(kAppName),
                                                   SettingsStore::DefaultGlobalFile(kAppName));
    return settings.get();
}

void UseEditorSettingsFiles(const wxString& userFile, const wxString& globalFile)
{
    // The assignment destroys the previous object, so a pointer obtained from EditorSettings()
    // earlier must not be used after this.
    SettingsObject() = std::make_unique<SettingsStore>(userFile, globalFile);
}

StartupSettings ReadStartupSettings(const wxConfigBase& config)
{
    StartupSettings settings;
    // Keys without a leading slash are looked up relative to the config's current path, those with
    // one from the root.
    settings.partition = config.ReadBool("StandardPartition", true) ? "/a/" : "/c/";
    settings.language = config.ReadLong("Language", 1);
    settings.mobile = config.ReadLong("Mobile", 0);
    settings.borderColour.Set(ColourPart(config, "/MarginColor/Red"), ColourPart(config, "/MarginColor/Green"),
                              ColourPart(config, "/MarginColor/Blue"));
    settings.pictureEditorPath = config.Read("ExternGifEditor", kDefaultPictureEditor);
    for (int i = 0; i < 16; ++i)
        settings.customColours[i].Set(ColourPart(config, ColourKey(i, "Red")),
                                      ColourPart(config, ColourKey(i, "Green")),
                                      ColourPart(config, ColourKey(i, "Blue")));
    return settings;
}

CommandFileOptions ReadCommandFileOptions(const wxConfigBase& config)
{
    CommandFileOptions options;
    options.writeAtEverySave = config.ReadBool("/ZORQ/P2KCommanderFile", true);
    options.inSkinFolder = config.ReadBool("/ZORQ/P2KFileDir", true);
    options.fileMode = config.ReadBool("/ZORQ/P2KFileMode", false);
    options.create2Del = config.ReadBool("/ZORQ/P2KCreate2Del", false);
    options.dummyFile = ToWindows1252(config.Read("/ZORQ/P2KDummyFile", kDefaultDummyFile));
    return options;
}

bool CheckVersionInfo(wxConfigBase& config, const wxString& programVersion, const std::function<void()>& tell)
{
    wxString stored = config.Read("VersionInfo", "000");
    // Versions 1.4.2 and 1.4.7 both shorten to 1.4 and count as equal. A missing record reads
    // "000", which has no dot and shortens to nothing, so it differs from a version such as 1.4.2.
    if (BeforeLastDot(stored) == BeforeLastDot(programVersion))
        return false;
    tell();
    config.Write("VersionInfo", programVersion);
    return true;
}

void WriteCustomColours(wxConfigBase& config, const std::array<wxColour, 16>& colours)
{
    for (int i = 0; i < 16; ++i) {
        if (!colours[i].IsOk())
            continue;
        // The casts select the overload of Write for long, the type ColourPart reads back.
        config.Write(ColourKey(i, "Red"), long(colours[i].Red()));
        config.Write(ColourKey(i, "Green"), long(colours[i].Green()));
        config.Write(ColourKey(i, "Blue"), long(colours[i].Blue()));
    }
}

void WriteBorderColour(wxConfigBase& config, const wxColour& colour)
{
    config.Write("/MarginColor/Red", long(colour.Red()));
    config.Write("/MarginColor/Green", long(colour.Green()));
    config.Write("/MarginColor/Blue", long(colour.Blue()));
}

wxString InstanceRecordKey(int slot)
{
    return wxString::Format("/Instances/Instance_%d", slot);
}
