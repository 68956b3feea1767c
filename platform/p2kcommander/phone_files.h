#pragma once
#include "p2kapi2.h"

#include <cstdint>
#include <string>
#include <vector>

// The calls of the phone library that a run makes for whole files.

// The phone's files whose paths match the pattern ('*' and '?' as the phone
// takes them, case ignored); false when the phone could not list them.
bool ListPhoneFiles(const std::string& pattern, std::vector<PhoneFileRecord>& records);

// 1 when the phone holds a file of the path (in any case), 0 when not, -1
// when it could not tell.
int HasPhoneFile(const std::string& path);

// The whole file, which the list gave as size bytes; false when it could
// not be read or holds another number of bytes.
bool ReadPhoneFile(const std::string& path, std::uintmax_t size, std::string& bytes);

// Creates the file, which the phone must not hold, with the bytes; the
// reason when they are not all there, and the file is then removed.
std::string WriteNewPhoneFile(const std::string& path, const std::string& bytes);

// Creates the folders above the file that the phone lacks; false when one
// could not be created.
bool MakeFoldersAbove(const std::string& path);

// The reason, naming the lost phone when that is why a call failed.
std::string PhoneFailure(const std::string& what);
