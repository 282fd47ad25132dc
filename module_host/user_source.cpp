#include "module_host/user_source.h"

#include "language/sysop_texts.h"
#include "screen/cp437.h"

namespace kx::host {

Result<CallerProfile> OptionsUserSource::caller() const {
  CallerProfile profile;
  if (names_in_utf8_) {
    auto name = screen::utf8_to_cp437(options_.user_name);
    if (!name) {
      // TRANSLATORS: the name as typed with --user, and what is wrong with
      // it ("has characters that code page 437 does not hold").
      return language::sysop_failure("user name \"%s\" %s", {options_.user_name, name.failure()});
    }
    profile.name = std::move(name.value());
  } else {
    profile.name = options_.user_name;
  }
  if (profile.name.size() > kMaxUserNameLength) {
    return language::sysop_failure("user name \"%s\" is longer than %s characters",
                                   {options_.user_name, std::to_string(kMaxUserNameLength)});
  }
  profile.call_count = options_.call_count;
  profile.last_login = options_.last_login;
  return profile;
}

}  // namespace kx::host
