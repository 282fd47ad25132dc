// kx-news: turns "news.txt" of the current directory into the bulletin files
// "News.Asc" and "News.Ans".
#include <unistd.h>

#include <cstddef>
#include <string_view>

#include "common/descriptor.h"
#include "generator/command_line.h"
#include "generator/console.h"
#include "generator/console_printer.h"
#include "generator/disk_file_system.h"
#include "generator/generator_run.h"

namespace {

// Help and version touch no file; a text that cannot be written is no success.
int answer(std::string_view text) { return kx::write_all(STDOUT_FILENO, text) == 0 ? 0 : 1; }

}  // namespace

int main(int argc, char** argv) {
  using namespace kx::news;
  switch (parse_command_line({argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)})) {
    case Request::Help:
      return answer(usage_text());
    case Request::Version:
      return answer(version_text());
    case Request::Run:
      break;
  }
  ConsoleOutput output = make_console_output(STDOUT_FILENO);
  Console console(output.rows, output.observer);
  DiskFileSystem files;
  int code = run_generator(files, console);
  int print_error = output.printer->finish(console);
  // A console that could not be written is never reported as success.
  return code == 0 ? print_error : code;
}
