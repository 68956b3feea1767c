#pragma once
#include <wx/log.h>

// wx's log for a window program, whose boxes fit the screen however long a
// name a message holds.
class ScreenFittingLog : public wxLogGui {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;
};
