// The second pass of a source written in ranges, written on a thread of its
// own while the first one is: the bulletins no longer wait for each other,
// each being written one range after another anyway. The pass has its own
// failures and its own reading of the source, so that what befalls it is
// told where the run in turn would tell it, once the first bulletin is in
// place; its body lines wait for the console until the first pass has
// shown its own. Until the first bulletin is in place, the pass's own
// takes only the room that the first one leaves it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "generator/bulletin_file.h"
#include "generator/bulletin_mode.h"
#include "generator/colour_settings.h"
#include "generator/console_progress.h"
#include "generator/date_normaliser.h"
#include "generator/deferred_lines.h"
#include "generator/io_status.h"
#include "generator/room_gate.h"
#include "generator/source_file.h"

namespace kx::news {

class PassAlongside {
 public:
  // Creates a bulletin, its file held by room, and writes its preamble, its
  // failures going to status; the failure of either, or nothing.
  using Begin = std::function<Checked(IoStatus& status, std::unique_ptr<BulletinFile>& bulletin,
                                      RoomGate& room)>;

  // Starts the pass of mode over source (which it must be able to write in
  // ranges), its bulletin begun by begin, its file held by room until
  // finish(). quiet_feeds: those of the console's progress for mode. source,
  // colours, months and room must outlive the object.
  PassAlongside(Begin begin, BulletinMode mode, SourceFile& source, const ColourSettings& colours,
                const MonthNames& months, std::uint32_t quiet_feeds, RoomGate& room);
  // Stops it where it still runs.
  ~PassAlongside();
  PassAlongside(const PassAlongside&) = delete;
  PassAlongside& operator=(const PassAlongside&) = delete;

  // Once the first bulletin is in place: tells progress the pass's body
  // lines and returns once the pass is written: with its bulletin, or with the failure of its
  // beginning. The failures of the pass itself are pending in status().
  Checked finish(ConsoleProgress& progress, std::unique_ptr<BulletinFile>& bulletin);
  IoStatus& status() { return status_; }

 private:
  void write(const Begin& begin, BulletinMode mode, const ColourSettings& colours,
             const MonthNames& months);

  IoStatus status_;
  RoomGate& room_;
  SourceFile source_;
  DeferredLines lines_;
  std::unique_ptr<BulletinFile> bulletin_;
  Checked failure_;
  const BulletinMode mode_;
  std::thread thread_;
};

}  // namespace kx::news
