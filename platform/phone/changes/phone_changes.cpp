/*
 * Turns a list of phone changes into the bytes of a journal and reads them back. A journal is a
 * fixed opening line, a header line with record count, body length and CRC-32, and then the
 * records. JournalRefusal tests a list against limits the reader also applies, and JournalBytes,
 * which checks nothing itself, writes it. ReadJournal pulls the bytes through a JournalReader,
 * which buffers and checksums them, while a RecordReader takes the records apart. The first fault
 * ends the read with its reason in why and an empty list.
 */
#include "phone_changes.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// ReadRecords compares it with the newline but without the terminating zero, which makes 20 bytes.
const char kMagic[] = "p2k phone journal 2\n";
// What the manager wrote before journals had a checksum.
const char kFirstFormat[] = "drovak phone journal 1\n";
// A header line and a record's head line are short; a longer one is no journal.
constexpr size_t kLineMax = 96;

// Folds paths for the duplicate tests, as the phone takes names that differ only in case for one.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// An empty part comes from two slashes in a row or one at the end; the dot names would lead to
// another folder than the one spelled out.
bool IsPlainPart(const std::string& part)
{
    return !part.empty() && part != "." && part != "..";
}

// Carries on from crc, so pieces taken in turn give the same value as the whole at once; the
// reader relies on this, while the writer hands over the full body. A count of 2.5 GiB goes in as
// 1, 1 and 0.5 GiB.
uint32_t Checksum(uint32_t crc, const char* bytes, size_t count)
{
    // zlib takes at most a uInt at a time.
    while (count > 0) {
        uInt part = uInt(std::min<size_t>(count, 1u << 30));
        crc = uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(bytes), part));
        bytes += part;
        count -= part;
    }
    return crc;
}

// Attributes go out unsigned because Numbers takes digits only, with no sign. An int of -1 is
// written as 4294967295 and cast back by RecordReader::Read.
std::string FileHead(const PhoneChange& change)
{
    // Even with three lengths of 20 digits the line takes 78 characters and a zero, so it fits.
    char head[kLineMax];
    std::snprintf(head, sizeof head, "F %u %d %zu %zu %zu\n", unsigned(change.attributes), change.hadFile ? 1 : 0,
                  change.path.size(), change.present.size(), change.written.size());
    return head;
}

std::string FolderHead(const PhoneChange& change)
{
    char head[kLineMax];
    // The enum's value is itself the record letter, which the reader casts back; changing a value
    // changes the file format.
    std::snprintf(head, sizeof head, "%c %zu\n", char(change.kind), change.path.size());
    return head;
}

std::string LengthLine(size_t length)
{
    return std::to_string(length) + "\n";
}

// "F attributes hadFile pathLength presentLength writtenCount\n" path
// present, then "length\n" bytes for each written content, then "\n"; or
// "D pathLength\n" path "\n" for a made folder, "R" for a removed one.
std::string RecordBytes(const PhoneChange& change)
{
    if (change.IsFolder())
        return FolderHead(change) + change.path + "\n";
    std::string bytes = FileHead(change) + change.path + change.present;
    for (const std::string& content : change.written)
        bytes += LengthLine(content.size()) + content;
    return bytes + "\n";
}

uint64_t RecordSize(const PhoneChange& change)
{
    if (change.IsFolder())
        return FolderHead(change).size() + change.path.size() + 1;
    uint64_t size = FileHead(change).size() + change.path.size() + change.present.size() + 1;
    for (const std::string& content : change.written)
        size += LengthLine(content.size()).size() + content.size();
    return size;
}

// The checksum is padded to eight hex digits because ReadRecords finds it by that width.
std::string HeaderBytes(size_t records, uint64_t bodyLength, uint32_t crc)
{
    char line[kLineMax];
    std::snprintf(line, sizeof line, "%zu %llu %08x\n", records, static_cast<unsigned long long>(bodyLength),
                  unsigned(crc));
    return kMagic + std::string(line);
}

// Takes the journal from its source through a buffer, counting what is
// left of its length and the checksum of what follows the header.
class JournalReader {
public:
    // The source is held by reference, so it must outlive the reader.
    JournalReader(const JournalSource& source, uint64_t length) : source(source), unread(length) {}

    // Refusing a count above Left before the reserve keeps a damaged length from asking for more
    // memory than the journal is long. The loop joins pieces across refills: 100000 bytes from a
    // fresh buffer of 65536 come as 65536 and 34464.
    bool Bytes(std::string& bytes, uint64_t count)
    {
        if (count > Left())
            return false;
        bytes.clear();
        bytes.reserve(size_t(count));
        while (bytes.size() < count) {
            if (at == buffer.size() && !Refill())
                return false;
            size_t part = std::min(buffer.size() - at, size_t(count) - bytes.size());
            Taken(buffer.data() + at, part);
            bytes.append(buffer, at, part);
            at += part;
        }
        return true;
    }
    // A line of at most kLineMax bytes, without its "\n".
    bool Line(std::string& line)
    {
        line.clear();
        for (;;) {
            if (at == buffer.size() && !Refill())
                return false;
            char c = buffer[at++];
            // Counted before the test, so that line ends enter the checksum as they do in
            // JournalBytes.
            Taken(&c, 1);
            if (c == '\n')
                return true;
            // True on the 97th character when it is no line end; a line of exactly 96 still
            // passes.
            if (line.size() == kLineMax)
                return false;
            line += c;
        }
    }
    uint64_t Left() const { return unread + (buffer.size() - at); }
    void StartChecksum() { checksumming = true; }
    uint32_t Crc() const { return crc; }

private:
    // May only run when the buffer is used up, as it overwrites it. A failing source sets unread
    // to zero, so Left becomes 0 and later reads that need a byte fail without asking the source
    // again.
    bool Refill()
    {
        size_t count = size_t(std::min<uint64_t>(unread, 1 << 16));
        if (count == 0)
            return false;
        buffer.resize(count);
        at = 0;
        if (!source(&buffer[0], count)) {
            buffer.clear();
            unread = 0;
            return false;
        }
        unread -= count;
        return true;
    }
    // Bytes count when they are handed out, not when they are buffered, so the checksum can start
    // right after the header though the buffer already reaches past it.
    void Taken(const char* bytes, size_t count)
    {
        if (checksumming)
            crc = Checksum(crc, bytes, count);
    }

    const JournalSource& source;
    uint64_t unread;
    std::string buffer;
    size_t at = 0;
    bool checksumming = false;
    uint32_t crc = 0;
};

// The decimal numbers of a line separated by single blanks, of at most 19
// digits each (their bounds are checked where they are used).
bool Numbers(const std::string& text, std::vector<uint64_t>& numbers)
{
    numbers.clear();
    size_t at = 0;
    // The bound includes text.size(), so that a trailing blank, like an empty text, is seen as an
    // empty number and refused. "12 7" gives 12 and 7.
    while (at <= text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        // 19 digits make at most 9999999999999999999, which fits in 64 bits; 20 digits might not.
        if (end == at || end - at > 19)
            return false;
        uint64_t number = 0;
        for (size_t i = at; i < end; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
            number = number * 10 + uint64_t(text[i] - '0');
        }
        numbers.push_back(number);
        at = end + 1;
    }
    return true;
}

// Reads records in the field order of RecordBytes. One object must read the whole journal, because
// the paths seen and the record count add up across records.
class RecordReader {
public:
    RecordReader(JournalReader& in, std::string& why) : in(in), why(why) {}

    bool Read(PhoneChange& change)
    {
        std::string head;
        std::vector<uint64_t> numbers;
        if (!in.Line(head) || head.size() < 3 || head[1] != ' ' || !Numbers(head.substr(2), numbers))
            return Refuse("a record of it is cut or damaged");
        change.kind = PhoneChange::Kind(head[0]);
        if (change.kind == PhoneChange::Kind::MadeFolder || change.kind == PhoneChange::Kind::RemovedFolder)
            return numbers.size() == 1 ? Path(change, numbers[0]) && End() : Refuse("a folder record of it is damaged");
        // An unknown letter ends here too, being neither a folder kind nor File. A path that held
        // no file cannot have old bytes.
        if (change.kind != PhoneChange::Kind::File || numbers.size() != 5 || numbers[0] > UINT_MAX ||
            numbers[1] > 1 || (numbers[1] == 0 && numbers[3] != 0))
            return Refuse("a record of it is damaged");
        change.attributes = int(unsigned(numbers[0]));
        change.hadFile = numbers[1] == 1;
        if (!Path(change, numbers[2]))
            return false;
        if (!in.Bytes(change.present, numbers[3]))
            return Refuse("a record of it runs past its end");
        // Checked before the resize, so a damaged number cannot ask for a huge vector.
        if (!Count(numbers[4]))
            return false;
        change.written.resize(size_t(numbers[4]));
        for (std::string& content : change.written) {
            std::string line;
            if (!in.Line(line) || !Numbers(line, numbers) || numbers.size() != 1 ||
                !in.Bytes(content, numbers[0]))
                return Refuse("a record of it runs past its end");
        }
        return End();
    }
    // Counts a change and each content written to it alike: two changes with 1 and 3 contents make
    // 2 + 1 + 3 = 6, the same sum as in JournalRefusal.
    bool Count(uint64_t more)
    {
        records += more;
        return records <= kJournalRecordsMax || Refuse("it holds more records than a command writes");
    }
    bool Refuse(const std::string& reason)
    {
        why = reason;
        return false;
    }

private:
    // The kind must be set already, as it decides whether an ending slash is allowed.
    bool Path(PhoneChange& change, uint64_t length)
    {
        if (length > kPhonePathMax || !in.Bytes(change.path, length))
            return Refuse("it holds a path longer than a phone path");
        if (!IsJournalPath(change.path, change.IsFolder()))
            return Refuse("it holds a path that is no plain phone path");
        // Folders may repeat: a change of case both removes and makes the same folder.
        if (change.kind == PhoneChange::Kind::File && !files.insert(Lower(change.path)).second)
            return Refuse("it holds one path twice");
        return true;
    }
    // The empty line is the record's closing newline; anything else means that the lengths before
    // it did not match the bytes.
    bool End()
    {
        std::string rest;
        return (in.Line(rest) && rest.empty()) || Refuse("a record of it is cut or damaged");
    }

    JournalReader& in;
    std::string& why;
    std::set<std::string> files;
    uint64_t records = 0;
};

// The checksum can only be compared last, as it needs the whole body read. Until then each number
// from the file is bounded before it is used.
bool ReadRecords(JournalReader& in, std::vector<PhoneChange>& changes, std::string& why)
{
    std::string magic;
    if (!in.Bytes(magic, std::min<uint64_t>(in.Left(), sizeof kMagic - 1)) || magic != kMagic) {
        // At most 20 bytes were read, so only the start of the older, 23-byte opening is compared.
        // An empty magic would match as well and is ruled out apart.
        why = std::string(kFirstFormat).compare(0, magic.size(), magic) == 0 && !magic.empty()
                  ? "it is a journal of an earlier version, which keeps neither a checksum nor what its run wrote"
                  : "it is no journal of phone changes";
        return false;
    }
    std::string line;
    std::vector<uint64_t> header;
    size_t blank = 0;
    // The line must end in a blank and eight hex digits, with two numbers before them: in "3 1200
    // 0a1b2c3d" the blank is at 6 and the size is 15, which leaves 9.
    if (!in.Line(line) || (blank = line.rfind(' ')) == std::string::npos || line.size() - blank != 9 ||
        line.find_first_not_of("0123456789abcdef", blank + 1) != std::string::npos ||
        !Numbers(line.substr(0, blank), header) || header.size() != 2) {
        why = "its header is damaged";
        return false;
    }
    // Left counts just what follows the header line here, so a cut or lengthened file is found
    // before a record is read.
    if (header[1] != in.Left()) {
        why = "the length its header gives is not the file's";
        return false;
    }
    uint32_t crc = uint32_t(std::strtoul(line.c_str() + blank + 1, nullptr, 16));
    RecordReader records(in, why);
    if (!records.Count(header[0]))
        return false;
    // Only from here on, as JournalBytes checksums the body alone.
    in.StartChecksum();
    changes.resize(size_t(header[0]));
    for (PhoneChange& change : changes)
        if (!records.Read(change))
            return false;
    if (in.Left() != 0)
        return records.Refuse("it holds more bytes than its records");
    return in.Crc() == crc || records.Refuse("its checksum does not match: a byte of it is damaged");
}

}  // namespace

// Takes off one slash at most and leaves "/" itself. "/a/mobile/" and "/a/mobile" both give
// "/a/mobile", so folder paths can be compared.
std::string WithoutSlash(const std::string& folder)
{
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

bool IsJournalPath(const std::string& path, bool folder)
{
    // The shortest path is "/a/x", so rest below holds at least one character and back() is valid.
    if (path.size() < 4 || path.size() > kPhonePathMax || path[0] != '/' ||
        !std::isalpha(static_cast<unsigned char>(path[1])) || path[2] != '/')
        return false;
    // As unsigned char, bytes from 0x80 up stay out of the control range, so names beyond ASCII
    // pass.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '*' || c == '?')
            return false;
    std::string rest = path.substr(3);
    // A file's ending slash stays and leaves an empty last part, which is refused. So is the
    // folder "/a//", of which nothing remains.
    if (folder && rest.back() == '/')
        rest.pop_back();
    for (size_t at = 0;;) {
        size_t slash = rest.find('/', at);
        if (!IsPlainPart(rest.substr(at, slash == std::string::npos ? std::string::npos : slash - at)))
            return false;
        if (slash == std::string::npos)
            return true;
        at = slash + 1;
    }
}

// Gives an empty string for a list that may be written, otherwise the reason. Path faults win over
// the totals, which are compared after the loop.
std::string JournalRefusal(const std::vector<PhoneChange>& changes)
{
    uint64_t records = changes.size();
    // The body length is not known yet; 20 more bytes cover the longest 64-bit number in its
    // place, so the sum does not fall short.
    uint64_t bytes = HeaderBytes(changes.size(), 0, 0).size() + 20;
    std::set<std::string> files;
    for (const PhoneChange& change : changes) {
        records += change.written.size();
        bytes += RecordSize(change);
        if (!IsJournalPath(change.path, change.IsFolder()))
            return "a path that is no plain phone path: " + change.path;
        if (!change.IsFolder() && !files.insert(Lower(change.path)).second)
            return "the phone takes the paths for one: " + change.path;
    }
    if (records > kJournalRecordsMax)
        return "it changes more phone files than a journal keeps (" + std::to_string(kJournalRecordsMax) +
               " records at most)";
    if (bytes > kJournalBytesMax)
        return "it replaces or writes more than the " + std::to_string(kJournalBytesMax) +
               " bytes of phone files that a journal keeps to put them back";
    return std::string();
}

// The body is built first because the header in front of it holds its length and checksum. The
// start value 0 must match that of the reader's crc.
std::string JournalBytes(const std::vector<PhoneChange>& changes)
{
    std::string body;
    for (const PhoneChange& change : changes)
        body += RecordBytes(change);
    return HeaderBytes(changes.size(), body.size(), Checksum(0, body.data(), body.size())) + body;
}

bool ReadJournal(const JournalSource& source, std::uint64_t length, std::vector<PhoneChange>& changes,
                 std::string& why)
{
    changes.clear();
    why.clear();
    if (length > kJournalBytesMax) {
        why = "it is larger than the " + std::to_string(kJournalBytesMax) + " bytes a journal holds at most";
        return false;
    }
    JournalReader in(source, length);
    if (ReadRecords(in, changes, why))
        return true;
    // Records read before the fault are dropped, so a caller cannot play half a journal.
    changes.clear();
    return false;
}

bool ReadJournal(const std::string& bytes, std::vector<PhoneChange>& changes, std::string& why)
{
    size_t at = 0;
    JournalSource source = [&](char* out, size_t count) {
        // at never passes the size, so the subtraction cannot wrap.
        if (count > bytes.size() - at)
            return false;
        std::copy_n(bytes.data() + at, count, out);
        at += count;
        return true;
    };
    return ReadJournal(source, bytes.size(), changes, why);
}
