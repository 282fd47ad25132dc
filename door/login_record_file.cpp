/*
 * Joins the record's parsing and rendering to the shared-file helpers, and passes their errors on.
 */
#include "door/login_record_file.h"

#include "common/shared_file.h"

namespace kx::door {

namespace {

constexpr std::string_view kWhat = "the login record";

}  // namespace

Result<LoginRecord> load_login_record(const std::string& path) {
  auto text = read_shared_file(path, kWhat);
  if (!text) return Failure{text.error()};
  return parse_login_record(text.value());
}

Result<std::size_t> store_login(const std::string& path, std::string_view name,
                                const pex::HostStamp& when, std::chrono::milliseconds lock_wait) {
  std::size_t damaged = 0;
  // The callback edits the text it is given rather than a record loaded earlier, which might lack
  // another node's entry. The damaged count comes from that same text and is returned only when
  // the update succeeded.
  auto updated = update_shared_file(path, kWhat, lock_wait, [&](std::string_view text) {
    LoginRecord record = parse_login_record(text);
    set_login(record, name, when);
    damaged = record.damaged_lines.size();
    return render_login_record(record);
  });
  if (!updated) return Failure{updated.error()};
  return damaged;
}

}  // namespace kx::door
