#pragma once
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root opens, creates and renames whatever the mode bits say. For as long as
// this lives, the process obeys them as any user's would; afterwards it has
// its powers back.
class WithoutFileOverrides {
public:
    WithoutFileOverrides() { Change(false); }
    ~WithoutFileOverrides() { Change(true); }
    WithoutFileOverrides(const WithoutFileOverrides&) = delete;
    WithoutFileOverrides& operator=(const WithoutFileOverrides&) = delete;

private:
    static void Change(bool allowed)
    {
        const unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            return;
        if (allowed)
            data[0].effective |= overrides & data[0].permitted;
        else
            data[0].effective &= ~overrides;
        syscall(SYS_capset, &header, data);
    }
};
