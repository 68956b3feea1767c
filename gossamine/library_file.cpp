/*
 * Decides from a file's bytes alone whether it is an ELF library that defines one of the given
 * names. InspectLibraryFile maps the file, wraps the mapping in an Image and hands it to Inspect,
 * which checks the ELF header, walks the section headers to the first dynamic symbol table and
 * lets DynamicSymbolsDefine compare names. Image holds a bare pointer into the mapping, so this
 * work has to finish before munmap.
 */
#include "library_file.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// The file's bytes; every offset and size the file states is a claim,
// checked against its length before it is read.
class Image {
 public:
  Image(const unsigned char* bytes, uint64_t size) : bytes_(bytes), size_(size) {}

  template <typename T>
  bool Read(uint64_t offset, T* out) const {
    // Subtracts instead of adding, since offset + sizeof(T) could wrap: with a size of 100 and an
    // 8-byte T, offset 92 passes and 93 fails.
    if (offset > size_ || sizeof(T) > size_ - offset) return false;
    // Copied out, because a stated offset need not be aligned for T.
    std::memcpy(out, bytes_ + offset, sizeof(T));
    return true;
  }

  bool Holds(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

  const char* Text(uint64_t offset) const { return reinterpret_cast<const char*>(bytes_ + offset); }

 private:
  const unsigned char* bytes_;
  uint64_t size_;
};

bool IsNativeElf(const ElfW(Ehdr) & header) {
  const unsigned char elfClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  const unsigned char elfData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == elfClass &&
         header.e_ident[EI_DATA] == elfData;
}

// Whether a defined symbol of the dynamic symbol table section is one of
// the names.
bool DynamicSymbolsDefine(const Image& image, const ElfW(Shdr) & symbols, const ElfW(Shdr) & strings,
                          std::initializer_list<const char*> names) {
  // Both tables are checked whole here, so the result of Read below can be ignored and Text needs
  // no check of its own.
  if (!image.Holds(symbols.sh_offset, symbols.sh_size) || !image.Holds(strings.sh_offset, strings.sh_size))
    return false;
  for (uint64_t at = 0; at + sizeof(ElfW(Sym)) <= symbols.sh_size; at += sizeof(ElfW(Sym))) {
    ElfW(Sym) symbol;
    image.Read(symbols.sh_offset + at, &symbol);
    if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size) continue;
    const char* name = image.Text(strings.sh_offset + symbol.st_name);
    size_t room = strings.sh_size - symbol.st_name;
    for (const char* wanted : names) {
      size_t length = std::strlen(wanted);
      // The terminator is compared too, so a longer name that merely starts with the wanted one
      // does not match; length < room keeps that extra byte inside the string table.
      if (length < room && std::memcmp(name, wanted, length + 1) == 0) return true;
    }
  }
  return false;
}

LibraryFile Inspect(const Image& image, std::initializer_list<const char*> names) {
  ElfW(Ehdr) header;
  if (!image.Read(0, &header) || !IsNativeElf(header)) return LibraryFile::kUnusable;
  // The loop steps by sizeof(ElfW(Shdr)), so any other entry size would make it read headers at
  // wrong places.
  if (header.e_shentsize != sizeof(ElfW(Shdr))) return LibraryFile::kForeign;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    ElfW(Shdr) section, strings;
    if (!image.Read(header.e_shoff + uint64_t{i} * sizeof section, &section)) return LibraryFile::kForeign;
    if (section.sh_type != SHT_DYNSYM) continue;
    // A symbol table's sh_link is the section index of its string table.
    if (section.sh_link >= header.e_shnum ||
        !image.Read(header.e_shoff + uint64_t{section.sh_link} * sizeof strings, &strings))
      return LibraryFile::kForeign;
    return DynamicSymbolsDefine(image, section, strings, names) ? LibraryFile::kScriptLibrary
                                                                : LibraryFile::kForeign;
  }
  return LibraryFile::kForeign;
}

}  // namespace

LibraryFile InspectLibraryFile(const char* path, std::initializer_list<const char*> names) {
  // Not blocking: a FIFO opens at once, and is then refused as no regular file.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return LibraryFile::kUnusable;
  struct stat status;
  LibraryFile result = LibraryFile::kUnusable;
  // An empty file is turned away here, as mmap refuses a length of zero.
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    size_t size = static_cast<size_t>(status.st_size);
    void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (bytes != MAP_FAILED) {
      result = Inspect(Image(static_cast<const unsigned char*>(bytes), size), names);
      munmap(bytes, size);
    }
  }
  close(fd);
  return result;
}
