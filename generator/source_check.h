// The check of news.txt, fed with its bytes as stored while someone else
// reads them: the first pass of a run, or a check that writes nothing. The
// bytes tell the character set; their lines, as the passes read them
// (decoded from UTF-8 where the configuration says so), tell the rest. A
// source written in ranges is checked in ranges as well, each as its worker
// reads it, and the whole file's check takes in what each found, in order.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "generator/configuration.h"
#include "generator/encoding_check.h"
#include "generator/file_system.h"
#include "generator/findings.h"
#include "generator/line_splitter.h"
#include "generator/source_file.h"
#include "generator/topic_check.h"

namespace kx::news {

class SourceCheck {
 public:
  // configuration and findings must outlive the check.
  SourceCheck(const Configuration& configuration, Findings& findings);

  // The file's bytes as stored, in order from the first.
  void stored(std::string_view bytes);
  // The file has been read to its end (or to its end-of-text byte), or all
  // its parts are taken in.
  void finish();
  // The text has ended: no more bytes count.
  bool text_ended() const { return finished_ || lines_.ended(); }

  // What the check of a part of the file found, its lines counted from the
  // part's first.
  class PartFound {
   public:
    // The text ended inside the part.
    bool text_ended() const { return text_ended_; }

   private:
    friend class SourceCheck;
    // One more than the file keeps: where the first finding that no box
    // fits is told in an earlier part, this part's is not, and the next
    // one may be kept in its place.
    Findings findings_{Findings::kMostPerFile + 1};
    EncodingCheck encoding_;
    bool every_box_told_ = false;
    bool every_box_left_out_ = false;
    std::uint64_t lines_ = 0;
    bool text_ended_ = false;
  };

  // The check of a part of the file: its bytes as stored from a line start
  // where the passes begin a topic to another such (or to the file's end),
  // in order, on any thread. The whole file's check and found must outlive
  // it.
  class Part {
   public:
    Part(SourceCheck& whole, PartFound& found, bool at_file_start);
    void stored(std::string_view bytes);
    // The part's bytes are all seen.
    void finish();

   private:
    PartFound& found_;
    LineSplitter lines_;
    TopicCheck topics_;
  };

  // Takes in what a part found: parts in the order of the file, up to the
  // one in which the text ended, then finish().
  void take(const PartFound& found);

 private:
  const Configuration& configuration_;
  Findings& findings_;
  PlainHeaderColumns plain_columns_;
  EncodingCheck encoding_;
  TopicCheck topics_;
  LineSplitter lines_;
  // Of the parts taken in.
  std::uint64_t lines_before_ = 0;
  bool every_box_told_ = false;
  // The file's findings about lines are full: the parts only count theirs.
  std::atomic<bool> full_{false};
  bool finished_ = false;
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

}  // namespace kx::news
