#include "phone_changes.h"

#include <cstdio>

namespace {

// Kept as the manager first wrote it, so that a journal it left is still read.
const char kHeader[] = "drovak phone journal 1\n";

// "F attributes hadFile pathLength presentLength\n" path present "\n", or
// "D pathLength\n" path "\n" for a folder.
std::string EntryBytes(const PhoneChange& change)
{
    char head[96];
    if (change.isFolder)
        std::snprintf(head, sizeof head, "D %zu\n", change.path.size());
    else
        std::snprintf(head, sizeof head, "F %d %d %zu %zu\n", change.attributes, change.hadFile ? 1 : 0,
                      change.path.size(), change.present.size());
    return head + change.path + change.present + "\n";
}

// The decimal number at the position, up to the separator; false when there
// is none or it is larger than limit.
bool ReadNumber(const std::string& bytes, size_t& at, char separator, unsigned long long limit,
                unsigned long long& number)
{
    size_t end = bytes.find(separator, at);
    if (end == std::string::npos || end == at || end - at > 19)
        return false;
    number = 0;
    for (size_t i = at; i < end; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
        number = number * 10 + unsigned(bytes[i] - '0');
    }
    at = end + 1;
    return number <= limit;
}

// Takes length bytes and the "\n" after them.
bool ReadBlock(const std::string& bytes, size_t& at, size_t length, std::string& block)
{
    if (length > bytes.size() - at || bytes.size() - at - length < 1 || bytes[at + length] != '\n')
        return false;
    block = bytes.substr(at, length);
    at += length + 1;
    return true;
}

bool ReadEntry(const std::string& bytes, size_t& at, PhoneChange& change)
{
    if (bytes.size() - at < 2 || bytes[at + 1] != ' ')
        return false;
    char kind = bytes[at];
    at += 2;
    unsigned long long attributes = 0, hadFile = 0, pathLength = 0, presentLength = 0;
    const unsigned long long most = bytes.size();
    if (kind == 'D') {
        change.isFolder = true;
        return ReadNumber(bytes, at, '\n', most, pathLength) && ReadBlock(bytes, at, pathLength, change.path) &&
               !change.path.empty();
    }
    if (kind != 'F' || !ReadNumber(bytes, at, ' ', 0x7FFFFFFF, attributes) || !ReadNumber(bytes, at, ' ', 1, hadFile) ||
        !ReadNumber(bytes, at, ' ', most, pathLength) || !ReadNumber(bytes, at, '\n', most, presentLength))
        return false;
    std::string block;
    if (!ReadBlock(bytes, at, pathLength + presentLength, block) || pathLength == 0)
        return false;
    change.attributes = int(attributes);
    change.hadFile = hadFile == 1;
    change.path = block.substr(0, pathLength);
    change.present = block.substr(pathLength);
    return true;
}

}  // namespace

std::string JournalBytes(const std::vector<PhoneChange>& changes)
{
    std::string bytes = kHeader;
    for (const PhoneChange& change : changes)
        bytes += EntryBytes(change);
    return bytes;
}

bool ReadJournal(const std::string& bytes, std::vector<PhoneChange>& changes)
{
    changes.clear();
    const std::string header = kHeader;
    if (bytes.compare(0, header.size(), header) != 0)
        return false;
    for (size_t at = header.size(); at < bytes.size();) {
        PhoneChange change;
        if (!ReadEntry(bytes, at, change)) {
            changes.clear();
            return false;
        }
        changes.push_back(change);
    }
    return true;
}
