/*
 * Puts picture upload, picture rename and menu file upload through CheckEveryFault, each with the
 * phone tree that stands before the command. The command is a closure that queues its dialog
 * answers and builds its context itself, so each run of it starts with answers of its own.
 */
#include "menu_file_commands.h"
#include "picture_commands.h"

#include "phone_command_faults.h"

namespace {

TEST_F(PhoneWriteFaults, PictureUpload)
{
    std::ofstream(local + "sky.gif", std::ios::binary) << std::string(1100, 'n');
    std::ofstream(local + "new.gif", std::ios::binary) << "a new picture";
    const Tree before = PhoneWith({{"a/mobile/picture/sky.gif", "the phone's own sky"}});
    CheckEveryFault(before, [this] {
        dialogs.fileAnswers.push_back({wxString(local + "sky.gif"), wxString(local + "new.gif")});
        freeSpace = 100000;
        CommandContext context = Context();
        UploadPictures(context);
    });
}

TEST_F(PhoneWriteFaults, PictureRenameOntoAnotherPicture)
{
    // The new name already belongs to a picture with other content, so this rename has two files
    // to lose: the one it moves and the one it lands on.
    const Tree before =
        PhoneWith({{"a/mobile/picture/sky.gif", std::string(1100, 's')}, {"a/mobile/picture/sea.gif", "the sea"}});
    CheckEveryFault(before, [this] {
        rows.Select({"sky.gif"});
        dialogs.textAnswers.push_back("sea.gif");
        CommandContext context = Context();
        PictureListKey(context, rows, WXK_F2);
    });
}

TEST_F(PhoneWriteFaults, MenuFileUpload)
{
    std::ofstream(local + "mma_ucp", std::ios::binary) << std::string(1100, 'm');
    const Tree before = PhoneWith({{"a/mobile/system/mma_ucp", "the phone's menu"}});
    CheckEveryFault(before, [this] {
        dialogs.fileAnswers.push_back({wxString(local + "mma_ucp")});
        CommandContext context = Context();
        UploadMenuFile(context);
    });
}

}  // namespace
