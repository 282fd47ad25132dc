// A bulletin being written. Its writes are not guarded: a failure stays
// pending in the status.
#pragma once

#include <memory>
#include <string_view>

#include "generator/file_system.h"
#include "generator/io_status.h"
#include "generator/text_sink.h"

namespace kx::news {

class BulletinFile final : public TextSink {
 public:
  BulletinFile(std::unique_ptr<OutputFile> file, IoStatus& status);

  void write(std::string_view text) override;
  // Makes what was written so far reach the file; guarded writes call it.
  void flush();
  // Puts the complete bulletin in place of the old one.
  void commit();
  void close();

 private:
  std::unique_ptr<OutputFile> file_;
  IoStatus& status_;
};

}  // namespace kx::news
