#pragma once
#include <wx/string.h>
#include <wx/utils.h>

// Sets an environment variable (or, for a null value, removes it) for the
// life of the object and then puts back what was there before.
class ScopedEnv {
public:
    ScopedEnv(const wxString& name, const wxString* value) : name(name)
    {
        had = wxGetEnv(name, &old);
        if (value)
            wxSetEnv(name, *value);
        else
            wxUnsetEnv(name);
    }
    ~ScopedEnv()
    {
        if (had)
            wxSetEnv(name, old);
        else
            wxUnsetEnv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    wxString name, old;
    bool had;
};
