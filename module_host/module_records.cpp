/*
 * Fills the fixed-layout records from the host's own values. Each starts zeroed and gets its
 * fields through put, with texts first cut by terminated to leave room for their NUL.
 */
#include "module_host/module_records.h"

namespace kx::host {

namespace {

template <std::size_t RecordSize>
std::string_view terminated(std::string_view text, pex::Field<RecordSize, std::string> field) {
  // A folder of 100 characters is cut to 79, which leaves the field's last byte zero.
  return text.substr(0, pex::terminated_capacity(field));
}

}  // namespace

pex::ConfigRecord make_config_record(std::string_view textfile_dir, std::string_view system_dir) {
  pex::ConfigRecord record = {};
  pex::put(record, pex::field::kTextfileDir, terminated(textfile_dir, pex::field::kTextfileDir));
  pex::put(record, pex::field::kSystemDir, terminated(system_dir, pex::field::kSystemDir));
  return record;
}

pex::UserRecord make_user_record(const CallerProfile& caller, std::string_view language) {
  pex::UserRecord record = {};
  pex::put(record, pex::field::kUserName, terminated(caller.name, pex::field::kUserName));
  // An empty language leaves the field all zero.
  pex::put(record, pex::field::kUserLanguage, terminated(language, pex::field::kUserLanguage));
  pex::put(record, pex::field::kCallCount, caller.call_count);
  pex::put(record, pex::field::kLastLoginDate, caller.last_login.date);
  pex::put(record, pex::field::kLastLoginTime, caller.last_login.time);
  return record;
}

}  // namespace kx::host
