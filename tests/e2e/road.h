#pragma once
// What the steps of the road across the three programs share. Each step is
// a test program of its own that CTest starts after the one before, in the
// same folder (E2E_ROAD) with the same program folders, settings and
// simulated phone; the first step starts from nothing.
#include <map>
#include <string>

// The road's folder, ending in '/', or a path below it.
std::string RoadPath(const std::string& relative = std::string());
// The simulated phone's folder (P2K_PHONE_ROOT), ending in '/', or a path below it.
std::string PhonePath(const std::string& relative = std::string());
// The editor's and the manager's program folders (QUILLMARROW_HOME,
// DROVAK_HOME), likewise.
std::string EditorFolderPath(const std::string& relative = std::string());
std::string ManagerFolderPath(const std::string& relative = std::string());

// The skin the editor makes: its name, its folder when saved, the folder the
// manager saves it into from the phone, its folders on the phone.
extern const char kSkinName[];
extern const char kSavedSkinFolder[];
extern const char kFromPhoneFolder[];
extern const char kPhoneSkinFolder[];
extern const char kPhonePictureFolder[];
extern const char kWallpaperName[];

// The changes made in the editor: the title's ink, the second text's
// rectangle moved down, the left softkey picture in red, a green wallpaper.
constexpr int kInkId = 101;
extern const char kChangedInkLine[];
constexpr int kRectangleId = 3;
constexpr int kMovedTop = 150;
extern const char kMovedRectangleLine[];
constexpr int kPictureId = 630;
constexpr int kPictureColour = 0xFF0000;
constexpr int kWallpaperColour = 0x20A040;

// A file's bytes; empty when it cannot be read.
std::string FileBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Every file below a folder with its bytes and every folder (its name
// ending in '/', with no bytes), by relative path; empty when it is gone.
std::map<std::string, std::string> Tree(const std::string& folder);

// The phone is plugged in while this entry exists in its folder.
bool PhonePluggedIn();
void PlugInPhone();

// A fault rule of the phone library (P2K_PHONE_FAIL) that takes the phone
// away at the chunk in the middle of writing these files one after another.
std::string DisconnectHalfWay(const std::map<std::string, std::string>& phoneToLocal);

// The phone paths whose files differ from the road's own copies: each
// pair is a phone path below the phone folder and the local file it should
// hold; a file missing on the phone differs too.
std::map<std::string, std::string> DifferingPhoneFiles(const std::map<std::string, std::string>& phoneToLocal);
