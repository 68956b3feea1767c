/* The wallpaper (element 1015) taken from the phone's picture folder on
   disk /a, whatever folder the skin named: for skins patched on the hard
   disk before they are copied to a phone by hand. */

char line[2048];
char path[2048];
char name[2048];

void GetDescription(char description[])
{
    strcpy(description, "Wallpaper: take it from /a/mobile/picture/");
}

int GetPriority()
{
    return 20;
}

void PatchSKI()
{
    int i;
    int start;
    GetLineByStr("6 1015 ", line);
    if (line[0] == 0)
        return;
    start = 7;
    for (i = 7; line[i] != 0; i++)
        if (line[i] == '/' || line[i] == '\\')
            start = i + 1;
    for (i = start; line[i] != 0; i++)
        name[i - start] = line[i];
    name[i - start] = 0;
    strcpy(path, "6 1015 /a/mobile/picture/");
    strcat(path, name);
    ReplaceLineByStr("6 1015 ", path);
}
