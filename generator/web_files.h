// The web files of a run: the page of the whole bulletin and the Atom feed
// of its topics, from the news source the bulletins came from. Each is
// written under a new name and put in place of the old one once complete
// and once both bulletins are in place; the feed's memory of the last run
// (feed_state.h) likewise.
#pragma once

#include <ctime>
#include <memory>

#include "generator/configuration.h"
#include "generator/file_system.h"
#include "generator/io_status.h"

namespace kx::news {

struct WebOutcome {
  bool page_written = false;
  bool feed_written = false;
  Checked failure;  // the step that failed; the files not yet written stay as they were
};

class WebFiles {
 public:
  // Begins the files that the configuration names before the bulletins
  // are written; a failure is told by finish().
  // now is the run's time, which a topic whose text is new or changed gets
  // as its time.
  WebFiles(FileSystem& files, const Configuration& configuration, std::time_t now);
  // Without finish() (the run failed), the texts stop and no file is put
  // in place.
  ~WebFiles();
  WebFiles(const WebFiles&) = delete;
  WebFiles& operator=(const WebFiles&) = delete;

  // Makes the texts while the bulletins are written, on threads of their
  // own, from readings of their own of text (the news source as the passes
  // read it), where the machine has a second processor and other threads
  // may read the file that text reads; text must outlive finish().
  void start(InputFile& text);
  // Once both bulletins are in place: makes the texts that start() did not
  // from source (the news source as the passes read it, read again from its
  // start) and puts each file in place.
  WebOutcome finish(InputFile& source);

 private:
  class Writer;
  std::unique_ptr<Writer> writer_;
};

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
