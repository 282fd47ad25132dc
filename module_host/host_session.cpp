/*
 * Carries out the services of one module run against the caller's screen, the log and the
 * text-file folder. Each service first asks accepting(), so after exit() a call only raises a
 * counter and gives a harmless result. show_file() picks the variant for the caller,
 * show_display_file() opens it and, when set up for it, tries the new topics first, and
 * show_whole() sends the bytes. Failures on that path meet in display_failed(), whose counter and
 * last reason run_host reads once the module has returned.
 */
#include "module_host/host_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/ascii_case.h"
#include "common/descriptor.h"
#include "common/dos_name.h"
#include "language/sysop_texts.h"
#include "module_host/find_record.h"
#include "module_host/ini_reader.h"

namespace kx::host {

namespace {

// Room for the extension within a file name of the folder.
constexpr std::size_t kMaxDisplayNameLength = 250;

// A folder or a FIFO of a display file's name.
Failure not_regular() { return language::sysop_failure("not a regular file"); }

}  // namespace

// 250 characters and a four-character extension make 254, within the 255 bytes Linux allows for a
// file name. ".." is refused anywhere, so "x..y" fails too, while "news.v2" passes.
bool is_plain_display_name(std::string_view name) {
  return !name.empty() && name.size() <= kMaxDisplayNameLength &&
         name.find_first_of("/\\") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

HostSession::HostSession(screen::CallerScreen& screen, HostLog& log, std::string textfile_dir,
                         bool ascii)
    : screen_(screen), log_(log), textfile_dir_(std::move(textfile_dir)), ascii_(ascii) {}

// Counts as a side effect, so a service must ask exactly once per call.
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
  // accepting() comes first so that a call after exit is counted even when record is null.
  if (!accepting() || record == nullptr) return kNoMatch;
  auto found = find_dos_path(path, DosMatch::RegularFile);
  if (!found) return kNoMatch;
  fill_find_record(found->name, found->info, record);
  return 0;
}

void HostSession::read_ini_value(std::string_view path, std::string_view key, char* destination,
                                 int limit) {
  if (!accepting()) {
    // The module may read destination whatever happened, so it gets an empty text even after exit.
    copy_bounded("", destination, limit);
    return;
  }
  copy_bounded(read_ini_key(path, key).value_or(""), destination, limit);
}

void HostSession::log(int level, std::string_view message) {
  if (!accepting()) return;
  ++conduct_.log_lines;
  log_.append(level, message);
}

int HostSession::show_file(std::string_view name) {
  if (!accepting()) return kNotShown;
  // Set before the name is checked: it records that the module asked for a file, not that one was
  // shown.
  conduct_.showed_file = true;
  if (!is_plain_display_name(name)) return kNotShown;
  const std::string base(name);
  std::optional<DosEntry> unusable;
  for (const char* extension : {".ans", ".asc"}) {
    if (ascii_ && std::string_view(extension) == ".ans") continue;
    if (auto found = find_dos_entry(textfile_dir_, base + extension, DosMatch::RegularFile))
      return show_display_file(found->path);
    // Only the first unusable entry is kept, and it is reported only when no later extension has a
    // regular file. A folder News.ans beside a regular News.asc is therefore no failure.
    if (!unusable) unusable = find_dos_entry(textfile_dir_, base + extension, DosMatch::AnyEntry);
  }
  if (unusable) return display_failed(unusable->path, not_regular());
  return kNotShown;
}

int HostSession::show_display_file(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer should the name have become a FIFO since
  // the lookup. For the same reason fstat checks the opened descriptor, not the path.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) return display_failed(path, language::system_failure(errno));
  struct stat info;
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return display_failed(path, not_regular());
  screen_.start_display();
  if (new_topics_) {
    // The path carries the spelling on disk, such as "News.Ans", hence the comparison ignoring
    // case. The min keeps the subtraction from wrapping on a path shorter than four characters.
    const std::string_view extension =
        std::string_view(path).substr(path.size() - std::min<std::size_t>(path.size(), 4));
    using Outcome = topics::NewTopicsShown::Outcome;
    const topics::NewTopicsShown shown = topics::show_new_topics(
        screen_, file.get(), info.st_mtime, equal_ignoring_case(extension, ".ans"), *new_topics_,
        conduct_.asked && conduct_.answer, [this](std::string_view line) { log_.append(0, line); });
    switch (shown.outcome) {
      case Outcome::ShowWhole:
        break;
      case Outcome::Shown:
        return 0;
      case Outcome::WholeWanted:
        // The whole file now follows from its start, so the display starts afresh; ShowWhole goes
        // on with the one started above.
        screen_.start_display();
        break;
      case Outcome::ReadFailed:
        return display_failed(path, language::system_failure(shown.error));
    }
  }
  return show_whole(file.get(), path);
}

int HostSession::show_whole(int fd, const std::string& path) {
  const int error = read_from_start(
      fd, [this](std::string_view bytes) { return screen_.show_display_bytes(bytes); });
  return error == 0 ? 0 : display_failed(path, language::system_failure(error));
}

// Returns kNotShown so that callers can pass the result straight on. The counter makes run_host
// report a failed run even if the log line is lost.
int HostSession::display_failed(const std::string& path, const Failure& reason) {
  ++display_failures_;
  display_error_ = language::sysop_failure("display file %s could not be read: %s", {path, reason});
  log_.append(0, "pex-host: " + display_error_.message);
  return kNotShown;
}

bool HostSession::ask_yes_no(bool default_yes) {
  // After exit the default is returned and conduct_ stays as it was, so the run's record holds
  // only questions really put to the caller.
  if (!accepting()) return default_yes;
  conduct_.asked = true;
  conduct_.answer = screen_.ask_yes_no(default_yes);
  return conduct_.answer;
}

void HostSession::exit() {
  // A second exit() is counted as a call after exit, like any other service.
  if (accepting()) ended_ = true;
}

}  // namespace kx::host
