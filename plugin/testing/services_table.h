// The C side of the test host: a services table whose entries forward each
// call into a RecordingHost, as a real host would receive the plug-in's
// calls through the interface.
#pragma once

#include "pex/pex.h"
#include "plugin/testing/recording_host.h"

namespace kx::nd::testing {

// The table forwards into host for the object's life; one at a time.
class RecordingServices {
 public:
  explicit RecordingServices(RecordingHost& host);
  ~RecordingServices();
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  static const PexServices& table();
  // The interface's host record: the table and the recording host's records.
  PexHost pex_host() const;

 private:
  RecordingHost& host_;
};

}  // namespace kx::nd::testing
