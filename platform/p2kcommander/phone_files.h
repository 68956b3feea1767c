#pragma once
#include "p2kapi2.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// The calls of the phone library that a run makes for whole files.

// The phone's files whose paths match the pattern ('*' and '?' as the phone
// takes them, case ignored); false when the phone could not list them, or
// lists more than most.
bool ListPhoneFiles(const std::string& pattern, std::vector<PhoneFileRecord>& records, int most = INT_MAX);

// The whole file, which the list gave as size bytes; false when it could
// not be read or holds another number of bytes.
bool ReadPhoneFile(const std::string& path, std::uintmax_t size, std::string& bytes);

// Creates the file, which the phone must not hold, with the bytes; the
// reason when they are not all there, and the file is then removed.
std::string WriteNewPhoneFile(const std::string& path, const std::string& bytes);

// The reason, naming the lost phone when that is why a call failed.
std::string PhoneFailure(const std::string& what);
