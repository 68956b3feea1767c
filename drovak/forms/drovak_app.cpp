/*
 * Starts the application and reports exceptions that no handler caught. OnInit installs the
 * dialogs before StartManager, because building the main form may already show a message.
 */
#include "drovak_app.h"

#include "main_form.h"
#include "real_dialogs.h"
#include "patches_form.h"
#include "string_form.h"

#include <exception>

namespace {

// The message of the exception being handled; empty for one that is not a
// standard exception.
wxString CurrentExceptionText()
{
    try {
        // Rethrows the current exception to learn its type, so this may be called only while one
        // is being handled.
        throw;
    } catch (const std::exception& e) {
        return wxString::FromUTF8(e.what());
    } catch (...) {
        return wxString();
    }
}

}  // namespace

TForm1* StartManager(const char* phoneLibrary)
{
    TForm1* form = new TForm1(phoneLibrary);
    frmString = new TfrmString(form);
    Form3 = new TForm3(form);
    form->Show();
    return form;
}

bool DrovakApp::OnInit()
{
    UseRealDialogs();
    SetAppDisplayName("Drovak");
    dialogs.reset(new ManagerDialogs(CurrentDialogs()));
    SetDialogs(dialogs.get());
    SetTopWindow(StartManager("p2kapi2.dll"));
    return true;
}

int DrovakApp::OnExit()
{
    // Unhooks the wrapper before the member that owns it is destroyed.
    SetDialogs(nullptr);
    return wxApp::OnExit();
}

bool DrovakApp::OnExceptionInMainLoop()
{
    CurrentDialogs().Message(CurrentExceptionText(), "Drovak", wxOK | wxICON_ERROR, nullptr);
    // True keeps the main loop running after the message.
    return true;
}

void DrovakApp::OnUnhandledException()
{
    CurrentDialogs().Message(CurrentExceptionText(), "Drovak", wxOK | wxICON_ERROR, nullptr);
}
