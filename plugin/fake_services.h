// Test host on the C side: a services table whose functions record into one
// shared state, as a real host would see the plug-in's calls.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "pex.h"
#include "recording_host.h"

namespace kx::nd::testing {

struct FakeServices {
  std::vector<Call> calls;
  // Calls that came after exit(); a plug-in must make none.
  int calls_after_exit = 0;
  bool exited = false;

  std::map<std::string, FindRecord> files;
  std::map<std::string, std::string> ini_values;  // key -> value, any file
  unsigned char answer = 0;

  std::array<unsigned char, PEX_CONFIG_SIZE> config{};
  std::array<unsigned char, PEX_USER_SIZE> user{};

  // The table and a host record pointing at this state's records.
  static const PexServices table;
  PexHost host();
};

// The one state the table's functions write to; reset in place, so that
// records handed out before stay valid.
FakeServices& fake_services();
void reset_fake_services();

}  // namespace kx::nd::testing
