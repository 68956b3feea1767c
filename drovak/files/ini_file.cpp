#include "ini_file.h"

#include "fixed_text.h"
#include "local_file_replace.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool IsBlank(char c)
{
    // The cast keeps bytes from 0x80 up out of the blanks where char is signed; tabs, CR, LF and
    // NUL all count as blank.
    return static_cast<unsigned char>(c) <= 32;
}

char Lower(char c)
{
    // Only ASCII letters change, whatever the locale, so the bytes of UTF-8 text pass through
    // untouched.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = Lower(c);
    return text;
}

std::string TrimLeft(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return text.substr(i);
}

std::string TrimRight(const std::string& text)
{
    size_t n = text.size();
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    return text.substr(0, n);
}

std::string Trim(const std::string& text)
{
    return TrimRight(TrimLeft(text));
}

// Blanks inside the text go too, so "My Key" and "MyKey" compare equal.
std::string RemoveBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (!IsBlank(c))
            out += c;
    return out;
}

// "a==b" becomes "a=b"; the parser and Normalise both apply this, so the two sides of a comparison
// agree.
std::string ShortenEqualRuns(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (!(c == '=' && !out.empty() && out.back() == '='))
            out += c;
    return out;
}

// The text between a leading double quote and the next one (or the end).
std::string Unquote(const std::string& text, size_t limit)
{
    // The search starts at 1 to pass over the opening quote. What follows the closing quote is
    // dropped: "ab"cd gives ab.
    size_t end = text.find('"', 1);
    std::string inner = text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    return inner.substr(0, limit);
}

// Sections and keys as lookups compare them.
std::string Normalise(const char* text)
{
    return LowerCase(ShortenEqualRuns(RemoveBlanks(text ? text : "")));
}

// Keys take "\\" and "/" alike: a file written on Windows names the scripts
// with backslashes, the script search here with slashes.
std::string KeyForm(std::string key)
{
    for (char& c : key)
        if (c == '\\')
            c = '/';
    return LowerCase(key);
}

// The parser reads a NUL byte as a blank; the line keeps it.
std::string AsParsed(std::string bytes)
{
    for (char& c : bytes)
        if (c == '\0')
            c = ' ';
    return bytes;
}

// The words a bool is written with: 1, 0, or -1 for none of them.
int BoolMeaning(const std::string& lowerCaseValue)
{
    static const char* const onWords[] = {"on", "enable", "true", "+", "yes", "1"};
    static const char* const offWords[] = {"off", "disable", "false", "-", "no", "0"};
    for (const char* word : onWords)
        if (lowerCaseValue == word)
            return 1;
    for (const char* word : offWords)
        if (lowerCaseValue == word)
            return 0;
    // -1 lets GetBool tell an unknown word from a real "no" and fall back to its default.
    return -1;
}

std::string ShortenBlankRuns(const std::string& text, int longest)
{
    std::string out;
    int run = 0;
    for (char c : text) {
        // The first blanks of a run are kept and the rest dropped: with longest 1, "a", three
        // blanks and "b" become "a b".
        run = IsBlank(c) ? run + 1 : 0;
        if (run <= longest)
            out += c;
    }
    return out;
}

// The value as the line holds it, for raw lookups.
std::string RawValue(const char* line, int raw)
{
    // Works on the untouched line, because ParseLine's own copy has already lost its blanks.
    const char* equals = std::strchr(line, '=');
    if (!equals)
        return std::string();
    std::string value(equals + 1);
    // The comment is cut before quotes are looked at, so a semicolon inside quotes ends the value
    // as well.
    size_t semicolon = value.find(';');
    if (semicolon != std::string::npos)
        value.erase(semicolon);
    value = Trim(value);
    if (!value.empty() && value[0] == '"')
        value = Unquote(value, INIFILE::kNameMax);
    // The sign of raw only selects the case: for "A", three blanks and "B", raw 1 gives "a b" and
    // raw -1 gives "A B".
    value = ShortenBlankRuns(value, raw < 0 ? -raw : raw);
    value = value.substr(0, INIFILE::kNameMax);
    return raw > 0 ? LowerCase(value) : value;
}

char* NewText(const std::string& text)
{
    char* copy = new (std::nothrow) char[text.size() + 1];
    // Copying by size instead of up to the first NUL keeps NUL bytes inside the line.
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Gives the new line a heap copy of the text; false, with nothing added,
// when memory runs out.
template <typename NewLine>
bool StoreLine(const std::string& text, NewLine newLine)
{
    // The copy is made before the list grows, so a failed allocation leaves no element without a
    // text.
    char* copy = NewText(text);
    if (!copy)
        return false;
    MEMSTR* line = newLine();
    if (!line) {
        delete[] copy;
        return false;
    }
    line->text = copy;
    line->length = text.size();
    return true;
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// A line's end: the CR and LF bytes that close it (a piece of an over-long
// line has none). The reader ends a line at its first one, so they all
// stand at the end.
std::string LineEndOf(const std::string& line)
{
    size_t end = line.size();
    while (end > 0 && IsLineEnd(line[end - 1]))
        --end;
    return line.substr(end);
}

// The reader takes a file in pieces of at most kReadPiece bytes; a longer
// line would be read back cut.
bool FitsOnePiece(const std::string& line)
{
    return line.size() <= size_t(INIFILE::kReadPiece);
}

}  // namespace

bool INIFILE::Open(INIFILE** place, const char* name, bool create, std::string* whyNotOpened)
{
    *place = nullptr;
    INIFILE* ini = new (std::nothrow) INIFILE();
    if (!ini) {
        if (whyNotOpened)
            *whyNotOpened = "there is not enough memory";
        return false;
    }
    // A path that is no regular file is refused before any system call fails.
    errno = 0;
    int opened = create ? ini->file.Open(name, VFD_BINARY | VFD_CREAT | VFD_RDWR, VFD_PERMISSION_WRITE)
                        : ini->file.Open(name, VFD_BINARY | VFD_RDWR, 0);
    if (opened != 0) {
        // The reason is taken now because the second open below may overwrite errno.
        std::string why = errno != 0 ? std::strerror(errno) : "it is not a regular file";
        if (ini->file.Open(name, VFD_BINARY | VFD_RDONLY, 0) != 0) {
            delete ini;
            if (whyNotOpened)
                *whyNotOpened = why;
            return false;
        }
        // The object stays usable for lookups; only changes are refused, with the reason the
        // writable open failed.
        ini->RefuseChanges(why);
    }
    ini->name = name;
    *place = ini;
    // A false result here still leaves *place set, so the caller has to Close the object in that
    // case too.
    return ini->Load();
}

bool INIFILE::Close(INIFILE** place, std::string* whyNotWritten)
{
    INIFILE* ini = *place;
    if (!ini)
        return true;
    std::string failure;
    // A refused change is reported first; without one, a read-only file closes with success.
    if (ini->changeRefused)
        failure = ini->whyReadOnly;
    else if (!ini->clean && ini->loaded)
        failure = ini->WriteBack();
    // The object goes even when writing failed, so the unsaved changes are lost and only the
    // reason survives.
    delete ini;
    *place = nullptr;
    if (whyNotWritten)
        *whyNotWritten = failure;
    return failure.empty();
}

void INIFILE::RefuseChanges(const std::string& why)
{
    if (whyReadOnly.empty())
        whyReadOnly = why;
}

// Frees without writing back; changes reach the file only through Close.
INIFILE::~INIFILE()
{
    FreeLines();
    file.Close();
}

void INIFILE::FreeLines()
{
    // The list elements hold plain pointers, so the texts must be deleted before Clear drops the
    // last way to reach them.
    for (int i = 0; i < lines.Count(); ++i)
        delete[] lines.Item(i)->text;
    lines.Clear();
}

bool INIFILE::Load()
{
    // Stays false until the reading ends, so running out of memory leaves an object whose lookups
    // give defaults.
    loaded = false;
    currentSection.clear();
    FreeLines();
    file.Seek(0, 0);
    bool whole = true;
    for (;;) {
        std::string piece;
        if (!ReadLine(piece)) {
            RefuseChanges(std::string("it could not be read whole: ") + std::strerror(errno));
            whole = false;
            break;
        }
        // An empty piece means the end of the file; a blank line still holds its line end and is
        // not empty.
        if (piece.empty())
            break;
        if (!AppendLine(piece)) {
            FreeLines();
            RefuseChanges("there was not enough memory to read it");
            return false;
        }
    }
    // Set after a read error as well: the lines read so far answer lookups, while the reason
    // recorded above stops any write.
    loaded = true;
    return whole;
}

bool INIFILE::ReadLine(std::string& piece)
{
    char buffer[kReadPiece];
    int start = file.Tell();
    if (start < 0)
        return false;
    // Reads a full block and later seeks back to just behind the line end. With the first LF at
    // index 9, end is 10 and the next call starts at start + 10.
    int n = file.Read(buffer, kReadPiece);
    if (n < 0)
        return false;
    int end = n;
    for (int i = 0; i < n; ++i) {
        if (IsLineEnd(buffer[i])) {
            end = i + 1;
            // CR LF and LF CR each count as one line end, while two equal bytes are two ends, so
            // blank lines survive as lines of their own.
            char pair = buffer[i] == '\r' ? '\n' : '\r';
            // The bound keeps the look-ahead within the bytes read; a pair split by the piece
            // limit yields two pieces.
            if (end < n && buffer[end] == pair)
                ++end;
            break;
        }
    }
    file.Seek(start + end, 0);
    piece.assign(buffer, static_cast<size_t>(end));
    return true;
}

bool INIFILE::AppendLine(const std::string& text)
{
    return StoreLine(text, [this] { return lines.AddNew(); });
}

bool INIFILE::InsertLine(int before, const std::string& text)
{
    return StoreLine(text, [&] { return lines.Insert(before); });
}

bool INIFILE::ReplaceLine(int i, const std::string& text)
{
    // The old text is deleted only once the new copy exists, so a failure leaves the line as it
    // was.
    char* copy = NewText(text);
    if (!copy)
        return false;
    MEMSTR* line = lines.Item(i);
    delete[] line->text;
    line->text = copy;
    line->length = text.size();
    return true;
}

std::string INIFILE::LineBytes(int i)
{
    const MEMSTR* line = lines.Item(i);
    return std::string(line->text, line->length);
}

INIFILE::ParsedLine INIFILE::ParseHeld(int i, int raw)
{
    // Parsing a header changes currentSection, so a scan must pass through the lines in order
    // without skipping any.
    return ParseLine(AsParsed(LineBytes(i)).c_str(), raw);
}

std::string INIFILE::FileLineEnd()
{
    for (int i = 0; i < lines.Count(); ++i) {
        std::string end = LineEndOf(LineBytes(i));
        if (!end.empty())
            return end;
    }
    return "\n";
}

std::string INIFILE::WholeLineEnd(int i)
{
    std::string end;
    // Pieces without a line end belong to the same line, so the search goes on until one has it.
    for (; i < lines.Count() && end.empty(); ++i)
        end = LineEndOf(LineBytes(i));
    return end;
}

// Splits a line into section, key and value. With raw 0, "Key = Some Value ; note" gives key "Key"
// and value "somevalue"; the key keeps its case, which Matches levels out later. A header or a
// line without "=" returns with key and value empty.
INIFILE::ParsedLine INIFILE::ParseLine(const char* line, int raw)
{
    ParsedLine result;
    std::memset(&result, 0, sizeof result);
    CopyFixedText(result.section, sizeof result.section, currentSection);

    std::string copy = TrimLeft(line);
    size_t semicolon = copy.find(';');
    if (semicolon != std::string::npos)
        copy = TrimRight(copy.substr(0, semicolon));
    // This also removes the line end, as CR and LF count as blanks.
    copy = ShortenEqualRuns(RemoveBlanks(copy));

    if (!copy.empty() && copy[0] == '[') {
        size_t close = copy.find(']');
        std::string name = copy.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        // The section stays in force for the lines parsed after this one. A header without "]"
        // takes the rest of the line as its name.
        currentSection = Trim(name).substr(0, kNameMax);
        CopyFixedText(result.section, sizeof result.section, currentSection);
        return result;
    }
    if (!copy.empty() && copy[0] == '"')
        copy = Unquote(copy, kNameMax);

    size_t equals = copy.find('=');
    if (equals == std::string::npos)
        return result;
    std::string key = TrimRight(copy.substr(0, equals).substr(0, kNameMax));
    std::string value = TrimLeft(copy.substr(equals + 1).substr(0, kNameMax));
    if (!key.empty() && key[0] == '"')
        key = Unquote(key, kNameMax);
    value = LowerCase(value);
    if (!value.empty() && value[0] == '"')
        value = Unquote(value, kNameMax);
    // Only the value is replaced; section and key still come from the stripped copy, so matching
    // does not depend on raw.
    if (raw != 0)
        value = RawValue(line, raw);
    CopyFixedText(result.key, sizeof result.key, key);
    CopyFixedText(result.value, sizeof result.value, value);
    return result;
}

// section is normalised, key normalised in its key form.
bool INIFILE::Matches(const ParsedLine& parsed, const std::string& section, const std::string& key) const
{
    return LowerCase(parsed.section) == section && KeyForm(parsed.key) == key;
}

// Returns the first match at or after from, or -1. It does not reset currentSection: clear it
// before a scan from 0, and keep it as left by line i to go on at i + 1.
int INIFILE::FindKey(int from, const char* section, const char* key)
{
    std::string wantedSection = Normalise(section);
    std::string wantedKey = KeyForm(Normalise(key));
    for (int i = from < 0 ? 0 : from; i < lines.Count(); ++i)
        if (Matches(ParseHeld(i, 0), wantedSection, wantedKey))
            return i;
    return -1;
}

int INIFILE::FindSection(int from, const char* section)
{
    std::string wanted = Normalise(section);
    // The header itself carries its new section name, so a scan from the top stops at the header
    // and not at the first key below it.
    for (int i = from < 0 ? 0 : from; i < lines.Count(); ++i)
        if (LowerCase(ParseHeld(i, 0).section) == wanted)
            return i;
    return -1;
}

bool INIFILE::ReadsBackAs(const std::string& line, const char* section, const char* key, const char* value)
{
    // SetValue calls this between two FindKey calls, so the section of the running scan has to be
    // put back afterwards.
    std::string state = currentSection;
    currentSection = Normalise(section);
    ParsedLine parsed = ParseLine(AsParsed(line).c_str(), kRawAsWritten);
    currentSection = state;
    std::string expected = Trim(value).substr(0, kNameMax);
    // A value "a;b" written without quotes parses back as "a", differs from what was expected, and
    // is refused.
    return Matches(parsed, Normalise(section), KeyForm(Normalise(key))) && expected == parsed.value;
}

// Rewrites every line that holds the key in the section. If there is none, it inserts one right
// below the section's first header, or appends a new section at the end of the list.
int INIFILE::SetValue(const char* section, const char* key, const char* value, const char* comment, int quoted)
{
    // The reader ends a line at either byte: what follows would be read as
    // a line of its own, even as a section header.
    if (std::strpbrk(key, "\r\n") || std::strpbrk(value, "\r\n"))
        return 0;
    std::string shown = quoted ? "\"" + std::string(value) + "\"" : std::string(value);
    bool newComment = comment && *comment;

    // A rewritten line keeps its own line end, a new one takes the file's.
    std::string fileEnd = FileLineEnd();
    currentSection.clear();
    int rewritten = 0;
    for (int i = FindKey(0, section, key); i >= 0; i = FindKey(i + 1, section, key)) {
        std::string old = LineBytes(i);
        std::string oldEnd = LineEndOf(old);
        std::string body = old.substr(0, old.size() - oldEnd.size());
        // For a non-empty key, a match has its "=" in front of any semicolon, because the parser
        // cuts the comment off first.
        size_t equals = body.find('=');
        size_t semicolon = body.find(';');
        size_t blanks = equals + 1;
        while (blanks < body.size() && (body[blanks] == ' ' || body[blanks] == '\t'))
            ++blanks;
        // The key's spelling and the blanks around "=" are taken over from the old line.
        std::string built = body.substr(0, blanks) + shown;
        std::string commentText;
        if (newComment)
            commentText = comment;
        else if (semicolon != std::string::npos)
            commentText = body.substr(semicolon + 1);
        if (newComment || semicolon != std::string::npos) {
            // Keeps the comment in its old column where the new value leaves room. In "Key = 10
            // ;note" the semicolon is at 11; with value 7 the built text is 7 long and is padded
            // to 11. A longer value pushes the comment right after one blank.
            size_t column = semicolon == std::string::npos ? built.size() + 1 : semicolon;
            built += ' ';
            while (built.size() < column)
                built += ' ';
            built += ';' + commentText;
        }
        // Has to be taken before RemoveContinuation deletes the piece that holds the line end.
        std::string end = WholeLineEnd(i);
        built += end.empty() ? fileEnd : end;
        // ReplaceLine comes last, so a line failing either check is not touched.
        if (!FitsOnePiece(built) || !ReadsBackAs(built, section, key, value) || !ReplaceLine(i, built))
            return 0;
        // The rest of a line too long for one piece goes with its start, so
        // that the new line is the whole line.
        if (oldEnd.empty())
            RemoveContinuation(i + 1);
        clean = false;
        ++rewritten;
    }
    if (rewritten > 0)
        return 1;

    std::string keyLine =
        std::string(key) + " = " + shown + (newComment ? " ;" + std::string(comment) : "") + fileEnd;
    std::string headerLine = "[" + std::string(section) + "]" + fileEnd;
    // Checked before the list is touched, so a refused key leaves no header behind on its own.
    if (!FitsOnePiece(keyLine) || !FitsOnePiece(headerLine) || !ReadsBackAs(keyLine, section, key, value))
        return 0;
    // The FindKey scan above left the file's last section here.
    currentSection.clear();
    int header = FindSection(0, section);
    bool added;
    if (header >= 0) {
        // A header without a line end (the file's last line, or a piece of an
        // over-long line) would take the new key into the header itself.
        std::string found = LineBytes(header);
        added = (!LineEndOf(found).empty() || ReplaceLine(header, found + fileEnd)) &&
                InsertLine(header + 1, keyLine);
    } else {
        // The first piece makes a blank line before the header or, when the last line has no line
        // end, closes that line.
        added = AppendLine(fileEnd) && AppendLine(headerLine) && AppendLine(keyLine);
    }
    clean = false;
    return added ? 1 : 0;
}

void INIFILE::RemoveContinuation(int from)
{
    while (from < lines.Count()) {
        // Copied first, as its line end is still needed after the element is gone.
        std::string piece = LineBytes(from);
        delete[] lines.Item(from)->text;
        lines.Remove(from);
        if (!LineEndOf(piece).empty())
            break;
    }
}

std::string INIFILE::WriteBack()
{
    if (!loaded)
        return "the file was not read";
    // Lines read up to an error would cut off the rest of the file.
    if (IsReadOnly())
        return whyReadOnly;
    std::string text;
    for (int i = 0; i < lines.Count(); ++i)
        text += LineBytes(i);
    std::string failure = ReplaceLocalFile(name, text);
    // Only a successful replacement marks the lines as saved.
    if (failure.empty())
        clean = true;
    return failure;
}

// The first line with the key in the section whose value is not empty.
bool INIFILE::Lookup(const char* section, const char* key, int raw, std::string& value)
{
    if (!loaded)
        return false;
    std::string wantedSection = Normalise(section);
    std::string wantedKey = KeyForm(Normalise(key));
    // Lines above the first header belong to no section, whatever an earlier scan left here.
    currentSection.clear();
    for (int i = 0; i < lines.Count(); ++i) {
        ParsedLine parsed = ParseHeld(i, raw);
        // An empty value does not end the search: "Key =" followed by "Key = 5" in the same
        // section gives 5.
        if (parsed.value[0] && Matches(parsed, wantedSection, wantedKey)) {
            value = parsed.value;
            return true;
        }
    }
    return false;
}

char* INIFILE::GetString(INIFILE* ini, const char* section, const char* key, char* output, size_t outputSize,
                         const char* defaultValue, int raw)
{
    std::string result;
    // A missing object, an unloaded file, a missing key and an empty value all end in the default.
    if (!ini || !ini->Lookup(section, key, raw, result))
        result = defaultValue ? defaultValue : "";
    if (output && outputSize > 0)
        CopyFixedText(output, outputSize, result);
    return output;
}

int INIFILE::GetInt(INIFILE* ini, const char* section, const char* key, int defaultValue, int radix)
{
    if (radix < 2 || radix > 36)
        radix = 10;
    char defaultText[80];
    // The default goes through the same text form as a value from the file.
    if (radix == 10) {
        // Decimal keeps the minus sign; the other bases write the 32-bit pattern, which the
        // narrowing below turns back into a negative number.
        std::snprintf(defaultText, sizeof defaultText, "%d", defaultValue);
    } else {
        unsigned value = static_cast<unsigned>(defaultValue);
        char digits[40];
        int n = 0;
        do {
            // Digits come out lowest first and are reversed below: 26 in base 16 gives "a", then
            // "1", and so the text "1a". Base 2 needs at most 32 of the 40 places.
            digits[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[value % radix];
            value /= radix;
        } while (value);
        for (int i = 0; i < n; ++i)
            defaultText[i] = digits[n - 1 - i];
        defaultText[n] = '\0';
    }
    char text[kNameMax + 2];
    // raw 0 removes blanks, so "1 000" reads as 1000. A value that is present but not a number
    // gives 0, not the default.
    GetString(ini, section, key, text, sizeof text, defaultText, 0);
    long long value = std::strtoll(text, nullptr, radix);
    // Keeps the low 32 bits: -1 in base 16 passes through as "ffffffff", is read as 4294967295 and
    // becomes -1 again.
    if (value > INT_MAX || value < INT_MIN)
        return static_cast<int>(static_cast<unsigned long long>(value));
    return static_cast<int>(value);
}

int INIFILE::GetBool(INIFILE* ini, const char* section, const char* key, int defaultValue)
{
    char text[kNameMax + 2];
    GetString(ini, section, key, text, sizeof text, "", 0);
    int meaning = BoolMeaning(LowerCase(text));
    return meaning < 0 ? defaultValue : meaning;
}

bool INIFILE::Holds(const char* section, const char* key, const char* value, ValueKind kind)
{
    std::string found;
    // Compared by meaning, so "on" in the file already holds "Yes" and the line keeps its wording.
    if (kind == ValueKind::Bool)
        return Lookup(section, key, 0, found) && BoolMeaning(found) == BoolMeaning(LowerCase(value));
    return Lookup(section, key, kRawAsWritten, found) && found == value;
}

int INIFILE::Change(const char* section, const char* key, const char* value, const char* comment, int quoted,
                    ValueKind kind)
{
    // A given comment forces a rewrite even when the value is the same, since the comment itself
    // may differ.
    bool holds = !(comment && *comment) && Holds(section, key, value, kind);
    if (!loaded || IsReadOnly()) {
        // Setting what the file already holds loses nothing, so it returns 0 here without making
        // Close report a failure.
        changeRefused = changeRefused || !holds;
        return 0;
    }
    return holds ? 1 : SetValue(section, key, value, comment, quoted);
}

int INIFILE::SetString(INIFILE* ini, const char* section, const char* key, const char* format, int quoted,
                       const char* comment, ...)
{
    if (!ini)
        return 0;
    char value[kFormattedMax + 1];
    va_list args;
    // The format's arguments follow comment, the last named parameter.
    va_start(args, comment);
    // Longer text is cut at kFormattedMax bytes; SetValue then refuses a line that does not fit
    // one read piece.
    std::vsnprintf(value, sizeof value, format, args);
    va_end(args);
    return ini->Change(section, key, value, comment, quoted, ValueKind::Text);
}

int INIFILE::SetBool(INIFILE* ini, const char* section, const char* key, int flag, const char* comment)
{
    return ini ? ini->Change(section, key, flag ? "Yes" : "No", comment, 0, ValueKind::Bool) : 0;
}
