/* Softkey text in white with a black outline: the first two colours of the
   softkey colour structure (element 120) are the text and its outline. */

void GetDescription(char description[])
{
    strcpy(description, "Softkey text: white with a black outline");
}

int GetPriority()
{
    return 10;
}

void PatchSKI()
{
    int n;
    n = GetLineNum("0 120 ");
    if (n < 0) {
        log("no softkey colours in this skin, nothing changed");
        return;
    }
    ReplaceLineByNum(n + 1, "4 255 255 255 0");
    ReplaceLineByNum(n + 2, "4 0 0 0 0");
}
