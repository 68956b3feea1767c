#pragma once
#include "phone_changes.h"

#include <string>
#include <vector>

// A journal of phone changes on local disk. It is read back by a later run
// to act on the phone, so it is taken as a stranger's file: opened without
// following a link or waiting on a pipe, played only when it is a regular
// file with one link, of a size a journal can have, read whole and checked
// before any of it is played.
class JournalFile {
public:
    explicit JournalFile(std::string path);
    const std::string& Path() const { return path; }

    // Anything lies at the path, a journal or not.
    bool Exists() const;

    // Written whole beside the path and renamed over it, on the disk before
    // it counts: a journal is whole or not there. The reason when it could
    // not be written.
    std::string Write(const std::vector<PhoneChange>& changes) const;

    enum class Found { None, Read, Unsound };
    // Unsound: no regular file with one link, larger than a journal can be,
    // or no whole journal; why says which.
    Found Read(std::vector<PhoneChange>& changes, std::string& why) const;

    // True when no journal is left.
    bool Remove() const;
    // Moves whatever lies at the path to a name beside it made of the path
    // and the suffix (and a number, when that name is taken), so that a
    // journal set aside earlier is kept too; that name, or empty.
    std::string SetAside(const std::string& suffix) const;

private:
    std::string path;
};

// What the phone held at paths a replay leaves as another program made them
// (or could not put back), kept on local disk where the user finds it: a
// folder beside the journal named after it, made for the first file kept,
// holding each file under its phone path ("/a/mobile/picture/x.gif" in
// "<folder>/a/mobile/picture/x.gif").
class KeptFiles {
public:
    explicit KeptFiles(std::string journalPath);
    // Where the bytes are kept now; empty when they could not be written.
    std::string Keep(const std::string& phonePath, const std::string& bytes);

private:
    std::string journalPath;
    std::string folder;
};
