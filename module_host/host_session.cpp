#include "module_host/host_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "common/descriptor.h"
#include "common/dos_name.h"
#include "module_host/find_record.h"
#include "module_host/ini_reader.h"
#include "topics/bulletin_topics.h"
#include "topics/topic_ledger.h"

namespace kx::host {

namespace {

// Room for the extension within a file name of the folder.
constexpr std::size_t kMaxDisplayNameLength = 250;
// Reads the file at fd from its start, one piece after the other, until take
// wants no more: 0, or the error number of the failed call, kept apart from
// errno, which what the pieces were shown on may change meanwhile.
int read_from_start(int fd, const std::function<bool(std::string_view)>& take) {
  if (::lseek(fd, 0, SEEK_SET) < 0) return errno;
  return read_pieces(fd, take);
}

// The line above the first topic shown.
std::string left_out_notice(std::size_t left_out, bool ansi) {
  return std::string(ansi ? "\x1B[0;36m" : "") + "  " + std::to_string(left_out) +
         (left_out == 1 ? " \x84lteres Thema" : " \x84ltere Themen") +
         " ausgelassen - alle zeigt [A] statt [ENTER] am Ende.\r\n";
}

}  // namespace

bool is_plain_display_name(std::string_view name) {
  return !name.empty() && name.size() <= kMaxDisplayNameLength &&
         name.find_first_of("/\\") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

HostSession::HostSession(screen::CallerScreen& screen, HostLog& log, std::string textfile_dir,
                         bool ascii)
    : screen_(screen), log_(log), textfile_dir_(std::move(textfile_dir)), ascii_(ascii) {}

bool HostSession::accepting() {
  if (ended_) ++calls_after_exit_;
  return !ended_;
}

void HostSession::print(std::string_view text) {
  if (accepting()) screen_.print(text);
}

void HostSession::set_colour(unsigned char attribute) {
  if (accepting()) screen_.set_colour(attribute);
}

int HostSession::find_first(std::string_view path, unsigned char* record) {
  if (!accepting() || record == nullptr) return kNoMatch;
  auto found = find_dos_path(path, DosMatch::RegularFile);
  if (!found) return kNoMatch;
  fill_find_record(found->name, found->info, record);
  return 0;
}

void HostSession::read_ini_value(std::string_view path, std::string_view key, char* destination,
                                 int limit) {
  if (!accepting()) {
    copy_bounded("", destination, limit);
    return;
  }
  copy_bounded(read_ini_key(path, key).value_or(""), destination, limit);
}

void HostSession::log(int level, std::string_view message) {
  if (!accepting()) return;
  ++conduct_.log_lines;
  if (!log_.append(level, message)) ++lost_log_lines_;
}

int HostSession::show_file(std::string_view name) {
  if (!accepting()) return kNotShown;
  conduct_.showed_file = true;
  if (!is_plain_display_name(name)) return kNotShown;
  const std::string base(name);
  std::optional<DosEntry> unusable;
  for (const char* extension : {".ans", ".asc"}) {
    if (ascii_ && std::string_view(extension) == ".ans") continue;
    if (auto found = find_dos_entry(textfile_dir_, base + extension, DosMatch::RegularFile))
      return show_display_file(found->path);
    if (!unusable) unusable = find_dos_entry(textfile_dir_, base + extension, DosMatch::AnyEntry);
  }
  if (unusable) return display_failed(unusable->path, "not a regular file");
  return kNotShown;
}

int HostSession::show_display_file(const std::string& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) return display_failed(path, std::strerror(errno));
  struct stat info;
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return display_failed(path, "not a regular file");
  screen_.start_display();
  if (new_topics_) {
    std::string extension = path.substr(path.size() - std::min<std::size_t>(path.size(), 4));
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (const auto shown = show_new_topics(file.get(), path, info.st_mtime, extension == ".ans")) {
      return *shown;
    }
  }
  return show_whole(file.get(), path);
}

int HostSession::show_whole(int fd, const std::string& path) {
  const int error = read_from_start(
      fd, [this](std::string_view bytes) { return screen_.show_display_bytes(bytes); });
  return error == 0 ? 0 : display_failed(path, std::strerror(error));
}

std::optional<int> HostSession::show_new_topics(int fd, const std::string& path,
                                                std::time_t written, bool ansi) {
  // First the topics' digests, then the choice, then the file again.
  std::vector<topics::TopicDigester> digesters;
  topics::BulletinSplitter finder(
      [&digesters](topics::BulletinPart part, std::size_t topic, std::string_view bytes) {
        if (part != topics::BulletinPart::Topic) return;
        if (topic == digesters.size()) digesters.emplace_back();
        digesters[topic].add(bytes);
      });
  if (const int error = read_from_start(fd, [&finder](std::string_view bytes) {
        finder.feed(bytes);
        return true;
      })) {
    return display_failed(path, std::strerror(error));
  }
  finder.finish();
  if (digesters.empty()) return std::nullopt;
  std::vector<topics::TopicDigest> digests;
  for (const topics::TopicDigester& digester : digesters) digests.push_back(digester.digest());

  std::vector<std::size_t> damaged;
  auto choice =
      topics::choose_topics_in_file(new_topics_->ledger_path, digests, written, std::time(nullptr),
                                    new_topics_->last_login, new_topics_->call_count, damaged);
  for (const std::size_t line : damaged) {
    log_.append(0, "pex-host: topic ledger " + new_topics_->ledger_path + ": line " +
                       std::to_string(line) + " is damaged and was left out");
  }
  if (!choice) {
    // A ledger that cannot be kept never keeps the news from the caller.
    if (!log_.append(0, "pex-host: " + choice.error() + "; every topic is shown")) {
      ++lost_log_lines_;
    }
    return std::nullopt;
  }
  const bool said_yes = conduct_.asked && conduct_.answer;
  if (choice.value().left_out == 0 || said_yes) return std::nullopt;

  bool going = true;
  bool noticed = false;
  auto show = [&](std::string_view bytes) {
    if (going) going = screen_.show_display_bytes(bytes);
  };
  auto notice = [&] {
    if (!noticed) show(left_out_notice(choice.value().left_out, ansi));
    noticed = true;
  };
  topics::BulletinSplitter shower(
      [&](topics::BulletinPart part, std::size_t topic, std::string_view bytes) {
        if (part == topics::BulletinPart::Topic) {
          if (!choice.value().shown[topic]) return;
          notice();
        }
        if (part == topics::BulletinPart::Footer) notice();
        show(bytes);
      });
  screen_.offer_whole_display(true);
  const int read_error = read_from_start(fd, [&](std::string_view bytes) {
    shower.feed(bytes);
    return going;
  });
  if (going) shower.finish();
  screen_.offer_whole_display(false);
  if (read_error != 0) return display_failed(path, std::strerror(read_error));
  if (screen_.whole_display_wanted()) {
    screen_.start_display();
    return show_whole(fd, path);
  }
  return 0;
}

int HostSession::display_failed(const std::string& path, std::string_view reason) {
  ++display_failures_;
  display_error_ = "display file " + path + " could not be read: " + std::string(reason);
  if (!log_.append(0, "pex-host: " + display_error_)) ++lost_log_lines_;
  return kNotShown;
}

bool HostSession::ask_yes_no(bool default_yes) {
  if (!accepting()) return default_yes;
  conduct_.asked = true;
  conduct_.answer = screen_.ask_yes_no(default_yes);
  return conduct_.answer;
}

void HostSession::exit() {
  if (accepting()) ended_ = true;
}

}  // namespace kx::host
