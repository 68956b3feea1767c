/*
 * Runs one folder question on fixed buffers: the caller fills them after construction, Browse
 * checks them and asks, and an overridable hook can veto the choice before result changes.
 */
#include "dir_dialog.h"

#include "cp1251.h"
#include "dialogs_seam.h"

#include <cstring>
#include <sys/stat.h>

namespace {

// The system's folder browser bore this title when given none.
const char kDefaultTitle[] = "Browse For Folder";

}  // namespace

CDirDialog::CDirDialog() : imageIndex(0), statusFlag(0)
{
    title[0] = result[0] = root[0] = startFolder[0] = prompt[0] = '\0';
}

int CDirDialog::AcceptSelection(const char*, char*)
{
    return 1;
}

int CDirDialog::Browse(wxWindow* owner)
{
    const char* start = startFolder;
    // Without the cast, letters above 127 would be negative where char is signed and be trimmed as
    // blanks.
    while (*start && static_cast<unsigned char>(*start) <= 32)
        ++start;
    std::memmove(startFolder, start, std::strlen(start) + 1);

    struct stat st;
    if (root[0] && (stat(root, &st) != 0 || !S_ISDIR(st.st_mode)))
        return 0;

    wxString shownTitle = title[0] ? Cp1251ToWx(title) : wxString(kDefaultTitle);
    wxString shownPrompt = prompt[0] ? Cp1251ToWx(prompt) : wxString("Open");
    wxString chosen = CurrentDialogs().ChooseFolder(shownTitle, shownPrompt, wxString(startFolder, wxConvFile), owner);
    if (chosen.empty())
        return 0;
    std::string path(chosen.fn_str());
    char status[260] = "";
    // At most 259 bytes fit beside the terminator; a longer path is refused before the hook sees
    // it.
    if (path.size() >= sizeof result || !AcceptSelection(path.c_str(), status))
        return 0;
    std::memcpy(result, path.c_str(), path.size() + 1);
    return 1;
}
