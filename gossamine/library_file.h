// A file that an include directive names by a path, looked at before it is
// loaded: loading a library runs its constructors, and opening a FIFO or a
// device waits for a writer or a key, so neither may happen to a file that
// is no script library.
#ifndef GOSSAMINE_LIBRARY_FILE_H
#define GOSSAMINE_LIBRARY_FILE_H

#include <initializer_list>

enum class LibraryFile {
  kUnusable,       // missing, not a regular file, or no library of this machine's kind
  kForeign,        // a library that defines none of the names
  kScriptLibrary,  // a library that defines one of them
};

// What the file at path is, read without loading it: whether its dynamic
// symbol table defines one of the names.
LibraryFile InspectLibraryFile(const char* path, std::initializer_list<const char*> names);

#endif
