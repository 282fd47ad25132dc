#include "services_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_services.h"

namespace kx::nd {
namespace {

using testing::Call;
using testing::fake_services;
namespace call = testing::call;

class ServicesHostTest : public ::testing::Test {
 protected:
  ServicesHostTest() {
    testing::reset_fake_services();
    pex = fake_services().host();
  }
  PexHost pex{};
};

TEST_F(ServicesHostTest, PassesEveryCallThrough) {
  fake_services().files["C:\\N.asc"] = testing::find_record(0x93D6, 0x1D76);
  fake_services().answer = 3;
  ServicesHost host(pex);
  FindRecord record{};
  host.print("\x0C");
  host.print("Bitte %s\t", "C:\\N.ans");
  host.set_colour(0x19);
  EXPECT_EQ(host.find_first("C:\\N.asc", 0, record), 0);
  EXPECT_EQ(find_date_word(record), 0x1D76);
  EXPECT_NE(host.find_first("C:\\N.ans", 0, record), 0);
  host.log(0, "fixed");
  host.log(0, "name %s.a??", "News");
  EXPECT_EQ(host.show_file("News", 0), 0);
  EXPECT_EQ(host.ask_yes_no(0), 3);
  host.exit();
  EXPECT_EQ(fake_services().calls, (std::vector<Call>{
                                       call::print("\x0C"),
                                       call::print("Bitte %s\t", "C:\\N.ans"),
                                       call::colour(0x19),
                                       call::find_first("C:\\N.asc"),
                                       call::find_first("C:\\N.ans"),
                                       call::log("fixed"),
                                       call::log("name %s.a??", "News"),
                                       call::show_file("News"),
                                       call::ask_yes_no(),
                                       call::exit(),
                                   }));
}

TEST_F(ServicesHostTest, SettingsValueFillsAWholeLimitPlusNul) {
  // The fake writes 12 characters and a NUL: the buffer must hold 13 bytes.
  fake_services().ini_values["Fragen"] = "ASKME-PLEASE-NOW";
  ServicesHost host(pex);
  EXPECT_EQ(host.read_ini_value("C:\\PB\\kx-ndh.ini", "Fragen", 12), "ASKME-PLEASE");
  EXPECT_EQ(fake_services().calls.back(), call::read_ini("C:\\PB\\kx-ndh.ini", "Fragen"));
}

TEST_F(ServicesHostTest, SettingsValueLeftAloneIsEmpty) {
  ServicesHost host(pex);
  EXPECT_EQ(host.read_ini_value("C:\\PB\\kx-ndh.ini", "DisplayFile", 12), "");
}

TEST_F(ServicesHostTest, SettingsValueWithoutNulStopsAtTheLimit) {
  PexServices careless = testing::FakeServices::table;
  careless.read_ini_value = [](const char*, const char*, char* destination, int limit) {
    std::memset(destination, 'X', static_cast<std::size_t>(limit) + 1);
  };
  pex.services = &careless;
  ServicesHost host(pex);
  EXPECT_EQ(host.read_ini_value("C:\\PB\\kx-ndh.ini", "DisplayFile", 12), std::string(12, 'X'));
}

TEST_F(ServicesHostTest, RecordsAreTheHostsOwn) {
  ServicesHost host(pex);
  EXPECT_EQ(host.config().data(), fake_services().config.data());
  EXPECT_EQ(host.user().data(), fake_services().user.data());
  fake_services().user[PEX_USER_CALL_COUNT] = 9;
  EXPECT_EQ(call_count(host.user()), 9u);
}

}  // namespace
}  // namespace kx::nd
