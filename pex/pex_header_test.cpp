/*
 * The interface header is compiled here as C++, and its layout is compared with the figures that a
 * C compiler stored in two arrays. A second test pins the record offsets to literal numbers, so
 * that an edit to the header cannot move a field unnoticed.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "pex/pex.h"

// C linkage makes these names match the C definitions. The bounds are unknown here, so the lengths
// 5 and 9 used below must follow the arrays by hand.
extern "C" const std::size_t kx_c_pex_host_layout[];
extern "C" const std::size_t kx_c_pex_services_layout[];

namespace {

TEST(PexHeader, CAndCppSeeOneLayout) {
  const std::vector<std::size_t> host = {
      sizeof(PexHost),           offsetof(PexHost, abi_version), offsetof(PexHost, services),
      offsetof(PexHost, config), offsetof(PexHost, user),
  };
  const std::vector<std::size_t> services = {
      sizeof(PexServices),
      offsetof(PexServices, print),
      offsetof(PexServices, set_colour),
      offsetof(PexServices, find_first),
      offsetof(PexServices, read_ini_value),
      offsetof(PexServices, log),
      offsetof(PexServices, show_file),
      offsetof(PexServices, ask_yes_no),
      offsetof(PexServices, exit),
  };
  EXPECT_EQ(host, std::vector<std::size_t>(kx_c_pex_host_layout, kx_c_pex_host_layout + 5));
  EXPECT_EQ(services,
            std::vector<std::size_t>(kx_c_pex_services_layout, kx_c_pex_services_layout + 9));
  // Entry 0 is the table's size, so offsets start at 1: print (i = 1) lies at 0, exit (i = 8) at
  // seven pointer widths.
  for (std::size_t i = 1; i < services.size(); ++i) {
    EXPECT_EQ(services[i], (i - 1) * sizeof(void (*)())) << "entry " << i;
  }
}

TEST(PexHeader, RecordOffsets) {
  EXPECT_EQ(PEX_ABI_VERSION, 1u);
  EXPECT_EQ(PEX_CONFIG_TEXTFILE_DIR, 0x75);
  EXPECT_EQ(PEX_CONFIG_SYSTEM_DIR, 0x507);
  EXPECT_EQ(PEX_CONFIG_DIR_SIZE, 80);
  EXPECT_EQ(PEX_USER_NAME, 4);
  EXPECT_EQ(PEX_USER_NAME_SIZE, 36);
  EXPECT_EQ(PEX_USER_LANGUAGE, 40);
  EXPECT_EQ(PEX_USER_LANGUAGE_SIZE, 16);
  EXPECT_EQ(PEX_USER_CALL_COUNT, 568);
  EXPECT_EQ(PEX_USER_LAST_LOGIN_DATE, 592);
  EXPECT_EQ(PEX_USER_LAST_LOGIN_TIME, 595);
  EXPECT_EQ(PEX_FIND_RECORD_SIZE, 43);
  EXPECT_EQ(PEX_FIND_ATTRIBUTE, 21);
  EXPECT_EQ(PEX_FIND_TIME, 22);
  EXPECT_EQ(PEX_FIND_DATE, 24);
  EXPECT_EQ(PEX_FIND_SIZE, 26);
  EXPECT_EQ(PEX_FIND_NAME, 30);
}

}  // namespace
