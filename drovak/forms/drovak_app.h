#pragma once
#include "manager_dialogs.h"

#include <wx/app.h>

#include <memory>

class TForm1;

// Start-up: the main form (reading the settings and loading the phone
// library), then the string form and the patch selection form; the main form
// is shown, which runs its first-show steps.
TForm1* StartManager(const char* phoneLibrary);

// The application object: builds the main form, the string form and the
// patch selection form, and shows what escapes a handler in a message box.
class DrovakApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

private:
    std::unique_ptr<ManagerDialogs> dialogs;
};
