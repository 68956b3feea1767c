#pragma once
#include <string>

// Where a run keeps its journal on local disk: what the phone held at every
// path the run changes and what the run writes there, written before its
// first change and removed when the run is done or put back. One found at
// the start of a run is what a run that was stopped, or lost the phone,
// left to be put back. Its lock lies beside it (JournalLock).
//
// It lies in $XDG_STATE_HOME/p2kcommander/ (default
// ~/.local/state/p2kcommander/).

// Empty when neither XDG_STATE_HOME nor HOME tells where it lies.
std::string RunJournalPath();

// Makes the journal's folder when it is missing; the reason when it cannot.
std::string MakeRunJournalFolder();
