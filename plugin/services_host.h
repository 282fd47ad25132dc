// The host seam over the services table and records that the host hands to
// pex_main. Borrows everything for the length of one call.
#pragma once

#include "pex/pex.h"
#include "plugin/host.h"

namespace kx::nd {

class ServicesHost final : public Host {
 public:
  // host, its services table and both records must be non-null.
  explicit ServicesHost(const PexHost& host);

  void print(std::string_view format) override;
  void print(std::string_view format, std::string_view value) override;
  void set_colour(unsigned char attribute) override;
  int find_first(std::string_view path, unsigned attribute, pex::FindRecord& record) override;
  std::string read_ini_value(std::string_view path, std::string_view key, int limit) override;
  void log(int level, std::string_view format) override;
  void log(int level, std::string_view format, std::string_view value) override;
  int show_file(std::string_view name, std::uint32_t flags) override;
  unsigned char ask_yes_no(unsigned char default_answer) override;
  void exit() override;

  pex::ConfigView config() const override;
  pex::UserView user() const override;

 private:
  const PexServices& services_;
  pex::ConfigView config_;
  pex::UserView user_;
};

}  // namespace kx::nd
