#pragma once
#include "shared_colour_data.h"

#include <wx/colour.h>

#include <deque>
#include <vector>

// Answers the colour dialog for the life of a scope: each answer is chosen
// with OK, an invalid colour (or an empty queue) cancels. Records the colour
// each dialog started at.
class ScopedScriptedColours {
public:
    ScopedScriptedColours();
    ~ScopedScriptedColours();
    ScopedScriptedColours(const ScopedScriptedColours&) = delete;
    ScopedScriptedColours& operator=(const ScopedScriptedColours&) = delete;

    std::deque<wxColour> answers;
    std::vector<wxColour> startColours;
};
