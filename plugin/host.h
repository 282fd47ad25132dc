// The host as the plug-in's logic sees it. The module's entry backs it with
// the services table the host hands over; tests back it with a recorder.
//
// A format is always text of the plug-in's own making, with no "%" but its
// one "%s" or "%-36s" field; names, paths and settings values only ever
// travel as that field's value, so a "%" in them is shown, never interpreted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pex/records.h"

namespace kx::nd {

class Host {
 public:
  virtual ~Host() = default;

  virtual void print(std::string_view format) = 0;
  virtual void print(std::string_view format, std::string_view value) = 0;
  virtual void set_colour(unsigned char attribute) = 0;
  // 0 when a file matches path; record is then filled.
  virtual int find_first(std::string_view path, unsigned attribute, pex::FindRecord& record) = 0;
  // The key's value, at most limit characters; empty when the host wrote none.
  virtual std::string read_ini_value(std::string_view path, std::string_view key, int limit) = 0;
  virtual void log(int level, std::string_view format) = 0;
  virtual void log(int level, std::string_view format, std::string_view value) = 0;
  virtual int show_file(std::string_view name, std::uint32_t flags) = 0;
  // Non-zero means yes.
  virtual unsigned char ask_yes_no(unsigned char default_answer) = 0;
  // Returns; the caller then makes no further host call and ends the run.
  virtual void exit() = 0;

  // The host's records, borrowed for the run.
  virtual pex::ConfigView config() const = 0;
  virtual pex::UserView user() const = 0;
};

}  // namespace kx::nd
