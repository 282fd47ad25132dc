// The generator's narrow view of files: open for reading, create a new
// version of a file, and the operations on an open file. Every operation
// reports the failed call's error number, or 0. The run uses the disk; tests
// use the in-memory fake.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kx::news {

// Error number for a write that could not store all of its bytes.
inline constexpr int kDiskFull = 101;

// The error number a run reports for a failed system call: the system's own,
// but 101 for a full disk, as DOS programs report it.
inline int run_error(int system_error) { return system_error == ENOSPC ? kDiskFull : system_error; }

struct ReadResult {
  int error = 0;
  std::size_t size = 0;  // 0 without error: end of file
};

class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual ReadResult read(char* buffer, std::size_t capacity) = 0;
  // Back to the first byte.
  virtual int rewind() = 0;
  // A file that other threads may read by offsets while it is read on (a
  // file as stored, not decoded on the way) tells its size when opened;
  // any other tells 0, and read_at is not for it.
  virtual std::uint64_t shared_size() const { return 0; }
  // Reads from offset on without moving the position.
  virtual ReadResult read_at(char*, std::size_t, std::uint64_t) { return {ESPIPE, 0}; }
  // The file as stored that this one reads, whose parts other threads may
  // read by offsets: this one where it tells its size, the file it decodes
  // where it decodes one; nullptr for none. A decoding keeps the stored
  // file's line ends where they stand, so that a part from one line start
  // to another decodes as it does within the whole.
  virtual InputFile* stored() { return shared_size() > 0 ? this : nullptr; }
  // The text that this one reads of part, bytes of stored() from one line
  // start to another (at_file_start: from the file's first byte), as a file
  // of its own: part itself where the stored bytes are the text, decoded
  // where this one decodes them.
  virtual std::unique_ptr<InputFile> text_of(std::unique_ptr<InputFile> part,
                                             bool /*at_file_start*/) {
    return part;
  }
  virtual int close() = 0;
};

// A new version of a file. Until commit() the name keeps what it held
// before; a file destroyed without commit() is removed, so that a failed run
// never leaves half a file under the name.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual int write(std::string_view bytes) = 0;
  // Writes over bytes written before, from offset on.
  virtual int write_at(std::string_view bytes, std::uint64_t offset) = 0;
  // Stores whatever is still buffered, so that a failed write shows now.
  virtual int flush() = 0;
  // Flushes, makes the bytes reach the disk and puts the file in place of
  // its name. The file stays open.
  virtual int commit() = 0;
  virtual int close() = 0;
};

template <class File>
struct Opened {
  int error = 0;
  std::unique_ptr<File> file;  // set exactly when error is 0
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual Opened<InputFile> open_for_reading(std::string_view name) = 0;
  // A file of the program's own making (the feed's state), whose permission
  // bits, unlike a source's, new files do not follow.
  virtual Opened<InputFile> open_own_file(std::string_view name) { return open_for_reading(name); }
  // Begins a new version of name (see OutputFile); a folder of that name
  // fails as it would for writing.
  virtual Opened<OutputFile> create(std::string_view name) = 0;
  // Whether both names lead to one existing file, through links as well.
  virtual bool same_file(std::string_view a, std::string_view b) = 0;
  // How many bytes new files beside name may take at most, as far as the
  // system tells (UINT64_MAX where it tells nothing).
  virtual std::uint64_t free_room(std::string_view /*name*/) { return UINT64_MAX; }
};

}  // namespace kx::news
