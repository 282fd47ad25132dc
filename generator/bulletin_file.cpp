#include "generator/bulletin_file.h"

namespace kx::news {

BulletinFile::BulletinFile(std::unique_ptr<OutputFile> file, IoStatus& status)
    : file_(std::move(file)), status_(status) {}

void BulletinFile::write(std::string_view text) {
  if (status_.pending() || text.empty()) return;
  if (int error = file_->write(text)) status_.fail(error);
}

void BulletinFile::flush() {
  if (status_.pending()) return;
  if (int error = file_->flush()) status_.fail(error);
}

void BulletinFile::commit() {
  if (status_.pending()) return;
  if (int error = file_->commit()) status_.fail(error);
}

void BulletinFile::close() {
  if (status_.pending()) return;
  if (int error = file_->close()) status_.fail(error);
}

}  // namespace kx::news
