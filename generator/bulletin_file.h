// A bulletin being written. Its writes are not guarded: a failure stays
// pending in the status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "generator/file_system.h"
#include "generator/io_status.h"
#include "generator/text_sink.h"

namespace kx::news {

// Holds what is written in a buffer of buffer_size bytes, so that a bulletin
// of many short lines costs few writes to the file, each of them large;
// without a buffer every text is one write. A failure of a write shows in
// the status at the next write that reaches the file, at latest at flush or
// close.
class BulletinFile final : public TextSink {
 public:
  BulletinFile(std::unique_ptr<OutputFile> file, IoStatus& status, std::size_t buffer_size = 0);

  void write_whole(std::string_view text) override;
  // Makes what was written so far reach the file; guarded writes call it.
  void flush();
  // Writes over bytes written before, from offset on.
  void write_at(std::uint64_t offset, std::string_view text);
  // Puts the complete bulletin in place of the old one.
  void commit();
  void close();

 protected:
  void overflow(std::string_view text) override;
  char* make_room() override;

 private:
  // Hands the buffer's bytes to the file; with a failure pending they are
  // dropped, as every write is then.
  void empty_buffer();
  void write_through(std::string_view text);

  std::unique_ptr<OutputFile> file_;
  IoStatus& status_;
  // Left uninitialised: only what is written is read.
  std::unique_ptr<char[]> buffer_;
  std::size_t buffer_size_ = 0;
};

}  // namespace kx::news
