#pragma once
#include "phone_changes.h"

#include <cstdint>
#include <string>
#include <vector>

// The journal file of a run on local disk: what the phone held at every
// path the run changes, written before its first change and removed when
// the run is done or put back. One found at the start of a run is what a
// run that was stopped, or lost the phone, left to be put back.
//
// It lies in $XDG_STATE_HOME/p2kcommander/ (default
// ~/.local/state/p2kcommander/).

// The bytes of phone files a journal keeps at most: more than a phone of
// this kind holds, and few enough to hold in memory.
constexpr std::uintmax_t kJournalKeptBytesMax = std::uintmax_t(64) << 20;

// Empty when neither XDG_STATE_HOME nor HOME tells where it lies.
std::string RunJournalPath();
bool RunJournalExists();

// Writes the journal whole and onto the disk, replacing one there; the
// reason when it could not.
std::string WriteRunJournal(const std::vector<PhoneChange>& changes);

enum class JournalFound { None, Read, Unreadable };
// Unreadable: no whole journal, or one larger than a run ever writes.
JournalFound ReadRunJournal(std::vector<PhoneChange>& changes);

bool RemoveRunJournal();
// Renames the journal to its path and the suffix; that path, or empty when
// it could not be renamed.
std::string SetRunJournalAside(const std::string& suffix);
