/*
 * Breaks overlong runs against display 0's width before wxLogGui gets the message.
 */
#include "screen_fitting_log.h"

#include "screen_fitted_text.h"

void ScreenFittingLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info)
{
    wxLogGui::DoLogRecord(level, FitToScreenWidth(message, nullptr), info);
}
