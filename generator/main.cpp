// kx-news: turns "news.txt" of the current directory into the bulletin files
// "News.Asc" and "News.Ans".
#include <unistd.h>

#include "console.h"
#include "console_printer.h"
#include "disk_file_system.h"
#include "generator_run.h"

int main() {
  kx::ConsoleOutput output = kx::make_console_output(STDOUT_FILENO);
  kx::Console console(output.rows, output.observer);
  kx::DiskFileSystem files;
  int code = kx::run_generator(files, console);
  int print_error = output.printer->finish(console);
  // A console that could not be written is never reported as success.
  return code == 0 ? print_error : code;
}
