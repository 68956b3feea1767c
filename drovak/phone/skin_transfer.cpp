#include "skin_transfer.h"

#include "file_transfer.h"
#include "manager_globals.h"

#include <vector>

bool ReadSkinFile(const std::string& path, std::string& content)
{
    std::vector<char> data;
    if (!ReadLocalFile(path, data)) {
        LogLine(LogRed, "Cannot read %s", ShownLocalPath(path).c_str());
        return false;
    }
    content.assign(data.begin(), data.end());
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
