// kx-news: turns "news.txt" of the current directory into the bulletin files
// "News.Asc" and "News.Ans".
#include <unistd.h>

#include "generator/console.h"
#include "generator/console_printer.h"
#include "generator/disk_file_system.h"
#include "generator/generator_run.h"

int main() {
  kx::news::ConsoleOutput output = kx::news::make_console_output(STDOUT_FILENO);
  kx::news::Console console(output.rows, output.observer);
  kx::news::DiskFileSystem files;
  int code = kx::news::run_generator(files, console);
  int print_error = output.printer->finish(console);
  // A console that could not be written is never reported as success.
  return code == 0 ? print_error : code;
}
