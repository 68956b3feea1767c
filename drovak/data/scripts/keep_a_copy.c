/* Keeps a copy of every skin file before the other scripts change it, in
   the manager's Backups folder, named after the skin. */

char folder[260];
char name[1000];
char stamp[64];
char file[2048];
char line[2048];
char end[2] = "\n";

void GetDescription(char description[])
{
    strcpy(description, "Backup: keep a copy of the skin file in Backups before patching");
}

int GetPriority()
{
    return 0;
}

void PatchSKI()
{
    int i;
    int count;
    int out;
    GetBackupDir(folder);
    GetSkinName(name);
    if (folder[0] == 0 || name[0] == 0)
        return;
    strcpy(file, folder);
    strcat(file, name);
    strcat(file, ".ski");
    /* The language has no bitwise operators: the flags add up. */
    out = open(file, O_WRONLY + O_CREAT + O_TRUNC, S_IREAD + S_IWRITE);
    if (out < 0) {
        log("cannot write the backup copy");
        return;
    }
    count = GetLinesCount();
    for (i = 0; i < count; i++) {
        GetLineByNum(i, line);
        write(out, line, strlen(line));
        write(out, end, 1);
    }
    close(out);
    GetDateTimeStr(stamp);
    strcpy(line, "copy of ");
    strcat(line, name);
    strcat(line, " kept, ");
    strcat(line, stamp);
    log(line);
}
