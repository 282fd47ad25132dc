#include "plugin/plugin_run.h"

#include <optional>
#include <string>

#include "language/language.h"
#include "pex/dos_stamp.h"
#include "plugin/display_settings.h"
#include "plugin/file_stamp.h"
#include "plugin/news_screen.h"
#include "plugin/settings_file.h"

namespace kx::nd {

namespace {

// A setting as the log shows it: what is not printable ASCII as '?'.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return out;
}

// The language named (by the host or the settings file), or German when it
// names none; a language that cannot be had is German, with one line for
// the sysop in the host's log.
language::Language language_named(Host& host, std::string_view named,
                                  const std::vector<std::string>& catalogue_folders) {
  if (named.empty()) return {};
  const auto code = language::language_code(named);
  language::LanguageChoice choice;
  if (code) {
    choice = language::load_language(*code, catalogue_folders);
  } else {
    choice.problem = "no texts for language " + printable(named) + "; German is shown";
  }
  if (!choice.problem.empty()) host.log(0, "KX-ND : %s", choice.problem);
  return std::move(choice.language);
}

}  // namespace

void run_plugin(Host& host, std::span<const std::string_view> arguments,
                const std::vector<std::string>& catalogue_folders) {
  const std::string host_language = pex::get(host.user(), pex::field::kUserLanguage);
  language::Language language = language_named(host, host_language, catalogue_folders);
  DisplaySettings settings;
  if (arguments.size() <= 1) {
    std::optional<DisplaySettings> from_file = read_display_settings(host, language);
    if (!from_file) {
      host.log(0, "Call KX-ND without any paramater. Program abortet.");
      host.exit();
      return;
    }
    settings = *from_file;
    // The host's word on the caller's language wins over the file's.
    if (host_language.empty()) {
      language = language_named(host, settings.language(), catalogue_folders);
    }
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
    if (host.find_first(path, 0, record) != 0) {
      // TRANSLATORS: shown to a caller when the bulletin is missing.
      host.print("\x0C" + std::string(language.tr("Die Datei konnte nicht gefunden werden.")) +
                 "\n\r");
      // TRANSLATORS: the line below it; %s is the bulletin's path.
      host.print("\n\r" + std::string(language.tr("Bitte den Sysop informieren. %s")) + "\t", path);
      host.log(0, "KX-ND : Unable to find file %s.a??. Program abortet.", settings.base_name());
      host.exit();
      return;
    }
  }

  const pex::HostStamp stamp =
      pex::decode_file_stamp(static_cast<std::uint16_t>(pex::get(record, pex::field::kFindTime)),
                             static_cast<std::uint16_t>(pex::get(record, pex::field::kFindDate)));
  const pex::UserView user = host.user();
  const std::int16_t verdict =
      compare_date_time(pex::get(user, pex::field::kLastLoginTime),
                        pex::get(user, pex::field::kLastLoginDate), stamp.time, stamp.date);
  show_news_screen(host, verdict, settings.question_mode(), settings.base_name(), language);
}

}  // namespace kx::nd
