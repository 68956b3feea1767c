#include "skin_transfer.h"

#include "file_transfer.h"
#include "manager_globals.h"
#include "vf_win32.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

bool ReadSkinFile(const std::string& path, std::string& content)
{
    std::vector<char> data;
    if (!ReadLocalFile(path, data)) {
        LogLine(LogRed, "Cannot read %s", PhoneFileName(path).c_str());
        return false;
    }
    content.assign(data.begin(), data.end());
    return true;
}

bool ReplaceLocalFile(const std::string& path, const std::string& content)
{
    std::string temporary = path + ".drovak-new";
    VF_WIN32 file;
    bool written = file.Open(temporary.c_str(), VFO_REPLACE) == 0 &&
                   file.Write(content.data(), int(content.size())) == int(content.size()) && file.Flush() == 0;
    file.Close();
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        LogLine(LogRed, "Cannot write %s; it is left as it was", PhoneFileName(path).c_str());
        return false;
    }
    return true;
}

bool PutPhoneFile(CP2KApi& api, const std::string& path, int attributes, const std::string& bytes)
{
    if (WritePhoneFile(api, path, std::vector<char>(bytes.begin(), bytes.end()), attributes))
        return true;
    LogLine(LogRed, "%s is not on the phone whole", path.c_str());
    return false;
}

bool GetPhoneFile(CP2KApi& api, const std::string& path, int attributes, unsigned size, std::string& bytes)
{
    std::vector<char> data;
    if (!ReadPhoneFile(api, path, int(size), attributes, data))
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}
