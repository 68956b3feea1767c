#pragma once

class wxTopLevelWindow;

// Centres a dialog now and again each time it is shown. A window manager
// may place a new window where it likes (one placed the editor's dialogs at
// the screen's corner from their second opening on), but it moves a window
// that is on the screen where the program asks. direction as for Centre.
void CentreWhenShown(wxTopLevelWindow& window, int direction);
