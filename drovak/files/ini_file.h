#pragma once
#include "list_elements.h"
#include "tz_list3.h"
#include "vf_dos.h"

#include <string>

// The manager's settings file, kept as its raw lines so that a change
// rewrites or inserts single lines and leaves everything else (comments,
// order, blank lines, line ends, other sections) as it was. Lookups parse the
// lines each time. Changes reach the file when the object is closed.
class INIFILE {
public:
    static constexpr int kNameMax = 512;
    static constexpr int kReadPiece = 512;
    static constexpr int kFormattedMax = 2047;
    // The raw lookup that keeps a text as written: case and every blank.
    static constexpr int kRawAsWritten = -kNameMax;

    struct ParsedLine {
        char section[kNameMax + 1];
        char key[kNameMax + 1];
        char value[kNameMax + 2];
    };

    // Opens name for reading and writing (creating it when create is set),
    // else for reading only, and reads its lines. False with *place null when
    // no open succeeded (with why the file cannot be written, when asked);
    // false with *place set when the lines could not be read whole: a read
    // error ends the file, and the object then answers from the lines before
    // it but refuses changes, as the lines after it are unknown.
    static bool Open(INIFILE** place, const char* name, bool create, std::string* whyNotOpened = nullptr);
    // Writes the lines back when something changed, then frees the object.
    // The new file is written beside the old one and renamed over it, so the
    // file holds the old lines or all the new ones. False, with the reason
    // when one is asked for, when the changes could not be written, or when
    // a change was refused because the file could not be written or read
    // whole.
    static bool Close(INIFILE** place, std::string* whyNotWritten = nullptr);

    // raw = 0: the normalised value (blanks removed, lower case); otherwise the
    // value as written with runs of blanks cut to |raw|, lower-cased when raw > 0.
    // output holds outputSize bytes; a null object or no value gives the default.
    static char* GetString(INIFILE* ini, const char* section, const char* key, char* output,
                           size_t outputSize, const char* defaultValue, int raw);
    static int GetInt(INIFILE* ini, const char* section, const char* key, int defaultValue, int radix);
    static int GetBool(INIFILE* ini, const char* section, const char* key, int defaultValue);

    // 1 when written, 0 when the object is missing, not loaded or read-only,
    // or when the line would not read back as written: longer than the
    // reader takes in one piece, or a line end, ";" or quote in the key or
    // the value (the file then stays as it was). A setting that already
    // reads as the value (texts as written, bools by their meaning) leaves
    // the file as it is, every byte.
    static int SetString(INIFILE* ini, const char* section, const char* key, const char* format,
                         int quoted, const char* comment, ...) __attribute__((format(printf, 4, 7)));
    static int SetBool(INIFILE* ini, const char* section, const char* key, int flag, const char* comment);

    ~INIFILE();
    INIFILE(const INIFILE&) = delete;
    INIFILE& operator=(const INIFILE&) = delete;

    bool IsReadOnly() const { return !whyReadOnly.empty(); }
    bool IsClean() const { return clean; }
    int LineCount() { return lines.Count(); }

    // Parses one line in the state of the current parse pass.
    ParsedLine ParseLine(const char* line, int raw);
    int FindKey(int from, const char* section, const char* key);
    int FindSection(int from, const char* section);
    int SetValue(const char* section, const char* key, const char* value, const char* comment, int quoted);

private:
    enum class ValueKind { Text, Bool };

    INIFILE() = default;

    bool Load();
    // The next piece of the file up to and including its line end (or 512
    // bytes); empty at the end of the file. False, with errno, on a read error.
    bool ReadLine(std::string& piece);
    // From now on changes are refused for this reason (the first one given).
    void RefuseChanges(const std::string& why);
    bool AppendLine(const std::string& text);
    bool InsertLine(int before, const std::string& text);
    bool ReplaceLine(int i, const std::string& text);
    void FreeLines();
    // The line's bytes as held, and as the parser sees them (NUL bytes read
    // as blanks).
    std::string LineBytes(int i);
    ParsedLine ParseHeld(int i, int raw);
    // The line end new lines take: the file's first one.
    std::string FileLineEnd();
    // The line end of the whole line starting at i, which may continue over
    // further pieces; empty when the file ends first.
    std::string WholeLineEnd(int i);
    bool Lookup(const char* section, const char* key, int raw, std::string& value);
    bool Holds(const char* section, const char* key, const char* value, ValueKind kind);
    int Change(const char* section, const char* key, const char* value, const char* comment, int quoted,
               ValueKind kind);
    // Removes the pieces that continue an over-long line, up to and including
    // the one that ends it.
    void RemoveContinuation(int from);
    // Empty when the lines are in the file; else why not.
    std::string WriteBack();
    // The built line parses back to the key and the value a lookup of them
    // would find.
    bool ReadsBackAs(const std::string& line, const char* section, const char* key, const char* value);
    bool Matches(const ParsedLine& parsed, const std::string& section, const std::string& key) const;

    TZ_List3<MEMSTR> lines;
    std::string currentSection;
    bool clean = true;
    // Empty while the file can take changes; else why it cannot.
    std::string whyReadOnly;
    // A change the file did not hold was refused: closing says why.
    bool changeRefused = false;
    bool loaded = false;
    std::string name;
    VF_DOS file;
};
