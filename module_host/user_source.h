// Where the current caller's record comes from: pex-host's options now, a
// BBS's drop file when the host serves a caller on a line.
#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"
#include "module_host/module_records.h"
#include "pex/dos_stamp.h"

namespace kx::host {

class UserSource {
 public:
  virtual ~UserSource() = default;
  virtual Result<CallerProfile> caller() const = 0;
};

// The caller as the sysop describes them on pex-host's command line.
struct CallerOptions {
  // In the character set of the locale.
  std::string user_name;
  std::uint32_t call_count = 1;
  // All zero: the caller has never logged in.
  pex::HostStamp last_login;
};

// The caller that the sysop describes with --user, --calls and
// --last-login. A name typed on a UTF-8 terminal is turned into CP437.
class OptionsUserSource final : public UserSource {
 public:
  OptionsUserSource(const CallerOptions& options, bool names_in_utf8)
      : options_(options), names_in_utf8_(names_in_utf8) {}
  Result<CallerProfile> caller() const override;

 private:
  const CallerOptions& options_;
  bool names_in_utf8_;
};

// A caller known before the run, as a drop file describes them.
class FixedUserSource final : public UserSource {
 public:
  explicit FixedUserSource(CallerProfile profile) : profile_(std::move(profile)) {}
  Result<CallerProfile> caller() const override { return profile_; }

 private:
  CallerProfile profile_;
};

}  // namespace kx::host
