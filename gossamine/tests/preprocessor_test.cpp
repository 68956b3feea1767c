// Include directives: loading script libraries, blanking directive lines,
// and the messages for missing, foreign and malformed includes.
#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>

#include "case_name.h"
#include "compile_fixture.h"

namespace {

const std::string kLibrary = SCRIPT_LIBRARY_IncludeLibrary;
const std::string kUnderscoreLibrary = SCRIPT_LIBRARY___IncludeLibrary;
const std::string kForeignLibrary = SCRIPT_LIBRARY_NoRegistration;
// Must be refused without being loaded: its load-time code would end the whole test process
// instead of failing one test.
const std::string kExitingLibrary = SCRIPT_LIBRARY_ExitsOnLoad;

// Neither triple nor libraryCounter is declared here, so this compiles only if the include
// registered both a function and a variable. The tests that call f expect 19.
const char kUseLibrary[] = "int f() { return triple(4) + libraryCounter; }";

class PreprocessorTest : public CompileFixture {
 protected:
  // The source text after the directive pass, without its padding.
  std::string Preprocessed(const std::string& text) {
    // Runs the directive pass alone, without compiling, so that the text can be looked at before
    // any parsing. sourceLength marks where the script ends in the buffer.
    Load(text);
    Preprocess(compiler_);
    return std::string(compiler_->source, static_cast<std::size_t>(compiler_->sourceLength));
  }

  static bool IsLoaded(const std::string& path) {
    // RTLD_NOLOAD never loads the library; it gives a handle only if the library is already in the
    // process. That handle counts as a reference, so it is closed again, or the check itself would
    // keep the library loaded.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }
};

TEST_F(PreprocessorTest, QuotedIncludeRegistersTheLibrarysFunctions) {
  ASSERT_NE(Build(CrLf({"#include \"" + kLibrary + "\"", kUseLibrary})), nullptr)
      << CapturedMessages();
  EXPECT_EQ(Call("f"), 19.0);
  EXPECT_EQ(Diagnostics(), "");
}

TEST_F(PreprocessorTest, AngleBracketsPutTheLibraryFolderInFront) {
  std::filesystem::path library(kLibrary);
  Load(CrLf({"#include <" + library.filename().string() + ">", kUseLibrary}));
  // The folder is set after Load and before Compile. Set before loading, it would have no effect,
  // as LibraryFolderSetBeforeLoadingHasNoEffect shows. parent_path() drops the last slash, so it
  // is added again.
  compiler_->methods->SetLibraryPath(compiler_, (library.parent_path().string() + "/").c_str());
  ASSERT_NE(Compile(), nullptr) << CapturedMessages();
  EXPECT_EQ(Call("f"), 19.0);
}

TEST_F(PreprocessorTest, AngleBracketsWithoutFolderTakeTheNameAsWritten) {
  ASSERT_NE(Build(CrLf({"#include <" + kLibrary + ">", kUseLibrary})), nullptr)
      << CapturedMessages();
  EXPECT_EQ(Call("f"), 19.0);
}

TEST_F(PreprocessorTest, LibraryFolderSetBeforeLoadingHasNoEffect) {
  std::filesystem::path library(kLibrary);
  compiler_->methods->SetLibraryPath(compiler_, (library.parent_path().string() + "/").c_str());
  // Build loads the source after the folder was set, so the bare file name is looked up without a
  // folder and the include fails.
  EXPECT_EQ(Build(CrLf({"#include <" + library.filename().string() + ">"})), nullptr);
  EXPECT_EQ(Diagnostics(),
            "Error! E0060: line(1) Cannot open include file: No such file or directory\n");
}

TEST_F(PreprocessorTest, WindowsLibraryNameIsAlsoTriedAsSharedObject) {
  // Cuts the three characters of ".so" and adds ".dll", so kLibrary has to end in ".so". The build
  // then succeeds only by falling back to the shared object's name.
  std::string windowsName = kLibrary.substr(0, kLibrary.size() - 3) + ".dll";
  ASSERT_NE(Build(CrLf({"#include \"" + windowsName + "\"", kUseLibrary})), nullptr)
      << CapturedMessages();
  EXPECT_EQ(Call("f"), 19.0);
}

TEST_F(PreprocessorTest, LastRegistrationExportNameIsFound) {
  ASSERT_NE(Build(CrLf({"#include \"" + kUnderscoreLibrary + "\"", kUseLibrary})), nullptr)
      << CapturedMessages();
  EXPECT_EQ(Call("f"), 19.0);
}

TEST_F(PreprocessorTest, IncludeRightAfterCodeIsCarriedOut) {
  ASSERT_NE(Build(CrLf({"int g() { return 1; }", "#include \"" + kLibrary + "\"", kUseLibrary})),
            nullptr)
      << CapturedMessages();
}

TEST_F(PreprocessorTest, DirectiveOnTheLastLineWithoutLineEnd) {
  // The directive is added outside CrLf, so the source ends right after the closing quote. No
  // script code uses the library here, so the function is looked up by name instead; an index of 0
  // or more means it was found.
  ASSERT_NE(Build(CrLf({"int g() { return 1; }"}) + "#include \"" + kLibrary + "\""), nullptr)
      << CapturedMessages();
  EXPECT_GE(compiler_->methods->FindFunction(compiler_, "triple"), 0);
}

// One script that must not compile, with the exact messages expected. LIB, FOREIGN and EXITING in
// its lines stand for library paths that the test fills in.
struct IncludeErrorCase {
  const char* name;
  std::vector<std::string> lines;
  const char* diagnostics;
};

class IncludeErrorTest : public PreprocessorTest,
                         public ::testing::WithParamInterface<IncludeErrorCase> {};

TEST_P(IncludeErrorTest, ReportsAndFails) {
  std::vector<std::string> lines;
  // Takes each line by value, as the parameter is const and the path is put in place. Only the
  // first match of each placeholder in a line is replaced, and case counts: in '#library "LIB"'
  // the directive's own name stays as it is.
  for (std::string line : GetParam().lines) {
    std::size_t at = line.find("LIB");
    if (at != std::string::npos) line.replace(at, 3, kLibrary);
    at = line.find("FOREIGN");
    if (at != std::string::npos) line.replace(at, 7, kForeignLibrary);
    at = line.find("EXITING");
    if (at != std::string::npos) line.replace(at, 7, kExitingLibrary);
    lines.push_back(line);
  }
  // Each case has to fail, even one whose directives only warn. ExtraTokens therefore ends in "int
  // y" without a semicolon.
  EXPECT_EQ(Build(CrLf(lines)), nullptr);
  EXPECT_EQ(Diagnostics(), GetParam().diagnostics);
}

INSTANTIATE_TEST_SUITE_P(
    Preprocessor, IncludeErrorTest,
    ::testing::Values(
        IncludeErrorCase{"Missing", {"int x;", "#include \"/nonexistent/missing.so\""},
                         "Error! E0060: line(2) Cannot open include file: No such file or directory\n"},
        IncludeErrorCase{"Foreign", {"", "", "#include \"FOREIGN\""},
                         "Error! E0061: line(3) Bad library format\n"},
        IncludeErrorCase{"NotALibraryAtAll", {"#include \"/etc/hostname\""},
                         "Error! E0060: line(1) Cannot open include file: No such file or directory\n"},
        // Only regular files are opened, and only libraries that register
        // anything are loaded: nothing waits for a writer or a key, and no
        // foreign library's code runs in the host.
        IncludeErrorCase{"Folder", {"#include \"/tmp\""},
                         "Error! E0060: line(1) Cannot open include file: No such file or directory\n"},
        IncludeErrorCase{"Terminal", {"#include \"/dev/tty\""},
                         "Error! E0060: line(1) Cannot open include file: No such file or directory\n"},
        IncludeErrorCase{"EndlessDevice", {"#include \"/dev/zero\""},
                         "Error! E0060: line(1) Cannot open include file: No such file or directory\n"},
        IncludeErrorCase{"ProcessInput", {"#include \"/dev/stdin\""},
                         "Error! E0060: line(1) Cannot open include file: No such file or directory\n"},
        IncludeErrorCase{"LibraryThatEndsTheProcess", {"#include \"EXITING\""},
                         "Error! E0061: line(1) Bad library format\n"},
        IncludeErrorCase{"NoName", {"#include", "int y;"},
                         "Error! E0063: line(1) #library expected a filename\n"},
        IncludeErrorCase{"UnknownDirective", {"#define X 1", "int y"},
                         "Error! E0015: line(1) Syntax error\nError! E0015: line(1) Syntax error\n"
                         "Error! E0001: line(1) Expecting data or function declaration\n"
                         "Error! E0008: line(3) Expected symbol ';'\n"},
        IncludeErrorCase{"LoneHash", {"#", "int y;"}, "Error! E0015: line(1) Syntax error\n"},
        IncludeErrorCase{"LibraryDirectiveIsUnknown", {"#library \"LIB\""},
                         "Error! E0015: line(1) Syntax error\n"},
        IncludeErrorCase{"ExtraTokens", {"#include <LIB> x 1", "int y"},
                         "Warning! W0003: line(1) unexpected tokens following preprocessor directive - expected new line\n"
                         "Warning! W0003: line(1) unexpected tokens following preprocessor directive - expected new line\n"
                         "Error! E0008: line(3) Expected symbol ';'\n"},
        IncludeErrorCase{"UnclosedAngle", {"#include <LIB", "int y"},
                         "Error! E0062: line(1) Expected symbol '>'\nError! E0008: line(3) Expected symbol ';'\n"},
        IncludeErrorCase{"UnclosedQuote", {"#include \"LIB", "int y"},
                         "Error! E0011: line(1) Expected symbol \"\nError! E0008: line(3) Expected symbol ';'\n"},
        IncludeErrorCase{"LineNumbersAfterDirectives",
                         {"#include \"LIB\"", "/* a", " b */ #include \"LIB\"", "int y"},
                         "Error! E0008: line(5) Expected symbol ';'\n"}),
    CaseName());

// A FIFO has no writer: opening it to load it would wait for ever.
TEST_F(PreprocessorTest, FifoIsRefusedAtOnce) {
  std::string fifo = path_ + ".fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Build(CrLf({"#include \"" + fifo + "\""})), nullptr);
  // EXPECT_EQ does not leave the test, so the FIFO is removed even when the build did not fail as
  // expected.
  std::remove(fifo.c_str());
  EXPECT_EQ(Diagnostics(), "Error! E0060: line(1) Cannot open include file: No such file or directory\n");
}

TEST_F(PreprocessorTest, CommentInStringHidesDirectives) {
  EXPECT_EQ(Build(CrLf({"char s[] = \"/*\";", "#include \"/nonexistent/missing.so\"", "int z; /* */"})),
            nullptr);
  EXPECT_EQ(Diagnostics().find("E0060"), std::string::npos);
  // Position 0 means this is the first message; others may follow it.
  EXPECT_EQ(Diagnostics().find("Error! E0009: line(2) Unknown symbol in text\n"), 0u);
}

TEST_F(PreprocessorTest, ElevenExtraTokensEndTheCompile) {
  // Each extra token costs a warning, and the eleven from a to k are enough to end the compile
  // with E0053.
  EXPECT_EQ(Build(CrLf({"#include <" + kLibrary + "> a b c d e f g h i j k"})), nullptr);
  EXPECT_NE(CapturedMessages().find("Error! E0053: Too many warnings\n"), std::string::npos);
  // The compile breaks off before it gets to the closing summary of messages.
  EXPECT_EQ(CapturedMessages().find("Error   messages"), std::string::npos);
}

// If the comment counted as tokens, Diagnostics() would hold W0003 warnings.
TEST_F(PreprocessorTest, CommentAfterFileNameIsNoExtraToken) {
  ASSERT_NE(Build(CrLf({"#include \"" + kLibrary + "\" // the library", kUseLibrary})), nullptr)
      << CapturedMessages();
  EXPECT_EQ(Diagnostics(), "");
}

TEST_F(PreprocessorTest, DirectiveLinesBecomeBlanksWithTheirLineEnds) {
  const std::string directive = "  #include \"/nonexistent/x.so\"  ";
  std::string text = Preprocessed(CrLf({"int a;", directive, "# ", "int b;"}));
  // Each character of a directive line turns into one blank and the line ends stay, so offsets and
  // line numbers in the rest of the script do not move. "# " becomes two blanks, and a line is
  // blanked even when its library cannot be opened.
  EXPECT_EQ(text, CrLf({"int a;", std::string(directive.size(), ' '), "  ", "int b;"}));
  // The pass goes through the whole source, so it has to set the line counter and cursor back for
  // the parser to start at the top.
  EXPECT_EQ(compiler_->lineCounter, 0);
  EXPECT_EQ(compiler_->cursor, compiler_->source);
}

TEST_F(PreprocessorTest, LineFeedOnlyScriptsAreBlankedLineByLine) {
  const std::string directive = "#include \"/nonexistent/x.so\"";
  std::string text = Preprocessed(directive + "\nint b;\n");
  // A bare line feed ends a directive too; if only CR LF did, "int b;" would be blanked along with
  // it.
  EXPECT_EQ(text, std::string(directive.size(), ' ') + "\nint b;\n");
}

TEST_F(PreprocessorTest, LibraryStaysLoadedWhileItsProgramLives) {
  ASSERT_NE(Build(CrLf({"#include \"" + kLibrary + "\"", kUseLibrary})), nullptr);
  // The compile is over by now, yet the library must stay, since the program's code calls into it.
  EXPECT_TRUE(IsLoaded(kLibrary));
  compiler_->methods->DeleteProgram(compiler_, program_);
  // The program is gone, so the fixture must not keep a pointer to it.
  program_ = nullptr;
  compiler_->methods->Unload(compiler_);
  EXPECT_FALSE(IsLoaded(kLibrary));
}

}  // namespace
