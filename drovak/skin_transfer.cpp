/*
 * Moves whole files between memory and either the local disk or the phone. Local replacement goes
 * through a temporary file and a rename, while phone transfers run create, transfer, close in that
 * order through CP2KApi. Each function reports success as a bool, and a false result can leave the
 * output string partly filled.
 */
#include "skin_transfer.h"

#include "manager_globals.h"
#include "p2k_api.h"
#include "vf_win32.h"

#include <cstdio>
#include <unistd.h>

bool ReadLocalFile(const std::string& path, std::string& content)
{
    VF_WIN32 file;
    // A failed open becomes length -1, so it shares the unreadable-file branch below. A file of
    // exactly kLocalFileMax bytes is still accepted.
    int length = file.Open(path.c_str(), VFO_READ_EXISTING) == 0 ? file.Length() : -1;
    if (length < 0 || size_t(length) > kLocalFileMax) {
        LogLine(LogRed, length < 0 ? "Cannot read %s" : "Too large to read: %s", path.c_str());
        return false;
    }
    content.assign(size_t(length), '\0');
    size_t done = 0;
    // Read may deliver less than asked, so the loop continues from done. A file that ends early
    // leaves done short and fails the check below.
    while (done < content.size()) {
        int n = file.Read(&content[done], int(content.size() - done));
        if (n <= 0)
            break;
        done += size_t(n);
    }
    if (done != content.size()) {
        LogLine(LogRed, "Cannot read %s", path.c_str());
        return false;
    }
    return true;
}

bool ReplaceLocalFile(const std::string& path, const std::string& content)
{
    std::string temporary = path + ".drovak-new";
    VF_WIN32 file;
    // A short write counts as failure, and the flush must succeed before the rename may replace
    // the old file.
    bool written = file.Open(temporary.c_str(), VFO_REPLACE) == 0 &&
                   file.Write(content.data(), int(content.size())) == int(content.size()) && file.Flush() == 0;
    file.Close();
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        LogLine(LogRed, "Cannot write %s; it is left as it was", path.c_str());
        return false;
    }
    return true;
}

bool PutPhoneFile(CP2KApi& api, const std::string& path, int attributes, const std::string& bytes)
{
    bool created = api.FileCreate(path.c_str(), attributes) != -1;
    bool written = created && api.FileWrite(bytes.data(), int(bytes.size())) != -1;
    // The close is attempted even after a failed write, because the create has already opened the
    // phone file.
    bool closed = created && api.FileClose() != -1;
    if (created && written && closed)
        return true;
    LogLine(LogRed, "%s is not on the phone whole", path.c_str());
    return false;
}

bool GetPhoneFile(CP2KApi& api, const std::string& path, int attributes, unsigned size, std::string& bytes)
{
    // This bound also keeps the later cast of size to int in range. Only this refusal is logged
    // here; a failed phone step just returns false.
    if (size > kLocalFileMax) {
        LogLine(LogRed, "Too large to read: %s", path.c_str());
        return false;
    }
    bytes.assign(size, '\0');
    bool created = api.FileCreate(path.c_str(), attributes) != -1;
    bool read = created && api.FileRead(&bytes[0], int(size)) != -1;
    bool closed = created && api.FileClose() != -1;
    return created && read && closed;
}
