// Where the bulletin writers put their bytes. The run backs it with a file;
// tests back it with a string (testing/string_sink.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace kx::news {

inline constexpr std::string_view kLineEnd = "\r\n";

// Writers put their bytes into a window of the sink's buffer where it has
// one, and build a line's piece in place there; what does not fit goes to
// the sink's overflow. A sink without a buffer takes every text and every
// piece as one write.
class TextSink {
 public:
  // The most a piece built in place may hold.
  static constexpr std::size_t kPieceRoom = 512;

  virtual ~TextSink() = default;

  // Writes text as it stands, without a line end.
  void write(std::string_view text) {
    if (text.size() <= static_cast<std::size_t>(end_ - next_) && !text.empty()) {
      std::memcpy(next_, text.data(), text.size());
      next_ += text.size();
    } else {
      overflow(text);
    }
  }
  void write_line(std::string_view text) {
    write(text);
    write(kLineEnd);
  }

  // Room for kPieceRoom bytes to build one piece in; end_piece(end) writes
  // the bytes from the room's start to end. Nothing else may be written in
  // between.
  char* begin_piece() {
    if (static_cast<std::size_t>(end_ - next_) >= kPieceRoom) return next_;
    return make_room();
  }
  void end_piece(char* end) {
    if (!in_scratch_) {
      next_ = end;
      return;
    }
    in_scratch_ = false;
    overflow({scratch_.data(), static_cast<std::size_t>(end - scratch_.data())});
  }
  // Gives up the piece begun: nothing of it is written.
  void drop_piece() { in_scratch_ = false; }

  // Writes a text built elsewhere, as a rule a large one: a sink with a
  // buffer writes what it holds first and need not copy the text.
  virtual void write_whole(std::string_view text) { write(text); }

 protected:
  // Takes a text that does not fit the window; may move the window.
  virtual void overflow(std::string_view text) = 0;
  // Makes room for a piece: by default a piece of its own that goes to
  // overflow as one text.
  virtual char* make_room() {
    in_scratch_ = true;
    return scratch_.data();
  }
  // The part of the buffer that writers fill next.
  void set_window(char* next, char* end) {
    next_ = next;
    end_ = end;
  }
  char* window_next() const { return next_; }

 private:
  char* next_ = nullptr;
  char* end_ = nullptr;
  bool in_scratch_ = false;
  std::array<char, kPieceRoom> scratch_;
};

}  // namespace kx::news
