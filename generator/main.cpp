// kx-news: turns "news.txt" of the current directory into the bulletin files
// "News.Asc" and "News.Ans".
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/descriptor.h"
#include "generator/command_line.h"
#include "generator/console.h"
#include "generator/console_printer.h"
#include "generator/disk_file_system.h"
#include "generator/finding_report.h"
#include "generator/findings.h"
#include "generator/generator_run.h"
#include "language/language.h"
#include "language/sysop_texts.h"

namespace {

// Help and version touch no file; a text that cannot be written is no success.
int answer(std::string_view text) { return kx::write_all(STDOUT_FILENO, text) == 0 ? 0 : 1; }

// The console's last words, for a console that could not show them.
std::string last_line(const kx::news::Console& console) {
  const std::string text = console.text();
  const std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const std::size_t newline = text.rfind('\n', end);
  const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
  return text.substr(begin, end + 1 - begin);
}

// Findings go to standard error whatever becomes of them: they never
// change the outcome of a run.
void tell(const kx::news::Findings& findings) {
  if (!findings.empty()) (void)kx::write_all(STDERR_FILENO, kx::news::report(findings));
}

// Writes nothing; what stops a run is told as its console would tell it.
int check() {
  using namespace kx::news;
  Console console;
  DiskFileSystem files;
  Findings findings;
  const int code = check_news(files, console, findings);
  tell(findings);
  if (code == 0) return findings.empty() ? 0 : 1;
  // The console's lines behind the banner.
  const std::string text = console.text();
  std::string stop;
  std::size_t begin = text.find('\n');
  while (begin != std::string::npos) {
    const std::size_t end = text.find('\n', begin + 1);
    const std::string line =
        text.substr(begin + 1, end == std::string::npos ? end : end - begin - 1);
    if (!line.empty()) stop += "kx-news: " + line + "\n";
    begin = end;
  }
  (void)kx::write_all(STDERR_FILENO, stop);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kx::news;
  kx::reserve_standard_descriptors();
  kx::language::take_sysop_language_from_locale();
  // A console pipe that closes is a failed write, not the end of the run.
  std::signal(SIGPIPE, SIG_IGN);
  switch (parse_command_line({argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)})) {
    case Request::Help:
      return answer(usage_text());
    case Request::Version:
      return answer(version_text());
    case Request::Check:
      return check();
    case Request::Run:
      break;
  }
  remove_unfinished_files_on_signals();
  ConsoleOutput output = make_console_output(STDOUT_FILENO);
  Console console(output.rows, output.observer);
  DiskFileSystem files;
  Findings findings;
  const int code = run_generator(files, console, findings);
  const int print_error = output.printer->finish(console);
  tell(findings);
  if (print_error == 0) return code;
  // A console that could not be written is never reported as success, nor
  // taken for a failed bulletin.
  const int system_error = print_error == kDiskFull ? ENOSPC : print_error;
  using kx::language::sysop_text;
  const std::string outcome =
      code == 0
          ? sysop_text("both bulletins are complete")
          : kx::language::filled(sysop_text("the run ended with \"%s\""), {last_line(console)});
  // TRANSLATORS: the first %s is the system's reason, the second what
  // became of the run.
  (void)kx::write_all(
      STDERR_FILENO,
      kx::language::filled(sysop_text("kx-news: the console could not be written (%s); %s\n"),
                           {std::strerror(system_error), outcome}));
  return code == 0 ? kExitConsoleFailed : code;
}
