#pragma once
#include <wx/app.h>

#include <chrono>
#include <thread>

// Lets the UI thread run until the condition holds; false when it never did
// within about ten seconds. The phone library looks for the phone every
// 50 ms, so this is generous.
template <typename Condition>
bool RunUntil(Condition condition)
{
    for (int i = 0; i < 1000 && !condition(); ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}
