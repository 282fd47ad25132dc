// A whole run that writes the web files, over the in-memory file system:
// the input is the configuration, a byte 0x00, then news.txt (or only
// news.txt). The run ends well; neither file holds a control byte other
// than the line end or an invalid UTF-8 sequence, every span and entry is
// closed, and a second run over the state of the first gives the same feed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "generator/console.h"
#include "generator/generator_run.h"
#include "generator/testing/memory_file_system.h"

namespace {

std::size_t count(std::string_view text, std::string_view piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + piece.size()))
    ++n;
  return n;
}

// Well-formed UTF-8 without control characters but the line end.
bool clean(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : 0;
    if (length == 0 || i + length > text.size()) return false;
    if (c < 0x20 && c != '\n') return false;
    if (c == 0x7F) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

[[noreturn]] void fail(const char* what, const std::string& file) {
  std::fprintf(stderr, "%s:\n%s\n", what, file.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx::news;
  std::string_view news = kx::fuzz::as_text(data, size);
  std::string_view configuration;
  if (news.find('\0') != std::string_view::npos) configuration = kx::fuzz::take_until_nul(news);
  testing::MemoryFileSystem files;
  files.keep_operations(false);
  // A file read by offsets has the page written on a thread of its own,
  // which costs several times the rest of a run under the sanitizers (and
  // more on a loaded machine, where the thread waits for a processor): one
  // input in sixteen, by its length, takes that way in its first run.
  files.share_files(size % 16 == 0);
  // The sysop's lines come first, the web files' names last, so that they
  // name these files whatever the lines before said; an end-of-text byte
  // would hide them.
  std::string lines(configuration);
  std::erase(lines, '\x1A');
  files.add_file("KX-News.CFG", lines + "\r\nATOMFILENAME=n.xml\r\nHTMLFILENAME=n.html\r\n");
  files.add_file("news.txt", std::string(news));
  std::time_t now = 1'000'000'000;
  Console console;
  if (run_generator(files, console, [&] { return now; }) != 0)
    fail("the run failed", console.text());
  const std::string page = files.contents("n.html").value_or("");
  const std::string feed = files.contents("n.xml").value_or("");
  if (!clean(page)) fail("a control byte or invalid UTF-8 in the page", page);
  if (!clean(feed)) fail("a control byte or invalid UTF-8 in the feed", feed);
  if (count(page, "<span") != count(page, "</span>")) fail("a span left open", page);
  if (count(feed, "<entry>") != count(feed, "</entry>")) fail("an entry left open", feed);
  if (!page.ends_with("</html>\n")) fail("the page incomplete", page);
  if (!feed.ends_with("</feed>\n")) fail("the feed incomplete", feed);
  now += 60;
  files.share_files(false);
  Console again;
  if (run_generator(files, again, [&] { return now; }) != 0) fail("the run failed", again.text());
  if (files.contents("n.xml") != feed) fail("another feed from the same news", feed);
  return 0;
}
