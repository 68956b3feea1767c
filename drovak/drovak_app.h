#pragma once
#include "manager_dialogs.h"

#include <wx/app.h>

#include <memory>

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
