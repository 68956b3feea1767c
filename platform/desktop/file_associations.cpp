/*
 * Builds a MIME package and a desktop entry as text and writes them to one of two places.
 * InstallDesktopFiles replaces the files in a given share folder, while RegisterFileAssociations
 * works in the user's data home, keeps existing files and starts a cache tool only for a file that
 * was absent. Both write through WriteWhole, and both still try the second file when the first one
 * failed. Escaping happens while the text is built, so the fields of FileAssociations hold plain,
 * unescaped strings.
 */
#include "file_associations.h"

#include "program_directory.h"
#include "program_launch.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <fstream>

namespace {

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Going byte by byte leaves UTF-8 intact, since every byte of a multi-byte character is 0x80 or
// above and matches no case here. The double quote is escaped because results also go into
// double-quoted attributes.
std::string XmlEscaped(const wxString& text)
{
    std::string escaped;
    for (char c : Utf8(text)) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// One argument of an Exec line: quoted, with the characters the desktop
// entry format reserves escaped and a literal '%' doubled (a single one
// would start a field code), then escaped again as a string value.
std::string ExecArgument(const wxString& argument)
{
    // The quotes keep a path with spaces together as one argument.
    std::string quoted = "\"";
    for (char c : Utf8(argument)) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The second pass doubles every backslash, including those the first pass added. For a$b the
    // first pass gives "a\$b" and this one "a\\$b"; a backslash in the argument itself ends up as
    // four.
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

// Desktop entry values are single lines.
std::string OneLine(const wxString& text)
{
    // A line break left in a value would end it early and turn the rest into a line of its own in
    // the entry.
    std::string line = Utf8(text);
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}

// The file whole with the text, through a new file renamed over it.
bool WriteWhole(const wxString& path, const std::string& text)
{
    // The result is not needed here: without the folder the file below cannot be opened, and the
    // flush test then returns false.
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
    // The new file lies in the target's own folder, so the rename does not have to cross file
    // systems.
    wxString temp = path + ".new";
    {
        // The inner scope closes the file before it is renamed. Flushing brings write errors, such
        // as a full disk, into the stream's state, so a failed write returns while the old file is
        // still in place.
        std::ofstream out(std::string(temp.fn_str()), std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    return wxRenameFile(temp, path, true);
}

// A path that already exists counts as success and its content is not compared, so changes made by
// the user survive later calls.
bool WriteIfMissing(const wxString& path, const std::string& text)
{
    return wxFileName::Exists(path) || WriteWhole(path, text);
}

// Does nothing when the tool is not on the path; the files are written by then, and the result of
// registering does not depend on the refresh.
void RefreshCacheWith(const wxString& tool, const wxString& folder)
{
    wxString program = FindProgramOnPath(tool);
    if (!program.empty())
        StartProgram({program, folder});
}

}  // namespace

std::string MimePackageText(const FileAssociations& associations)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const FileType& type : associations.types) {
        text += "  <mime-type type=\"" + XmlEscaped(type.mimeType) + "\">\n";
        text += "    <comment>" + XmlEscaped(type.comment) + "</comment>\n";
        // The extension comes without its dot, so "ski" gives the pattern *.ski, which also
        // matches .SKI.
        text += "    <glob pattern=\"*." + XmlEscaped(type.extension) + "\" case-sensitive=\"false\"/>\n";
        text += "  </mime-type>\n";
    }
    text += "</mime-info>\n";
    return text;
}

std::string DesktopEntryText(const FileAssociations& associations)
{
    // Each type ends with a semicolon, the last one too: two types give "a/x;b/y;".
    std::string mimeTypes;
    for (const FileType& type : associations.types)
        mimeTypes += OneLine(type.mimeType) + ";";
    // A program that opens no file takes no file argument.
    bool opensFiles = !associations.types.empty();
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=" + OneLine(associations.programName) + "\n"
                       "Comment=" + OneLine(associations.comment) + "\n"
                       "Exec=" + ExecArgument(associations.executable) + (opensFiles ? " %f\n" : "\n");
    if (!associations.icon.empty())
        text += "Icon=" + OneLine(associations.icon) + "\n";
    text += "Terminal=false\n";
    if (opensFiles)
        text += "MimeType=" + mimeTypes + "\n";
    return text;
}

bool InstallDesktopFiles(const FileAssociations& associations, const wxString& shareFolder)
{
    bool ok = WriteWhole(shareFolder + "/applications/" + associations.appId + ".desktop",
                         DesktopEntryText(associations));
    // WriteWhole stands to the left of ok, so that && cannot skip the package when the entry
    // failed.
    if (!associations.types.empty())
        ok = WriteWhole(shareFolder + "/mime/packages/" + associations.appId + ".xml",
                        MimePackageText(associations)) && ok;
    return ok;
}

bool RegisterFileAssociations(const FileAssociations& associations)
{
    wxString dataHome = UserDataHome();
    wxString mimeFolder = dataHome + "/mime";
    wxString applications = dataHome + "/applications";
    wxString package = mimeFolder + "/packages/" + associations.appId + ".xml";
    wxString entry = applications + "/" + associations.appId + ".desktop";

    // Both must be asked before anything is written; afterwards the files exist and no refresh
    // would run.
    bool packageNew = !wxFileName::Exists(package);
    bool entryNew = !wxFileName::Exists(entry);
    bool ok = WriteIfMissing(package, MimePackageText(associations));
    ok = WriteIfMissing(entry, DesktopEntryText(associations)) && ok;
    if (packageNew)
        RefreshCacheWith("update-mime-database", mimeFolder);
    if (entryNew)
        RefreshCacheWith("update-desktop-database", applications);
    return ok;
}
