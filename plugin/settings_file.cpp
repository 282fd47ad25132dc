#include "plugin/settings_file.h"

#include <string>

namespace kx::nd {
namespace {

// The host's key reader is told this limit for each key; it writes up to
// this many characters whatever the setting's own size.
constexpr int kValueLimit = 12;

}  // namespace

std::optional<DisplaySettings> read_display_settings(Host& host,
                                                     const language::Language& language) {
  const std::string path = pex::get(host.config(), pex::field::kSystemDir) + "kx-ndh.ini";
  pex::FindRecord record{};
  if (host.find_first(path, 0, record) != 0) {
    // TRANSLATORS: shown to a caller when the plug-in's settings file
    // (kx-ndh.ini) is missing; %s is its path.
    host.print(std::string(language.tr("Inifile nicht gefunden: %s")) + "\t", path);
    return std::nullopt;
  }
  DisplaySettings settings;
  settings.set_base_name(host.read_ini_value(path, "DisplayFile", kValueLimit));
  settings.set_question_mode(host.read_ini_value(path, "Fragen", kValueLimit));
  settings.set_language(host.read_ini_value(path, "Sprache", kValueLimit));
  return settings;
}

}  // namespace kx::nd
