#include "plugin/news_screen.h"

#include <string>

#include "common/ascii_case.h"
#include "plugin/title_screen.h"

namespace kx::nd {
namespace {

void show_bulletin(Host& host, std::string_view base_name) {
  // Whether the host could show it or not, the run ends normally.
  host.show_file(base_name, 0);
}

}  // namespace

void show_news_screen(Host& host, std::int16_t verdict, std::string_view question_mode,
                      std::string_view base_name, const language::Language& language) {
  const pex::UserView user = host.user();
  const std::string name = pex::get(user, pex::field::kUserName);
  // A caller without a counted call gets the bulletin whatever the dates say.
  if (verdict != 1 || pex::get(user, pex::field::kCallCount) == 0) {
    host.print("\x0C");
    draw_title_screen(host, name, language);
    // TRANSLATORS: below the title screen; the caller presses Enter.
    host.print("\n\r\x07  " + std::string(language.tr("Weiter mit <Enter>")) + "\t");
    show_bulletin(host, base_name);
    return;
  }

  const std::string mode = ascii_uppercase(question_mode);
  host.print("\x0C");
  if (mode != "ASK") {
    host.exit();
    return;
  }
  draw_title_screen(host, name, language);
  const std::string_view question =
      // TRANSLATORS: the question below the title screen when nothing is
      // new; the host adds the keys, " (J/N) ", and the answer: all of it
      // within 80 columns.
      language.tr("Keine Neuigkeiten seit Deinem letzten Login. Trotzdem anzeigen ?");
  host.print("\x07  " + std::string(question));
  const unsigned char answer = host.ask_yes_no(0);
  host.print("\n\r");
  if (answer != 0) {
    show_bulletin(host, base_name);
    return;
  }
  host.exit();
}

}  // namespace kx::nd
