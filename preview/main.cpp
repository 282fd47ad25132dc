// kx-preview: draws a display file as a PNG picture of what a caller sees.
#include <iostream>

#include "language/sysop_texts.h"
#include "preview/preview_run.h"

int main(int argc, char** argv) {
  kx::language::take_sysop_language_from_locale();
  return kx::preview::run_preview({argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)},
                                  std::cout, std::cerr);
}
