#include "module_host/user_source.h"

#include "screen/cp437.h"

namespace kx::host {

Result<CallerProfile> OptionsUserSource::caller() const {
  CallerProfile profile;
  if (names_in_utf8_) {
    auto name = screen::utf8_to_cp437(options_.user_name);
    if (!name) return Failure{"user name \"" + options_.user_name + "\" " + name.error()};
    profile.name = std::move(name.value());
  } else {
    profile.name = options_.user_name;
  }
  if (profile.name.size() > kMaxUserNameLength) {
    return Failure{"user name \"" + options_.user_name + "\" is longer than " +
                   std::to_string(kMaxUserNameLength) + " characters"};
  }
  profile.call_count = options_.call_count;
  profile.last_login = options_.last_login;
  return profile;
}

}  // namespace kx::host
