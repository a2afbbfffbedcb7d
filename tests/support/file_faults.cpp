// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/file_faults.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr unsigned kBypassCaps =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Sets or clears the bypass capabilities in this thread's effective set; they stay
// permitted, so they can be taken back.
bool SetBypassCaps(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  // Limited to the permitted set, since capset refuses an effective capability that is not
  // permitted.
  if (on) data[0].effective |= kBypassCaps & data[0].permitted;
  else data[0].effective &= ~kBypassCaps;
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

NoWriteAccess::NoWriteAccess(const std::string& path) : path_(path) {
  struct stat st;
  if (stat(path_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
  // The mode goes first: changing another user's file needs CAP_FOWNER, which the next line gives
  // up. The destructor takes it back before its chmod for the same reason.
  chmod(path_.c_str(), 0555);
  if (geteuid() == 0) capsDropped_ = SetBypassCaps(false);
}

NoWriteAccess::~NoWriteAccess() {
  if (capsDropped_) SetBypassCaps(true);
  chmod(path_.c_str(), mode_);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  // Ignored before the limit drops, because SIGXFSZ ends the process by default.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &old_);
  struct rlimit limit = old_;
  // Only the soft limit drops, so the old value can be put back without privileges.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace testsupport
