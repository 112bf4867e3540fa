// Making file permissions count in tests that run as root. Root passes every permission check
// through three capabilities (override of read, write and search checks, and of the owner
// check); tests of read-only folders and unreadable files take those away for a while, from
// the calling thread or from a child process, so that the modes they set are obeyed. For
// another user the modes count anyway and nothing changes.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace testing_support {

// While it lives, the calling thread is held to file modes like any user. Other threads, and
// processes started meanwhile, keep their capabilities.
class ObeyFileModes {
public:
    ObeyFileModes() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~kOverrides;
        changed_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~ObeyFileModes() {
        if (changed_) syscall(SYS_capset, &header_, saved_);
    }
    ObeyFileModes(const ObeyFileModes&) = delete;
    ObeyFileModes& operator=(const ObeyFileModes&) = delete;

private:
    static constexpr unsigned kOverrides =
        (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

// A prefix for a shell command line that runs the command held to file modes (for a game
// process started by a test): util-linux's setpriv drops the three capabilities from the
// bounding set, so that not even root's executables get them back. Empty for other users.
inline std::string ObeyingFileModesPrefix() {
    if (::geteuid() != 0) return "";
    return "setpriv --bounding-set -dac_override,-dac_read_search,-fowner ";
}

}  // namespace testing_support
