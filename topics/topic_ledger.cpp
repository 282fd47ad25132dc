/*
 * Decides which topics a caller is shown. Each topic is reduced to a 64-bit FNV-1a digest, the
 * callers' state answers the digests with first-seen times, and each time is compared with the
 * caller's last login.
 */
#include "topics/topic_ledger.h"

namespace kx::topics {

namespace {

constexpr std::uint64_t kFnvPrime = 1099511628211u;

}  // namespace

void TopicDigester::add(std::string_view bytes) {
  // The cast keeps bytes from 0x80 up from being sign-extended, which would change the digest
  // where char is signed.
  for (const char c : bytes) state_ = (state_ ^ static_cast<unsigned char>(c)) * kFnvPrime;
}

bool topic_is_new(std::time_t first_seen, const pex::HostStamp& last_login,
                  std::uint32_t call_count) {
  if (call_count == 0 || last_login == pex::HostStamp{}) return true;
  // The same two-second stamp that the bulletin's own date gets.
  const pex::DosStamp packed = pex::pack_dos_stamp(first_seen);
  return pex::compare_stamps(pex::decode_file_stamp(packed.time, packed.date), last_login) >= 0;
}

Result<TopicChoice> choose_topics(state::CallerState& state, const std::vector<TopicDigest>& topics,
                                  std::time_t file_time, std::time_t now,
                                  const pex::HostStamp& last_login, std::uint32_t call_count) {
  auto first_seen = state.note_topics(topics, file_time, now);
  if (!first_seen) return Failure{first_seen.error()};
  TopicChoice choice;
  // Results are pushed in the order of the times, since show_new_topics looks up shown by topic
  // number.
  for (const std::time_t first : first_seen.value()) {
    const bool shown = topic_is_new(first, last_login, call_count);
    choice.shown.push_back(shown);
    if (!shown) ++choice.left_out;
  }
  return choice;
}

}  // namespace kx::topics
