// The pass before compiling: every line starting with "#" is a directive,
// carried out and blanked. An include directive loads a script library,
// which registers host functions and variables with the compiler.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <new>
#include <string>

#include "compiler.h"
#include "diagnostics.h"
#include "library_file.h"

namespace {

const std::initializer_list<const char*> kRegistrationExports = {"IncludeLibrary", "_IncludeLibrary",
                                                                 "__IncludeLibrary"};
const char kWindowsLibrarySuffix[] = ".dll";
const char kLibrarySuffix[] = ".so";

using RegistrationFunction = void (*)(ScriptCompiler*);

bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// The library a directive names: a name without a folder is found by the
// system's search order; a path is loaded only when it is a regular file
// whose dynamic symbols define a registration function, found out before
// any of its code runs. A Windows name is also tried as a shared object.
// 0 with the handle, or kLibraryMissing or kLibraryBadFormat.
int OpenLibrary(const std::string& path, void** handle) {
  std::string candidates[] = {path, ""};
  if (EndsWithIgnoringCase(path, kWindowsLibrarySuffix))
    candidates[1] = path.substr(0, path.size() - std::strlen(kWindowsLibrarySuffix)) + kLibrarySuffix;
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) break;
    if (candidate.find('/') != std::string::npos) {
      LibraryFile file = InspectLibraryFile(candidate.c_str(), kRegistrationExports);
      if (file == LibraryFile::kForeign) return kLibraryBadFormat;
      if (file == LibraryFile::kUnusable) continue;
    }
    *handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (*handle) return 0;
  }
  return kLibraryMissing;
}

// Reads a library name straight from the source up to the closing byte;
// false when the name ended some other way (line end, end of text).
bool ReadLibraryName(ScriptCompiler* c, char closing, std::string* name) {
  while (name->size() < static_cast<std::size_t>(kMaxPathLength)) {
    unsigned char ch = static_cast<unsigned char>(*c->cursor);
    if (ch == static_cast<unsigned char>(closing)) {
      ++c->cursor;
      return true;
    }
    if (ch < 32 || ch > 127) return false;
    name->push_back(static_cast<char>(ch));
    ++c->cursor;
  }
  return false;
}

// The next token of the directive's line; a line end is left unread, so
// that messages keep naming the directive's line.
int NextTokenOnLine(ScriptCompiler* c) {
  int kind = NextDirectiveToken(c);
  if (kind == kTokenLineEnd) {
    UngetToken(c);
    --c->lineCounter;
  }
  return kind;
}

// Every token before the line end is one too many; the line end itself is
// left for the caller, so messages keep naming the directive's line.
void WarnAboutRestOfLine(ScriptCompiler* c) {
  for (;;) {
    int kind = NextTokenOnLine(c);
    if (kind == kTokenEnd || kind == kTokenLineEnd) return;
    ReportWarning(c, 3);
  }
}

// include: "include" ( "<" name ">" | '"' name '"' )
void IncludeDirective(ScriptCompiler* c) {
  std::string name;
  std::string path;
  int kind = NextTokenOnLine(c);
  if (kind == kTokenLess) {
    if (!ReadLibraryName(c, '>', &name)) ReportError(c, 62);
    path = std::string(c->libraryFolder) + name;
  } else if (kind == kTokenQuote) {
    if (!ReadLibraryName(c, '"', &name)) ReportError(c, 11);
    path = name;
  } else {
    ReportError(c, 63);
    return;
  }
  WarnAboutRestOfLine(c);
  int result = LoadLibraryModule(c, path.c_str());
  if (result == kLibraryMissing) ReportError(c, 60);
  if (result == kLibraryBadFormat) ReportError(c, 61);
}

// directive: "#" ( include | other )
void Directive(ScriptCompiler* c) {
  int kind = NextTokenOnLine(c);
  if (kind == kTokenDirective && DirectiveIndex(c->tokenText) == kDirectiveInclude) {
    IncludeDirective(c);
    return;
  }
  ReportError(c, kUnknownDirectiveError);
  if (kind == kTokenDirective) SkipLine(c);
}

}  // namespace

void BlankRange(ScriptCompiler* c, char* start) {
  for (char* p = start; p < c->cursor; ++p) {
    if (*p != '\r' && *p != '\n') *p = ' ';
  }
}

int LoadLibraryModule(ScriptCompiler* c, const char* path) {
  void* handle = nullptr;
  int opened = OpenLibrary(path, &handle);
  if (opened != 0) return opened;
  RegistrationFunction registration = nullptr;
  for (const char* exportName : kRegistrationExports) {
    registration = reinterpret_cast<RegistrationFunction>(dlsym(handle, exportName));
    if (registration) break;
  }
  if (!registration) {
    dlclose(handle);
    return kLibraryBadFormat;
  }
  registration(c);
  struct link_map* map = nullptr;
  bool named = dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name;
  try {
    c->libraryFiles.push_back(LoadedModule{named ? map->l_name : path, named ? map->l_addr : 0});
  } catch (const std::bad_alloc&) {
    dlclose(handle);
    throw kFatalOutOfMemory;
  }
  if (c->libraries.Append(handle) < 0) {
    c->libraryFiles.pop_back();
    dlclose(handle);
    throw kFatalOutOfMemory;
  }
  return 0;
}

// Looks at the first token of every line; directives are carried out and
// blanked, so the compile pass sees only their line ends.
void Preprocess(ScriptCompiler* c) {
  c->cursor = c->source;
  c->lineCounter = 0;
  for (;;) {
    char* lineStart = c->source + (c->cursor - c->source);
    int lineAtStart = c->lineCounter;
    int kind = NextDirectiveToken(c);
    if (kind == kTokenEnd) break;
    if (kind == kTokenLineEnd) continue;
    if (kind == kTokenHash) {
      Directive(c);
      BlankRange(c, lineStart);
      c->cursor = lineStart;
      c->lineCounter = lineAtStart;
      continue;
    }
    SkipLine(c);
  }
  c->lineCounter = 0;
  c->cursor = c->source;
}
