/*
 * Stands in for the colour dialog: each call records its start colour and uses up one answer, an
 * invalid one included. The runner captures this, so the destructor replaces it before the queues
 * go.
 */
#include "scripted_colours.h"

ScopedScriptedColours::ScopedScriptedColours()
{
    SetColourDialogRunner([this](wxWindow*, wxColourData& data) {
        startColours.push_back(data.GetColour());
        if (answers.empty())
            return false;
        const wxColour answer = answers.front();
        answers.pop_front();
        if (!answer.IsOk())
            return false;
        data.SetColour(answer);
        return true;
    });
}

ScopedScriptedColours::~ScopedScriptedColours()
{
    SetColourDialogRunner(nullptr);
}
