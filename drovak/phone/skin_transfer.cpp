/*
 * Moves whole files for the skin commands; both readers replace the caller's string only after a
 * successful read. InstallSkinFiles covers its paths, begins the transaction, clears the old files
 * or creates the folder, writes the new files and commits.
 */
#include "skin_transfer.h"

#include "file_transfer.h"
#include "manager_globals.h"
#include "phone_file_transaction.h"

#include <vector>

bool ReadSkinFile(const std::string& path, std::string& content)
{
    std::vector<char> data;
    if (!ReadLocalFile(path, data)) {
        LogLineShown(LogRed, "Cannot read " + LocalPathText(path));
        return false;
    }
    content.assign(data.begin(), data.end());
    return true;
}

std::string InstallSkinFiles(CP2KApi& api, const std::string& folder, int folderAttributes,
                             TZ_List3<P2KFILE>* installed, int installedAttributes,
                             const std::vector<InstallFile>& files)
{
    PhoneFileTransaction install(api);
    if (!installed)
        install.CoverNewFolder(folder);
    // Covered without their bytes, so Begin reads these files from the phone to be able to restore
    // them.
    for (int i = 0; installed && i < installed->Count(); ++i)
        install.Cover(installed->Item(i)->path, installedAttributes);
    for (const InstallFile& file : files)
        install.Cover(file.path, file.attributes, nullptr, &file.bytes);
    // The first failure stays in done and skips each later change, so a failed Begin leads
    // straight to Outcome.
    bool done = install.Begin();
    if (installed)
        for (int i = 0; done && i < installed->Count(); ++i)
            done = install.Delete(installed->Item(i)->path);
    else
        done = done && install.CreateFolder(folder, folderAttributes);
    for (size_t i = 0; done && i < files.size(); ++i) {
        api.SetProgressPrefix(files[i].progress);
        done = install.Write(files[i].path, files[i].bytes);
    }
    // Reset before either return, so that later transfers do not log the last file's prefix.
    api.SetProgressPrefix("");
    if (!done)
        return install.Outcome();
    install.Commit();
    return std::string();
}

bool GetPhoneFile(CP2KApi& api, const std::string& path, int attributes, unsigned size, std::string& bytes)
{
    std::vector<char> data;
    if (!ReadPhoneFile(api, path, int(size), attributes, data))
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}
