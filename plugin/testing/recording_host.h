// Test host: answers from in-memory files, settings and records, and keeps
// every call the plug-in makes as data, in order. The services table of
// services_table.h forwards into it, so a module run through the C interface
// and the logic run through the seam are compared call for call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/host.h"
#include "testing/text_checks.h"

namespace kx::nd::testing {

using kx::testing::case_name;

struct Call {
  std::string operation;
  std::string text;                  // format, path or name
  std::optional<std::string> value;  // print or log value, settings key
  long number = 0;                   // attribute, level, limit, flags, default
  bool operator==(const Call&) const = default;
};

void PrintTo(const Call& call, std::ostream* out);

// The calls as the plug-in is expected to make them: level, attribute,
// flags and default answer 0, settings limit 12.
namespace call {
Call print(std::string_view format);
Call print(std::string_view format, std::string_view value);
Call colour(unsigned char attribute);
Call find_first(std::string_view path);
Call read_ini(std::string_view path, std::string_view key);
Call log(std::string_view format);
Call log(std::string_view format, std::string_view value);
Call show_file(std::string_view name);
Call ask_yes_no();
Call exit();
}  // namespace call

// A find record as the host fills it for a file written at that DOS time.
pex::FindRecord find_record(std::uint16_t time_word, std::uint16_t date_word);

class RecordingHost final : public Host {
 public:
  RecordingHost();

  void print(std::string_view format) override;
  void print(std::string_view format, std::string_view value) override;
  void set_colour(unsigned char attribute) override;
  int find_first(std::string_view path, unsigned attribute, pex::FindRecord& record) override;
  std::string read_ini_value(std::string_view path, std::string_view key, int limit) override;
  void log(int level, std::string_view format) override;
  void log(int level, std::string_view format, std::string_view value) override;
  int show_file(std::string_view name, std::uint32_t flags) override;
  unsigned char ask_yes_no(unsigned char default_answer) override;
  void exit() override;
  pex::ConfigView config() const override { return config_bytes; }
  pex::UserView user() const override { return user_bytes; }

  // Fills a text field without its NUL when the text fills the field.
  void set_textfile_dir(std::string_view dir);
  void set_system_dir(std::string_view dir);
  void set_user_name(std::string_view name);
  void set_user_language(std::string_view code);
  void set_call_count(std::uint32_t count);
  void set_last_login(pex::HostDate date, pex::HostTime time);

  const std::vector<Call>& calls() const { return calls_; }
  // Calls that came after exit(); a plug-in must make none.
  int calls_after_exit() const { return calls_after_exit_; }
  // Only the print calls, formats expanded as the host would show them.
  std::string screen() const;

  std::map<std::string, pex::FindRecord> files;
  // (path, key) -> value; the host hands back at most the limit.
  std::map<std::pair<std::string, std::string>, std::string> ini_values;
  unsigned char answer = 0;
  int show_file_result = 0;

  pex::ConfigRecord config_bytes{};
  pex::UserRecord user_bytes{};

 private:
  void record(Call call);

  std::vector<Call> calls_;
  bool exited_ = false;
  int calls_after_exit_ = 0;
};

// Expands the one "%s" or "%-36s" field of format with value.
std::string expand(std::string_view format, std::string_view value);

}  // namespace kx::nd::testing
