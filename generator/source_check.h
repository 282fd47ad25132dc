// The check of news.txt, fed with its bytes as stored while someone else
// reads them: the first pass of a run, or a check that writes nothing. The
// bytes tell the character set; their lines, as the passes read them
// (decoded from UTF-8 where the configuration says so), tell the rest.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "generator/configuration.h"
#include "generator/encoding_check.h"
#include "generator/file_system.h"
#include "generator/findings.h"
#include "generator/line_splitter.h"
#include "generator/topic_check.h"

namespace kx::news {

class SourceCheck {
 public:
  // configuration and findings must outlive the check.
  SourceCheck(const Configuration& configuration, Findings& findings);

  // The file's bytes as stored, in order from the first.
  void stored(std::string_view bytes);
  // The file has been read to its end (or to its end-of-text byte).
  void finish();
  // The text has ended: no more bytes count.
  bool text_ended() const { return finished_ || lines_.ended(); }

 private:
  Findings& findings_;
  EncodingCheck encoding_;
  TopicCheck topics_;
  LineSplitter lines_;
  bool finished_ = false;
};

// A file whose bytes the check sees, each read as it comes, until the first
// rewind: what a pass reads of it once.
class SeenInputFile final : public InputFile {
 public:
  SeenInputFile(std::unique_ptr<InputFile> file, SourceCheck& check)
      : file_(std::move(file)), check_(check) {}

  ReadResult read(char* buffer, std::size_t capacity) override {
    const ReadResult got = file_->read(buffer, capacity);
    if (seeing_ && got.error == 0) check_.stored({buffer, got.size});
    return got;
  }
  int rewind() override {
    seeing_ = false;
    return file_->rewind();
  }
  std::uint64_t shared_size() const override { return file_->shared_size(); }
  ReadResult read_at(char* buffer, std::size_t capacity, std::uint64_t offset) override {
    return file_->read_at(buffer, capacity, offset);
  }
  int close() override { return file_->close(); }

 private:
  std::unique_ptr<InputFile> file_;
  SourceCheck& check_;
  bool seeing_ = true;
};

// The news source as the passes read it, from the file as stored: that file
// itself, or its text decoded from UTF-8. With a check, the check sees the
// stored bytes of each read until the first rewind. Fails with the error
// number when the system cannot decode UTF-8.
Opened<InputFile> source_text(std::unique_ptr<InputFile> stored, SourceCharset charset,
                              SourceCheck* check);
// Reads the file as stored for the check, as far as it counts, and finishes
// the check; returns the error number of a failed read, or 0.
int read_for_check(InputFile& stored, SourceCheck& check);

// The check of a source on a thread of its own, which reads the file as
// stored by offsets while the passes read it: for a large one, whose check
// would cost the run time of its own.
class CheckApart {
 public:
  // stored (a file whose parts other threads may read) and check must
  // outlive the object.
  CheckApart(InputFile& stored, SourceCheck& check);
  ~CheckApart() { join(); }
  CheckApart(const CheckApart&) = delete;
  CheckApart& operator=(const CheckApart&) = delete;

  // Returns once the check has read what it needs.
  void join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace kx::news
