// Takes one instance slot in the folder given, prints its number (-1 when all
// are taken) and holds it until its standard input closes.
#include "instance_slots.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    wxInitializer wx;
    InstanceSlots slots(wxString::FromUTF8(argv[1]), wxString::FromUTF8(argv[2]));
    int slot = slots.TakeFirstFree(std::atoi(argv[3]));
    std::printf("%d\n", slot);
    std::fflush(stdout);
    char ignored;
    while (::read(0, &ignored, 1) > 0) {
    }
    return 0;
}
