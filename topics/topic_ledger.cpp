#include "topics/topic_ledger.h"

#include <chrono>
#include <cstdio>

#include "common/number_text.h"
#include "common/shared_file.h"
#include "common/text_lines.h"

namespace kx::topics {

namespace {

constexpr std::uint64_t kFnvPrime = 1099511628211u;

// Splits off the next word of line, separated by one blank.
std::string_view next_word(std::string_view& line) {
  const std::size_t blank = line.find(' ');
  const std::string_view word = line.substr(0, blank);
  line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
  return word;
}

}  // namespace

void TopicDigester::add(std::string_view bytes) {
  for (const char c : bytes) state_ = (state_ ^ static_cast<unsigned char>(c)) * kFnvPrime;
}

TopicLedger TopicLedger::parse(std::string_view text, std::vector<std::size_t>& damaged) {
  TopicLedger ledger;
  std::size_t number = 0;
  while (!text.empty()) {
    std::string_view line = cut_line(text).text;
    ++number;
    if (line.empty()) continue;
    const std::string_view digest_text = next_word(line);
    const auto digest = parse_number<TopicDigest>(digest_text, 16);
    const auto first_seen = parse_number<std::time_t>(next_word(line));
    const auto last_seen = parse_number<std::time_t>(next_word(line));
    if (digest_text.size() != 16 || !digest || !first_seen || !last_seen || !line.empty() ||
        *last_seen < *first_seen) {
      damaged.push_back(number);
      continue;
    }
    ledger.entries_[*digest] = {*first_seen, *last_seen};
  }
  return ledger;
}

std::string TopicLedger::text() const {
  std::string out;
  char line[64];
  for (const auto& [digest, sighting] : entries_) {
    std::snprintf(line, sizeof line, "%016llx %lld %lld\n", static_cast<unsigned long long>(digest),
                  static_cast<long long>(sighting.first_seen),
                  static_cast<long long>(sighting.last_seen));
    out += line;
  }
  return out;
}

std::vector<std::time_t> TopicLedger::note(const std::vector<TopicDigest>& topics,
                                           std::time_t file_time, std::time_t now) {
  std::vector<std::time_t> first_seen;
  first_seen.reserve(topics.size());
  for (const TopicDigest digest : topics) {
    const auto [entry, added] = entries_.try_emplace(digest, TopicSighting{file_time, now});
    if (!added) entry->second.last_seen = std::max(entry->second.last_seen, now);
    first_seen.push_back(entry->second.first_seen);
  }
  std::erase_if(entries_, [now](const auto& entry) {
    return now - entry.second.last_seen > kForgetTopicsAfter;
  });
  return first_seen;
}

bool topic_is_new(std::time_t first_seen, const pex::HostStamp& last_login,
                  std::uint32_t call_count) {
  if (call_count == 0 || last_login == pex::HostStamp{}) return true;
  // The same two-second stamp that the bulletin's own date gets.
  const pex::DosStamp packed = pex::pack_dos_stamp(first_seen);
  return pex::compare_stamps(pex::decode_file_stamp(packed.time, packed.date), last_login) >= 0;
}

TopicChoice choose_topics(TopicLedger& ledger, const std::vector<TopicDigest>& topics,
                          std::time_t file_time, std::time_t now, const pex::HostStamp& last_login,
                          std::uint32_t call_count) {
  TopicChoice choice;
  for (const std::time_t first_seen : ledger.note(topics, file_time, now)) {
    const bool shown = topic_is_new(first_seen, last_login, call_count);
    choice.shown.push_back(shown);
    if (!shown) ++choice.left_out;
  }
  return choice;
}

Result<TopicChoice> choose_topics_in_file(const std::string& path,
                                          const std::vector<TopicDigest>& topics,
                                          std::time_t file_time, std::time_t now,
                                          const pex::HostStamp& last_login,
                                          std::uint32_t call_count,
                                          std::vector<std::size_t>& damaged) {
  TopicChoice choice;
  auto updated = update_shared_file(
      path, "the topic ledger", std::chrono::seconds(5), [&](std::string_view text) {
        TopicLedger ledger = TopicLedger::parse(text, damaged);
        choice = choose_topics(ledger, topics, file_time, now, last_login, call_count);
        return ledger.text();
      });
  if (!updated) return Failure{updated.error()};
  return choice;
}

}  // namespace kx::topics
