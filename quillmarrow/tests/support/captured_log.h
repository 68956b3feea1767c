#pragma once
#include <wx/log.h>

#include <vector>

// Collects what is logged to wx's log while it lives, instead of showing it.
class CapturedLog : public wxLog {
public:
    CapturedLog();
    ~CapturedLog() override;

    std::vector<wxString> messages;
    // Every message joined by line ends, for a test's one look.
    wxString Text() const;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override;

private:
    wxLog* previous_;
};
