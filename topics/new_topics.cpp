#include "topics/new_topics.h"

#include <vector>

#include "common/descriptor.h"
#include "language/language.h"
#include "topics/bulletin_topics.h"
#include "topics/topic_ledger.h"

namespace kx::topics {

namespace {

// The line above the first topic shown, in the caller's language.
std::string left_out_notice(std::size_t left_out, bool ansi, const language::Language& language) {
  const std::string_view notice =
      // TRANSLATORS: above the first topic shown when a bulletin leaves out
      // the topics the caller has seen; [A] is the whole key, [ENTER] the
      // key that the bulletin's last line asks for. It must fit 78 columns.
      language.tr_n("%zu \x84lteres Thema ausgelassen - alle zeigt [A] statt [ENTER] am Ende.",
                    "%zu \x84ltere Themen ausgelassen - alle zeigt [A] statt [ENTER] am Ende.",
                    left_out);
  return std::string(ansi ? "\x1B[0;36m" : "") + "  " + language::with_number(notice, left_out) +
         "\r\n";
}

}  // namespace

NewTopicsShown show_new_topics(screen::CallerScreen& screen, int fd, std::time_t written, bool ansi,
                               const NewTopicsOnly& settings, bool said_yes,
                               const std::function<void(std::string_view)>& log) {
  using Outcome = NewTopicsShown::Outcome;
  NewTopicsShown result;
  // First the topics' digests, then the choice, then the file again.
  std::vector<TopicDigester> digesters;
  BulletinSplitter finder(
      [&digesters](BulletinPart part, std::size_t topic, std::string_view bytes) {
        if (part != BulletinPart::Topic) return;
        if (topic == digesters.size()) digesters.emplace_back();
        digesters[topic].add(bytes);
      });
  if (const int error = read_from_start(fd, [&finder](std::string_view bytes) {
        finder.feed(bytes);
        return true;
      })) {
    return {Outcome::ReadFailed, error};
  }
  finder.finish();
  if (digesters.empty()) return result;
  std::vector<TopicDigest> topics;
  for (const TopicDigester& digester : digesters) topics.push_back(digester.digest());

  auto choice = [&]() -> Result<TopicChoice> {
    std::vector<std::string> notes;
    auto state = state::CallerState::open(settings.state, settings.patience, notes);
    for (const std::string& note : notes) {
      log("pex-host: " + note);
    }
    if (!state) return Failure{state.error()};
    return choose_topics(state.value(), topics, written, std::time(nullptr), settings.last_login,
                         settings.call_count);
  }();
  if (!choice) {
    // A ledger that cannot be kept never keeps the news from the caller.
    log("pex-host: " + choice.error() + "; every topic is shown");
    return result;
  }
  if (choice.value().left_out == 0 || said_yes) return result;

  bool going = true;
  bool noticed = false;
  auto show = [&](std::string_view bytes) {
    if (going) going = screen.show_display_bytes(bytes);
  };
  auto notice = [&] {
    if (!noticed) show(left_out_notice(choice.value().left_out, ansi, screen.language()));
    noticed = true;
  };
  BulletinSplitter shower([&](BulletinPart part, std::size_t topic, std::string_view bytes) {
    if (part == BulletinPart::Topic) {
      if (!choice.value().shown[topic]) return;
      notice();
    }
    if (part == BulletinPart::Footer) notice();
    show(bytes);
  });
  screen.offer_whole_display(true);
  const int read_error = read_from_start(fd, [&](std::string_view bytes) {
    shower.feed(bytes);
    return going;
  });
  if (going) shower.finish();
  screen.offer_whole_display(false);
  if (read_error != 0) return {Outcome::ReadFailed, read_error};
  result.outcome = screen.whole_display_wanted() ? Outcome::WholeWanted : Outcome::Shown;
  return result;
}

}  // namespace kx::topics
