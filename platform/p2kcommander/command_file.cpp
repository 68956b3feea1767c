/*
 * Turns the bytes of a command file into an ordered list of steps, stopping at the first line that
 * is wrong. The text is cut into numbered lines first; the parser then walks them with one shared
 * index, and each command takes one line, or two for a copy. Steps read before an error stay in
 * the result, so a caller must look at errorLine before it uses them.
 */
#include "command_file.h"

#include <algorithm>

namespace {

struct Line {
    int number;
    std::string word;
    std::string argument;
};

// Splits the file into lines, each into its word and argument; blank lines
// carry no command and are dropped.
std::vector<Line> SplitLines(const std::string& bytes)
{
    std::vector<Line> lines;
    size_t start = 0;
    // Blank lines are counted though they are dropped, so reports give the file's own numbering:
    // "md /a/x", an empty line and "rm /a/y" yield the numbers 1 and 3.
    for (int number = 1; start < bytes.size(); ++number) {
        size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string text = bytes.substr(start, end - start);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (!text.empty()) {
            size_t space = text.find(' ');
            lines.push_back(Line{number, text.substr(0, space),
                                 space == std::string::npos ? std::string() : text.substr(space + 1)});
        }
        start = end + 1;
    }
    return lines;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed, and names with such
// letters would be refused.
bool HasControlByte(const std::string& text)
{
    // A NUL would cut the path short where the phone library reads it.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

class Parser {
public:
    explicit Parser(const std::string& bytes) : lines(SplitLines(bytes)) {}

    CommandFile Parse()
    {
        while (next < lines.size() && !result.errorLine)
            ParseCommand();
        return result;
    }

private:
    // command = ("md" | "rm" | "rd") phone | copy
    void ParseCommand()
    {
        const Line* line = TakeLine();
        if (!line)
            return;
        // TakeLine lets only five words through, so the last branch can only be a "to".
        if (line->word == "md")
            Add(StepKind::MakeFolder, *line);
        else if (line->word == "rm")
            Add(StepKind::Remove, *line);
        else if (line->word == "rd")
            Add(StepKind::RemoveFolder, *line);
        else if (line->word == "cp")
            ParseCopy(*line);
        else
            Fail(line->number, "\"to\" without a \"cp\" line before it");
    }

    // copy = "cp" local LINE-END "to" phone
    void ParseCopy(const Line& source)
    {
        // Looks at the next line without taking it, so a missing "to" is reported at the "cp"
        // line. The size test must come first, as "cp" may be the last line.
        if (next == lines.size() || lines[next].word != "to") {
            Fail(source.number, "\"cp\" without a \"to\" line after it");
            return;
        }
        if (const Line* target = TakeLine())
            result.steps.push_back(
                TransferStep{StepKind::Copy, target->argument, target->number, source.argument, source.number});
    }

    void Add(StepKind kind, const Line& line) { result.steps.push_back(TransferStep{kind, line.argument, line.number, {}, 0}); }

    // The next line when it holds a known word and a usable argument; null
    // after reporting it otherwise.
    const Line* TakeLine()
    {
        const Line& line = lines[next++];
        static const char* const words[] = {"md", "cp", "to", "rm", "rd"};
        if (std::find(std::begin(words), std::end(words), line.word) == std::end(words))
            return Fail(line.number, "unknown command \"" + line.word + "\"");
        if (line.argument.empty())
            return Fail(line.number, "\"" + line.word + "\" without an argument");
        if (HasControlByte(line.argument))
            return Fail(line.number, "control byte in the argument");
        return &line;
    }

    // Returns null as a line pointer so that TakeLine can report and leave in one statement.
    const Line* Fail(int number, const std::string& error)
    {
        result.errorLine = number;
        result.error = error;
        return nullptr;
    }

    std::vector<Line> lines;
    size_t next = 0;
    CommandFile result;
};

} // namespace

CommandFile ParseCommandFile(const std::string& bytes)
{
    return Parser(bytes).Parse();
}
