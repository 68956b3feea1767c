/*
 * Turns a transaction's plan into journal bytes and back. A record is a row of fields, each ended
 * by a zero byte, with a line end after the last. CommitRecords writes the moves, the removals and
 * a checksum over all that precedes it; ParseJournal has a JournalReader rebuild the plan from
 * such bytes. JournalName shortens paths for writing and ResolveName restores them, so the two
 * must change together. Reading ends at the commit, at a record cut short or at the first refusal,
 * and the plan's committed and refusal fields tell these apart.
 */
#include "file_transaction_journal.h"

#include "crc32.h"
#include "file_transaction.h"

#include <cstdlib>
#include <set>

namespace {

constexpr char kParentPrefix[] = "../";

// Without slashes and the two dot names, an entry cannot lead beyond the journal's folder and its
// parent.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Dropping the last slash lets FolderOfPath go one level up: "/a/b/" gives "/a/", while "/" stays
// as it is.
std::string ParentFolder(const std::string& folder) {
    return FolderOfPath(folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder);
}

// The full path of a journal's name; empty for a name no journal gives.
std::string ResolveName(const std::string& journal, const std::string& name) {
    const std::string folder = FolderOfPath(journal);
    // With the journal in "/a/b/", "../x.csv" becomes "/a/x.csv"; "../../x.csv" gives an empty
    // path, since the rest still holds a slash.
    if (name.rfind(kParentPrefix, 0) == 0) {
        const std::string rest = name.substr(sizeof kParentPrefix - 1);
        return IsPlainName(rest) ? ParentFolder(folder) + rest : std::string();
    }
    return IsPlainName(name) ? folder + name : std::string();
}

bool IsHiddenSuffix(const std::string& suffix) {
    if (suffix.size() != kHiddenSuffixLength)
        return false;
    for (const char c : suffix)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// The owner F and suffix X of a hidden name ".F" + kind + "X"; false for
// any other name.
bool SplitHiddenName(const std::string& name, const std::string& kind, std::string& owner, std::string& suffix) {
    // Measured from the end, so an owner that itself contains the kind still splits rightly. For
    // ".a.ski.new.Ab3xYz" and ".new.", the tail is 11 of 17 characters, leaving "a.ski" as owner;
    // the size test demands an owner of at least one character.
    const size_t tail = kind.size() + kHiddenSuffixLength;
    if (name.size() <= tail + 1 || name[0] != '.' || name.compare(name.size() - tail, kind.size(), kind) != 0)
        return false;
    owner = name.substr(1, name.size() - tail - 1);
    suffix = name.substr(name.size() - kHiddenSuffixLength);
    return IsPlainName(owner) && IsHiddenSuffix(suffix);
}

// Whether hidden is a temporary or backup (by kind) of target in its
// folder; its suffix then.
bool IsHiddenOf(const std::string& hidden, const std::string& target, const char* kind, std::string& suffix) {
    std::string owner;
    return !hidden.empty() && FolderOfPath(hidden) == FolderOfPath(target) &&
           SplitHiddenName(NameOfPath(hidden), kind, owner, suffix) && owner == NameOfPath(target);
}

bool ParseNumber(const std::string& text, uint64_t& value) {
    // Nineteen digits always fit 64 bits, so strtoull cannot overflow. The digit test also keeps
    // out the signs and leading spaces it would accept.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

bool ParseChecksum(const std::string& text, uint32_t& value) {
    uint64_t number = 0;
    if (!ParseNumber(text, number) || number > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

class JournalReader {
public:
    JournalReader(const std::string& journal, const std::string& bytes, const JournalScope& scope)
        : bytes_(bytes), scope_(scope) {
        plan_.journal = journal;
    }

    JournalPlan Read() {
        std::vector<std::string> fields;
        while (!plan_.committed && plan_.refusal.empty()) {
            // Where this record begins; a commit's checksum covers the bytes up to here.
            const size_t start = position_;
            const Record record = NextRecord(fields);
            // An append that was interrupted leaves such a tail, so it is no reason to refuse: the
            // plan keeps the records before it and stays uncommitted.
            if (record == Record::CutShort)
                break;
            if (record == Record::Empty)
                Refuse("it holds an empty record");
            else
                Take(fields, start);
        }
        // Only the undo appends after the commit; a kill may have cut its
        // record short, and an undo once begun goes on.
        plan_.rollingBack = plan_.committed && position_ < bytes_.size();
        return plan_;
    }

private:
    enum class Record { Whole, CutShort, Empty };

    // How many fields a record of the kind holds; 0 for a kind this
    // program never writes.
    static size_t FieldCount(const std::string& kind) {
        if (kind == "temporary" || kind == "commit")
            return 2;
        if (kind == "move")
            return 9;
        return kind == "remove" ? 4 : 0;
    }

    // The fields of the next record; CutShort at the end of the bytes or
    // when the last record lacks its end. A line end ends the record only
    // once it has all its kind's fields: a file name may begin with one.
    Record NextRecord(std::vector<std::string>& fields) {
        fields.clear();
        size_t at = position_;
        size_t count = 0;
        // In a "remove" record, a line end at the start of the second field belongs to the file
        // name, as only one of four fields has been read. Once all four are there, it closes the
        // record.
        while (at < bytes_.size() && (bytes_[at] != '\n' || fields.size() < count)) {
            const size_t end = bytes_.find('\0', at);
            if (end == std::string::npos)
                return Record::CutShort;
            fields.push_back(bytes_.substr(at, end - at));
            at = end + 1;
            if (fields.size() == 1)
                count = FieldCount(fields[0]);
        }
        if (at == bytes_.size())
            return Record::CutShort;
        // Moves only past whole records, so after a commit it points at whatever the undo
        // appended.
        position_ = at + 1;
        return fields.empty() ? Record::Empty : Record::Whole;
    }

    void Refuse(const std::string& why) {
        if (plan_.refusal.empty())
            plan_.refusal = why;
    }

    // A file of the scope, by the journal's name for it; empty, with the
    // journal refused, for any other. No transaction moves or removes a file
    // twice: each file's bytes are checked before the first step, so a
    // second step on it would meet what the first left there.
    std::string OwnFile(const std::string& name) {
        const std::string path = ResolveName(plan_.journal, name);
        if (path.empty() || !scope_(path)) {
            Refuse("it names \"" + name + "\", which is none of the files it may change");
            return std::string();
        }
        if (!files_.insert(path).second) {
            Refuse("it names \"" + name + "\" twice");
            return std::string();
        }
        return path;
    }

    void Take(const std::vector<std::string>& fields, size_t start) {
        const std::string& kind = fields[0];
        // The counts are tested again because a record with no line end after its last expected
        // field runs on into further ones.
        if (kind == "temporary" && fields.size() == 2)
            TakeTemporary(fields[1]);
        else if (kind == "move" && fields.size() == 9)
            TakeMove(fields);
        else if (kind == "remove" && fields.size() == 4)
            TakeRemoval(fields);
        else if (kind == "commit" && fields.size() == 2)
            TakeCommit(fields[1], start);
        else
            Refuse("it holds a record this program never writes");
    }

    void TakeTemporary(const std::string& name) {
        const std::string path = ResolveName(plan_.journal, name);
        std::string owner;
        std::string suffix;
        // The scope is asked about the owner, as it knows the real files and not their
        // temporaries. Repeats are not refused here: one file may have several such records when a
        // suffix was already taken.
        if (path.empty() || !SplitHiddenName(NameOfPath(path), kTemporaryKind, owner, suffix) ||
            !scope_(FolderOfPath(path) + owner)) {
            Refuse("it names \"" + name + "\", which is no temporary of the files it may change");
            return;
        }
        plan_.temporaries.push_back(path);
    }

    void TakeMove(const std::vector<std::string>& fields) {
        JournalMove move;
        move.target = OwnFile(fields[1]);
        // OwnFile has already recorded the refusal.
        if (move.target.empty())
            return;
        move.temporary = ResolveName(plan_.journal, fields[2]);
        move.backup = ResolveName(plan_.journal, fields[3]);
        std::string temporarySuffix;
        std::string backupSuffix;
        move.oldExisted = fields[4] == "1";
        // Both hidden names must lie beside the target and share one suffix, as Write makes them.
        // A move without an old file must give zero for the old size and checksum.
        if (!IsHiddenOf(move.temporary, move.target, kTemporaryKind, temporarySuffix) ||
            !IsHiddenOf(move.backup, move.target, kBackupKind, backupSuffix) || temporarySuffix != backupSuffix ||
            (fields[4] != "0" && fields[4] != "1") || !ParseNumber(fields[5], move.size) ||
            !ParseChecksum(fields[6], move.checksum) || !ParseNumber(fields[7], move.oldSize) ||
            !ParseChecksum(fields[8], move.oldChecksum) ||
            (!move.oldExisted && (move.oldSize != 0 || move.oldChecksum != 0))) {
            Refuse("its move of \"" + fields[1] + "\" is none this program writes");
            return;
        }
        plan_.moves.push_back(move);
    }

    void TakeRemoval(const std::vector<std::string>& fields) {
        JournalRemoval removal;
        removal.path = OwnFile(fields[1]);
        if (removal.path.empty())
            return;
        // OwnFile accepts the parent folder too, but FileTransaction::Remove never does, so such a
        // removal is refused here.
        if (FolderOfPath(removal.path) != FolderOfPath(plan_.journal) || !ParseNumber(fields[2], removal.size) ||
            !ParseChecksum(fields[3], removal.checksum)) {
            Refuse("its removal of \"" + fields[1] + "\" is none this program writes");
            return;
        }
        plan_.removals.push_back(removal);
    }

    void TakeCommit(const std::string& field, size_t start) {
        uint32_t checksum = 0;
        // The commit record cannot cover itself, so the sum stops at its start, just as
        // CommitRecords computed it. A mismatch refuses the journal rather than treating it as
        // uncommitted.
        if (!ParseChecksum(field, checksum) || checksum != Crc32Update(0, bytes_.data(), start))
            Refuse("it is damaged: its records do not match their checksum");
        else
            plan_.committed = true;
    }

    // Both are references, so the caller's bytes and scope must outlive the reader; ParseJournal
    // uses it within a single call.
    const std::string& bytes_;
    const JournalScope& scope_;
    size_t position_ = 0;
    JournalPlan plan_;
    // The files moved or removed so far.
    std::set<std::string> files_;
};

}  // namespace

std::string HiddenPath(const std::string& path, const char* kind, const std::string& suffix) {
    // Staying in the target's folder lets a plain rename swap the files, which would fail across
    // file systems.
    return FolderOfPath(path) + "." + NameOfPath(path) + kind + suffix;
}

std::string HiddenNameOwner(const std::string& name) {
    std::string owner;
    std::string suffix;
    for (const char* kind : {kTemporaryKind, kBackupKind})
        if (SplitHiddenName(name, kind, owner, suffix))
            return owner;
    // A failed split may already have filled owner, so that variable must not be returned here.
    return std::string();
}

std::string JournalName(const std::string& journal, const std::string& path) {
    const std::string folder = FolderOfPath(journal);
    const std::string name = NameOfPath(path);
    if (!IsPlainName(name))
        return std::string();
    // Folders are compared as text, so path must spell its folder as the journal's path does. With
    // the journal in "/a/b/", "/a/b/x" becomes "x" and "/a/x" becomes "../x"; anywhere else gives
    // an empty name.
    if (FolderOfPath(path) == folder)
        return name;
    if (FolderOfPath(path) == ParentFolder(folder))
        return kParentPrefix + name;
    return std::string();
}

std::string JournalRecord(const std::vector<std::string>& fields) {
    std::string record;
    for (const std::string& field : fields) {
        record += field;
        // Added as a single character, since appending "\0" as a C string would add nothing. No
        // file name can contain this byte, so it separates fields without escaping.
        record += '\0';
    }
    return record + '\n';
}

std::string CommitRecords(const JournalPlan& plan, const std::string& journalSoFar) {
    std::string records;
    const auto name = [&plan](const std::string& path) { return JournalName(plan.journal, path); };
    // The order of the fields is the one TakeMove reads by index.
    for (const JournalMove& move : plan.moves)
        records += JournalRecord({"move", name(move.target), name(move.temporary), name(move.backup),
                                  move.oldExisted ? "1" : "0", std::to_string(move.size),
                                  std::to_string(move.checksum), std::to_string(move.oldSize),
                                  std::to_string(move.oldChecksum)});
    for (const JournalRemoval& removal : plan.removals)
        records += JournalRecord(
            {"remove", name(removal.path), std::to_string(removal.size), std::to_string(removal.checksum)});
    // The sum runs over the earlier records too, so journalSoFar must equal what the journal file
    // already holds. Only the new records are returned, for the caller to append.
    const std::string before = journalSoFar + records;
    return records + JournalRecord({"commit", std::to_string(Crc32Update(0, before.data(), before.size()))});
}

JournalPlan ParseJournal(const std::string& journal, const std::string& bytes, const JournalScope& scope) {
    return JournalReader(journal, bytes, scope).Read();
}
