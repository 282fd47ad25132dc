#include "host/state_commands.h"

#include <vector>

#include "language/language.h"
#include "language/sysop_texts.h"
#include "state/caller_state.h"

namespace kx::host {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// The first character of text: how many bytes it takes, and whether it
// shows on a terminal. A byte that starts no UTF-8 character is one byte
// that does not.
struct Character {
  std::size_t size = 1;
  bool printable = false;
};

Character first_character(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, lead >= 0x20 && lead != 0x7F};
  std::size_t size = 0;
  // The second byte's range that makes no overlong form, no UTF-16
  // surrogate and nothing past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (size == 0 || text.size() < size || byte(1) < low || byte(1) > high) return {};
  for (std::size_t i = 2; i < size; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return {};
  }
  // U+0080 to U+009F are control characters too.
  return {size, lead != 0xC2 || byte(1) >= 0xA0};
}

}  // namespace

std::string printable_name(std::string_view utf8) {
  std::string shown;
  while (!utf8.empty()) {
    const Character character = first_character(utf8);
    shown.append(character.printable ? utf8.substr(0, character.size) : "?");
    utf8.remove_prefix(character.size);
  }
  return shown;
}

int run_state_command(const HostOptions& options, std::ostream& out, std::ostream& errors) {
  using language::filled;
  using language::sysop_text;
  const state::StateFiles files = options.state_files();
  std::vector<std::string> notes;
  auto state = state::CallerState::open_existing(files, {}, notes);
  for (const std::string& note : notes) errors << "pex-host: " << note << '\n';
  if (!state) {
    errors << "pex-host: " << state.error() << '\n';
    return kFailed;
  }
  if (!state.value()) {
    errors << "pex-host: "
           << filled(
                  // TRANSLATORS: the messages of --callers and --forget; %s
                  // is the callers' state, a file.
                  sysop_text("no caller has been recorded yet: there is no %s"), {files.database})
           << '\n';
    return options.list_callers ? kDone : kFailed;
  }
  if (options.list_callers) {
    auto listed = state.value()->each_caller([&out](std::string_view name, std::string_view last) {
      out << printable_name(last) << ' ' << printable_name(name) << '\n';
    });
    if (!listed) {
      errors << "pex-host: " << listed.error() << '\n';
      return kFailed;
    }
    return out.flush() ? kDone : kFailed;
  }
  const std::string& name = *options.forget_name;
  auto forgotten = state.value()->forget(name);
  if (!forgotten) {
    errors << "pex-host: " << forgotten.error() << '\n';
    return kFailed;
  }
  if (!forgotten.value()) {
    errors << "pex-host: "
           << filled(sysop_text("%s has no entry for %s"), {files.database, printable_name(name)})
           << '\n';
    return kFailed;
  }
  out << "pex-host: "
      << filled(sysop_text("forgot %s; the next call shows the news as to a new caller"),
                {printable_name(name)})
      << '\n';
  return out.flush() ? kDone : kFailed;
}

}  // namespace kx::host
