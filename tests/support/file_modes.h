#pragma once

// Root passes over file modes. For as long as a FileModesBind lives, the thread that made it
// checks them as every other user is checked: without the capabilities that override them
// (they stay permitted and come back at the end). Outside root it changes nothing. Together
// with chmod this makes a file one the user may not write, or a folder one he may not enter.

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class FileModesBind {
public:
    FileModesBind()
    {
        if (geteuid() != 0)
            return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            ADD_FAILURE() << "capget failed";
            return;
        }
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
        EXPECT_TRUE(dropped_) << "capset failed: as root the file modes would not bind";
    }
    ~FileModesBind()
    {
        if (dropped_)
            syscall(SYS_capset, &header_, saved_);
    }
    FileModesBind(const FileModesBind&) = delete;
    FileModesBind& operator=(const FileModesBind&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace testsupport
