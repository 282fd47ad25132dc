// The web files of a run: the page of the whole bulletin and the Atom feed
// of its topics, from the news source the bulletins came from. Each is
// written under a new name and put in place of the old one once complete,
// as the bulletins are; the feed's memory of the last run
// (feed_state.h) likewise.
#pragma once

#include <ctime>

#include "generator/configuration.h"
#include "generator/file_system.h"
#include "generator/io_status.h"

namespace kx::news {

struct WebOutcome {
  bool page_written = false;
  bool feed_written = false;
  Checked failure;  // the step that failed; the files not yet written stay as they were
};

// Reads source (decoded to code page 437) from its first byte; now is the
// run's time, which a topic whose text is new or changed gets as its time.
WebOutcome write_web_files(FileSystem& files, InputFile& source, const Configuration& configuration,
                           std::time_t now);

// A topic's key: its date text and title, and how many topics of the same
// two came before it in the source, so that two topics of one date and
// title differ too.
class TopicKeys {
 public:
  std::uint64_t next(std::string_view date, std::string_view title);

 private:
  // Open addressing; 0 marks a free slot.
  bool insert(std::uint64_t key);
  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
};

}  // namespace kx::news
