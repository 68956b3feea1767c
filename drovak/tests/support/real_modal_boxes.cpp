#include "real_modal_boxes.h"

#include "folder_chooser.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// The GTK calls that answer a native box; looked up at run time because the
// tests build without GTK's headers.
typedef void (*DialogResponse)(void* dialog, int response);
typedef char* (*ChooserFilename)(void* chooser);
typedef void (*FreeText)(void* text);
typedef void* (*ChooserFilter)(void* chooser);
typedef int (*FilterMatches)(void* filter, const void* info);

// GtkFileFilterInfo: what a chooser's filter is asked about a file.
struct FilterInfo {
    int contains;
    const char* filename;
    const char* uri;
    const char* displayName;
    const char* mimeType;
};
enum { kFilterFilename = 1, kFilterDisplayName = 4 };

enum GtkResponse { kGtkAccept = -3, kGtkOk = -5, kGtkCancel = -6, kGtkYes = -8, kGtkNo = -9 };

template <typename Function>
Function Gtk(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

int GtkResponseFor(int button)
{
    switch (button) {
    case wxID_YES: return kGtkYes;
    case wxID_NO: return kGtkNo;
    case wxID_CANCEL: return kGtkCancel;
    default: return kGtkOk;
    }
}

// Runs the action a little later, from whatever loop is running then; again
// every 50 ms while it answers false.
class Later : public wxTimer {
public:
    explicit Later(std::function<bool()> action) : action(std::move(action)) { Start(100); }
    void Notify() override
    {
        if (action()) {
            Stop();
            CallAfterDelete();
        } else {
            Start(50);
        }
    }

private:
    void CallAfterDelete()
    {
        Later* self = this;
        wxTheApp->CallAfter([self] { delete self; });
    }
    std::function<bool()> action;
};

bool IsNativeMessageBox(wxDialog* dialog)
{
    return dynamic_cast<wxMessageDialogBase*>(dialog) != nullptr;
}

bool IsNativeChooser(wxDialog* dialog)
{
    return dynamic_cast<wxFileDialog*>(dialog) != nullptr;
}

void Respond(wxDialog* dialog, int gtkResponse)
{
    if (DialogResponse respond = Gtk<DialogResponse>("gtk_dialog_response"))
        respond(dialog->GetHandle(), gtkResponse);
}

// The file the chooser shows as chosen, empty while it shows none (it loads
// folders in the background).
std::string ChosenFile(wxDialog* dialog)
{
    ChooserFilename filename = Gtk<ChooserFilename>("gtk_file_chooser_get_filename");
    FreeText release = Gtk<FreeText>("g_free");
    char* chosen = filename ? filename(dialog->GetHandle()) : nullptr;
    std::string file = chosen ? chosen : "";
    if (chosen && release)
        release(chosen);
    return file;
}

bool SameFile(const std::string& one, const std::string& other)
{
    struct stat a {};
    struct stat b {};
    if (stat(one.c_str(), &a) != 0 || stat(other.c_str(), &b) != 0)
        return one == other;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the chooser shows the path as chosen. An open chooser that loads its
// folder late may choose the folder's first file instead of the one set
// before, so it is given the path again until it shows that one.
bool ChooserShows(wxFileDialog* chooser, const wxString& path)
{
    const std::string chosen = ChosenFile(chooser);
    if (chosen.empty())
        return false;
    if ((chooser->GetWindowStyle() & wxFD_SAVE) || SameFile(chosen, std::string(path.fn_str())))
        return true;
    chooser->SetPath(path);
    return false;
}

// Whether an open chooser lists the file under its current filter; a person
// can choose only what it lists.
bool ChooserLists(wxFileDialog* chooser, const wxString& path)
{
    ChooserFilter currentFilter = Gtk<ChooserFilter>("gtk_file_chooser_get_filter");
    FilterMatches matches = Gtk<FilterMatches>("gtk_file_filter_filter");
    void* filter = currentFilter ? currentFilter(chooser->GetHandle()) : nullptr;
    if (!filter || !matches || (chooser->GetWindowStyle() & wxFD_SAVE))
        return true;
    const std::string file(path.fn_str());
    const std::string name(wxFileName(path).GetFullName().utf8_str());
    const FilterInfo info{kFilterFilename | kFilterDisplayName, file.c_str(), nullptr, name.c_str(), nullptr};
    return matches(filter, &info) != 0;
}

}  // namespace

void RealModalBoxes::Press(int button)
{
    answers.push_back([button](wxDialog* dialog) {
        if (IsNativeMessageBox(dialog))
            Respond(dialog, GtkResponseFor(button));
        else
            dialog->EndModal(button);
    });
}

void RealModalBoxes::ChooseFile(const wxString& path)
{
    answers.push_back([path](wxDialog* dialog) {
        if (auto* folders = dynamic_cast<FolderChooser*>(dialog)) {
            folders->SetPath(path);
            folders->EndModal(wxID_OK);
            return;
        }
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        if (!chooser || !ChooserLists(chooser, path)) {
            ADD_FAILURE() << "no chooser that lists " << path << (chooser ? " under " + chooser->GetWildcard() : "");
            Respond(dialog, kGtkCancel);
            return;
        }
        chooser->SetPath(path);
        new Later([chooser, path] {
            if (!ChooserShows(chooser, path))
                return false;
            Respond(chooser, kGtkAccept);
            return true;
        });
    });
}

void RealModalBoxes::Exit(wxDialog* dialog)
{
    if (dialog == current)
        current = nullptr;
}

void RealModalBoxes::Answer(std::function<void(wxDialog*)> action)
{
    answers.push_back(std::move(action));
}

int RealModalBoxes::Enter(wxDialog* dialog)
{
    // A file chooser reports its show twice, once as a chooser and once as
    // the dialog it is.
    if (dialog == current)
        return wxID_NONE;
    current = dialog;
    Shown box{dialog->GetTitle(), wxString()};
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog))
        box.message = message->GetMessage();
    else if (auto* folders = dynamic_cast<FolderChooser*>(dialog))
        box.message = folders->GetPrompt();
    else if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
        box.message = files->GetMessage();
    shown.push_back(box);
    std::function<void(wxDialog*)> answer;
    if (!answers.empty()) {
        answer = std::move(answers.front());
        answers.pop_front();
    } else {
        // An unexpected box is cancelled, as a person who did not expect it would.
        answer = [](wxDialog* d) {
            if (IsNativeMessageBox(d) || IsNativeChooser(d))
                Respond(d, kGtkCancel);
            else
                d->EndModal(wxID_CANCEL);
        };
    }
    // A native box has its window only once its modal loop runs.
    new Later([dialog, answer] {
        if (!dialog->GetHandle() || (!IsNativeMessageBox(dialog) && !dialog->IsModal()))
            return false;
        answer(dialog);
        return true;
    });
    return wxID_NONE;
}
