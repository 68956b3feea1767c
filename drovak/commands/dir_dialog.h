#pragma once

class wxWindow;

// Asks for a folder; made on the stack for one question.
class CDirDialog {
public:
    CDirDialog();
    virtual ~CDirDialog() = default;

    // 1 with the chosen folder in result, 0 when cancelled or when the choice
    // has no usable path.
    int Browse(wxWindow* owner);
    // Whether the selected folder may be chosen; status receives a text shown
    // when statusFlag is set.
    virtual int AcceptSelection(const char* path, char* status);

    char title[256];
    char result[260];
    char root[260];
    char startFolder[260];
    char prompt[256];
    int imageIndex;
    int statusFlag;
};
