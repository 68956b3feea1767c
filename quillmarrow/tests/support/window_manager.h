#pragma once
#include <string>

#include <sys/types.h>

// A window manager (openbox) on the test's display while the object lives.
// Managers place new windows by policies of their own and may ignore the
// position a program asks for; a test display has none unless it starts one.
class WindowManager {
public:
    enum class Placement {
        // openbox's own policy, which mostly keeps the position asked for.
        Own,
        // Every new window at the screen's corner whatever the program asked,
        // as other managers do; a window that is on the screen still moves
        // where the program asks.
        ScreenCorner,
    };

    explicit WindowManager(Placement placement = Placement::Own);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it started and took over the display.
    bool Running() const { return running_; }

private:
    pid_t pid_ = -1;
    bool running_ = false;
    std::string readyFile_;
    std::string configFile_;
};
