/*
 * Turns the calls of the Host interface into calls through the C services table. Texts are copied
 * into terminated strings on the way out, while results come straight back from the table. The
 * object keeps only a reference to the table and views of the two records, so all three must
 * outlive it.
 */
#include "plugin/services_host.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kx::nd {
namespace {

// The services take zero-terminated texts.
std::string c_text(std::string_view text) { return std::string(text); }

}  // namespace

ServicesHost::ServicesHost(const PexHost& host)
    : services_(*host.services),
      config_(pex::ConfigView(host.config, PEX_CONFIG_SIZE)),
      user_(pex::UserView(host.user, PEX_USER_SIZE)) {}

// The temporary string lives until the end of the full expression, so the pointer holds for the
// duration of the service call and no longer. The other calls that pass texts rely on the same
// rule.
void ServicesHost::print(std::string_view format) { services_.print(c_text(format).c_str()); }

void ServicesHost::print(std::string_view format, std::string_view value) {
  services_.print(c_text(format).c_str(), c_text(value).c_str());
}

void ServicesHost::set_colour(unsigned char attribute) { services_.set_colour(attribute); }

int ServicesHost::find_first(std::string_view path, unsigned attribute, pex::FindRecord& record) {
  return services_.find_first(c_text(path).c_str(), attribute, record.data());
}

std::string ServicesHost::read_ini_value(std::string_view path, std::string_view key, int limit) {
  // With -1 the buffer size below would wrap to 0, and end() - 1 would then step before an empty
  // buffer.
  if (limit < 0) limit = 0;
  // The host writes up to limit characters and a NUL; starting from all NULs
  // a key the host leaves alone reads as empty.
  std::vector<char> destination(static_cast<std::size_t>(limit) + 1, '\0');
  services_.read_ini_value(c_text(path).c_str(), c_text(key).c_str(), destination.data(), limit);
  // The search leaves out the last byte, so a value without a NUL still ends at limit characters:
  // for 12, a 13-byte buffer yields at most 12. With limit 0 the result is empty.
  const auto end = std::find(destination.begin(), destination.end() - 1, '\0');
  return std::string(destination.begin(), end);
}

void ServicesHost::log(int level, std::string_view format) {
  services_.log(level, c_text(format).c_str());
}

void ServicesHost::log(int level, std::string_view format, std::string_view value) {
  services_.log(level, c_text(format).c_str(), c_text(value).c_str());
}

int ServicesHost::show_file(std::string_view name, std::uint32_t flags) {
  return services_.show_file(c_text(name).c_str(), flags);
}

unsigned char ServicesHost::ask_yes_no(unsigned char default_answer) {
  return services_.ask_yes_no(default_answer);
}

void ServicesHost::exit() { services_.exit(); }

pex::ConfigView ServicesHost::config() const { return config_; }

pex::UserView ServicesHost::user() const { return user_; }

}  // namespace kx::nd
