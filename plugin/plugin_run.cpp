/*
 * Carries out one run: settle the settings, find the bulletin, compare its stamp with the caller's
 * last login and hand over to the news screen. Settings come from the arguments or from the
 * settings file, not from a mix of both. Both failure paths log, call exit() and return at once,
 * because no host call may follow.
 */
#include "plugin/plugin_run.h"

#include <optional>
#include <string>

#include "pex/dos_stamp.h"
#include "plugin/display_settings.h"
#include "plugin/file_stamp.h"
#include "plugin/news_screen.h"
#include "plugin/settings_file.h"

namespace kx::nd {

void run_plugin(Host& host, std::span<const std::string_view> arguments) {
  DisplaySettings settings;
  if (arguments.size() <= 1) {
    std::optional<DisplaySettings> from_file = read_display_settings(host);
    if (!from_file) {
      host.log(0, "Call KX-ND without any paramater. Program abortet.");
      host.exit();
      return;
    }
    settings = *from_file;
  }
  if (arguments.size() >= 3) settings.set_question_mode(arguments[2]);
  if (arguments.size() >= 2) settings.set_base_name(arguments[1]);

  // The ASCII variant's stamp counts whenever it exists.
  const std::string stem =
      pex::get(host.config(), pex::field::kTextfileDir) + std::string(settings.base_name());
  pex::FindRecord record{};
  std::string path = stem + ".asc";
  if (host.find_first(path, 0, record) != 0) {
    path = stem + ".ans";
    // After two misses path keeps the ".ans" name, and that is the one the message shows.
    if (host.find_first(path, 0, record) != 0) {
      host.print(
          "\x0C"
          "Die Datei konnte nicht gefunden werden.\n\r");
      host.print("\n\rBitte den Sysop informieren. %s\t", path);
      host.log(0, "KX-ND : Unable to find file %s.a??. Program abortet.", settings.base_name());
      host.exit();
      return;
    }
  }

  const pex::HostStamp stamp =
      pex::decode_file_stamp(static_cast<std::uint16_t>(pex::get(record, pex::field::kFindTime)),
                             static_cast<std::uint16_t>(pex::get(record, pex::field::kFindDate)));
  const pex::UserView user = host.user();
  // The login goes first: 18:31:44 against a stamp of 18:30:44 on the same day gives +1, already
  // seen. Swapping the pairs would hide new bulletins.
  const std::int16_t verdict =
      compare_date_time(pex::get(user, pex::field::kLastLoginTime),
                        pex::get(user, pex::field::kLastLoginDate), stamp.time, stamp.date);
  show_news_screen(host, verdict, settings.question_mode(), settings.base_name());
}

}  // namespace kx::nd
