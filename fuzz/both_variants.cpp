// Compiled once as it stands and once with kx renamed to kx_portable.
#include "fuzz/both_variants.h"

#include "generator/configuration.h"
#include "generator/finding_report.h"
#include "generator/generator_run.h"
#include "generator/testing/body_lines.h"
#include "generator/testing/memory_file_system.h"
#include "generator/testing/string_sink.h"

namespace kx::fuzz {
namespace {

using news::testing::MemoryFileSystem;

// Runs text through the generator's own loader as the configuration file, in a file system that
// holds nothing else. The load's result, status and console are dropped, so the colours come back
// as the loader left them even if it failed.
news::ColourSettings colours_of(std::string_view text, std::size_t read_chunk) {
  MemoryFileSystem files;
  files.keep_operations(false);
  files.add_file(std::string(news::kConfigurationFileName), std::string(text));
  files.set_read_chunk(read_chunk);
  news::IoStatus status;
  news::Console console;
  news::Configuration configuration;
  (void)news::load_configuration(files, status, console, configuration);
  return configuration.colours;
}

}  // namespace

// Each call builds its own file system and console, so nothing carries over from one input to the
// next.
std::vector<std::string> generator_run(std::string_view configuration, std::string_view news_text,
                                       std::size_t read_chunk, bool shared) {
  MemoryFileSystem files;
  files.keep_operations(false);
  files.share_files(shared);
  files.add_file(std::string(news::kConfigurationFileName), std::string(configuration));
  files.add_file(std::string(news::kNewsSourceName), std::string(news_text));
  files.set_read_chunk(read_chunk);
  news::Console console;
  const int code = news::run_generator(files, console);
  // "(none)" keeps a bulletin that was not written apart from one written empty, so a comparison
  // of the two variants notices the difference.
  return {std::to_string(code), console.text(),
          files.contents(news::kAsciiBulletinName).value_or("(none)"),
          files.contents(news::kAnsiBulletinName).value_or("(none)")};
}

std::vector<std::string> configuration(std::string_view text, std::size_t read_chunk) {
  const news::ColourSettings colours = colours_of(text, read_chunk);
  std::vector<std::string> out;
  // Copied into strings because colours is local and ends with this function.
  for (const auto& slot : colours.slots) out.emplace_back(slot.view());
  out.push_back(colours.char_class_colouring ? "ON" : "off");
  return out;
}

std::string colourised(std::string_view configuration, std::string_view body_line) {
  // A chunk of 1 << 20, or 1,048,576 bytes, lets a shorter configuration be handed out in one
  // read; chunked reading is not what this function exercises.
  const news::ColourSettings colours = colours_of(configuration, 1 << 20);
  news::testing::StringSink sink;
  // Goes into the same sink as the line, so the result begins with the topic's start and the body
  // line follows it.
  news::testing::write_topic_start(colours, sink);
  news::testing::colourise_body_line(body_line, colours, sink);
  return sink.bytes;
}

std::vector<std::string> checked_run(std::string_view configuration, std::string_view news_text,
                                     std::size_t read_chunk, bool shared) {
  std::vector<std::string> out;
  // The run comes first, then the check, each on a fresh file system: the check thus sees the same
  // two input files and not the bulletins the run has written. The result has eight strings, five
  // from the run and three from the check.
  for (bool check : {false, true}) {
    MemoryFileSystem files;
    // Only the check's operations are looked at.
    files.keep_operations(check);
    files.share_files(shared);
    files.add_file(std::string(news::kConfigurationFileName), std::string(configuration));
    files.add_file(std::string(news::kNewsSourceName), std::string(news_text));
    files.set_read_chunk(read_chunk);
    news::Console console;
    news::Findings findings;
    const int code = check ? news::check_news(files, console, findings)
                           : news::run_generator(files, console, findings);
    out.push_back(std::to_string(code));
    if (!check) {
      out.push_back(console.text());
      out.push_back(files.contents(news::kAsciiBulletinName).value_or("(none)"));
      out.push_back(files.contents(news::kAnsiBulletinName).value_or("(none)"));
    }
    // Taken in both passes, so that the run's findings and the check's stand in the result at
    // indexes 4 and 6.
    out.push_back(news::report(findings));
    if (check) {
      // Stays empty when the check did nothing but open, read and close; the string is added even
      // then, which keeps the result's length fixed.
      std::string written;
      for (const std::string& op : files.operations())
        if (!op.starts_with("open ") && !op.starts_with("read ") && !op.starts_with("close "))
          written += op + "\n";
      out.push_back(written);
    }
  }
  return out;
}

}  // namespace kx::fuzz
