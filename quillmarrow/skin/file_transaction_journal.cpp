#include "file_transaction_journal.h"

#include "crc32.h"
#include "file_transaction.h"

#include <cstdlib>

namespace {

constexpr char kParentPrefix[] = "../";

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string ParentFolder(const std::string& folder) {
    return FolderOfPath(folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder);
}

// The full path of a journal's name; empty for a name no journal gives.
std::string ResolveName(const std::string& journal, const std::string& name) {
    const std::string folder = FolderOfPath(journal);
    if (name.rfind(kParentPrefix, 0) == 0) {
        const std::string rest = name.substr(sizeof kParentPrefix - 1);
        return IsPlainName(rest) ? ParentFolder(folder) + rest : std::string();
    }
    return IsPlainName(name) ? folder + name : std::string();
}

// Whether hidden is a temporary or backup (by kind) of target, in its folder.
bool IsHiddenOf(const std::string& hidden, const std::string& target, const char* kind) {
    const std::string name = NameOfPath(hidden);
    return FolderOfPath(hidden) == FolderOfPath(target) && HiddenNameOwner(name) == NameOfPath(target) &&
           name.compare(NameOfPath(target).size() + 1, std::string(kind).size(), kind) == 0;
}

bool ParseNumber(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

class JournalReader {
public:
    JournalReader(const std::string& journal, const std::string& bytes) : bytes_(bytes) { plan_.journal = journal; }

    JournalPlan Read() {
        std::vector<std::string> fields;
        for (size_t start = 0; NextRecord(fields) && Take(fields, start); start = position_) {
        }
        return plan_;
    }

private:
    // The fields of the next whole record; false at the end or when the
    // record is cut short.
    bool NextRecord(std::vector<std::string>& fields) {
        fields.clear();
        size_t at = position_;
        while (at < bytes_.size() && bytes_[at] != '\n') {
            const size_t end = bytes_.find('\0', at);
            if (end == std::string::npos)
                return false;
            fields.push_back(bytes_.substr(at, end - at));
            at = end + 1;
        }
        if (at == bytes_.size() || fields.empty())
            return false;
        position_ = at + 1;
        return true;
    }

    // Takes a record into the plan; false when it is none the journal holds.
    bool Take(const std::vector<std::string>& fields, size_t start) {
        const std::string& kind = fields[0];
        if (plan_.committed) {
            plan_.rollingBack = kind == "back" && fields.size() == 1;
            return false;  // nothing comes after it
        }
        if (kind == "temporary" && fields.size() == 2)
            return TakeTemporary(fields[1]);
        if (kind == "move" && fields.size() == 7)
            return TakeMove(fields);
        if (kind == "remove" && fields.size() == 2 && IsPlainName(fields[1])) {
            plan_.removals.push_back(ResolveName(plan_.journal, fields[1]));
            return true;
        }
        uint64_t checksum = 0;
        plan_.committed = kind == "commit" && fields.size() == 2 && ParseNumber(fields[1], checksum) &&
                          checksum == Crc32Update(0, bytes_.data(), start);
        return plan_.committed;
    }

    bool TakeTemporary(const std::string& name) {
        const std::string path = ResolveName(plan_.journal, name);
        const std::string owner = HiddenNameOwner(NameOfPath(path));
        if (path.empty() || owner.empty() || !IsHiddenOf(path, FolderOfPath(path) + owner, kTemporaryKind))
            return false;
        plan_.temporaries.push_back(path);
        return true;
    }

    bool TakeMove(const std::vector<std::string>& fields) {
        JournalMove move;
        move.target = ResolveName(plan_.journal, fields[1]);
        move.temporary = ResolveName(plan_.journal, fields[2]);
        move.backup = ResolveName(plan_.journal, fields[3]);
        uint64_t checksum = 0;
        if (move.target.empty() || !IsHiddenOf(move.temporary, move.target, kTemporaryKind) ||
            !IsHiddenOf(move.backup, move.target, kBackupKind) || (fields[4] != "0" && fields[4] != "1") ||
            !ParseNumber(fields[5], move.size) || !ParseNumber(fields[6], checksum) || checksum > UINT32_MAX)
            return false;
        move.oldExisted = fields[4] == "1";
        move.checksum = static_cast<uint32_t>(checksum);
        plan_.moves.push_back(move);
        return true;
    }

    const std::string& bytes_;
    size_t position_ = 0;
    JournalPlan plan_;
};

}  // namespace

std::string HiddenPath(const std::string& path, const char* kind, const std::string& suffix) {
    return FolderOfPath(path) + "." + NameOfPath(path) + kind + suffix;
}

std::string HiddenNameOwner(const std::string& name) {
    for (const char* kind : {kTemporaryKind, kBackupKind}) {
        const size_t at = name.rfind(kind);
        if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2)
            continue;
        const std::string suffix = name.substr(at + std::string(kind).size());
        if (!suffix.empty() && suffix.find('.') == std::string::npos)
            return name.substr(1, at - 1);
    }
    return std::string();
}

std::string JournalName(const std::string& journal, const std::string& path) {
    const std::string folder = FolderOfPath(journal);
    const std::string name = NameOfPath(path);
    if (!IsPlainName(name))
        return std::string();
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
        record += '\0';
    }
    return record + '\n';
}

std::string CommitRecords(const JournalPlan& plan, const std::string& journalSoFar) {
    std::string records;
    const auto name = [&plan](const std::string& path) { return JournalName(plan.journal, path); };
    for (const JournalMove& move : plan.moves)
        records += JournalRecord({"move", name(move.target), name(move.temporary), name(move.backup),
                                  move.oldExisted ? "1" : "0", std::to_string(move.size),
                                  std::to_string(move.checksum)});
    for (const std::string& removal : plan.removals)
        records += JournalRecord({"remove", name(removal)});
    const std::string before = journalSoFar + records;
    return records + JournalRecord({"commit", std::to_string(Crc32Update(0, before.data(), before.size()))});
}

JournalPlan ParseJournal(const std::string& journal, const std::string& bytes) {
    return JournalReader(journal, bytes).Read();
}
