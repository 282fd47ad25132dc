/*
 * Checks ServicesHost from end to end: its calls go through the C table into a RecordingHost,
 * whose log is compared with the calls made. Two tests swap a single table entry for a host that
 * behaves differently. The last one checks that the records are viewed in place.
 */
#include "plugin/services_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/testing/recording_host.h"
#include "plugin/testing/services_table.h"

namespace kx::nd {
namespace {

using testing::Call;
using testing::RecordingHost;
using testing::RecordingServices;
namespace call = testing::call;

// Members are initialised in declaration order, which matters here: services needs recorder, and
// pex takes its pointers from both. Destruction runs in reverse, so the table lets go of the
// recorder before the recorder is gone.
class ServicesHostTest : public ::testing::Test {
 protected:
  ServicesHostTest() : services(recorder), pex(services.pex_host()) {}
  RecordingHost recorder;
  RecordingServices services;
  PexHost pex;
};

TEST_F(ServicesHostTest, PassesEveryCallThrough) {
  // Only this path is present, so the later lookup of "C:\\N.ans" fails and both results of
  // find_first are covered.
  recorder.files["C:\\N.asc"] = testing::find_record(0x93D6, 0x1D76);
  recorder.answer = 3;
  ServicesHost host(pex);
  pex::FindRecord record{};
  // One print without a field and one with it take the two branches of the table's variadic entry;
  // the two log calls do the same.
  host.print("\x0C");
  host.print("Bitte %s\t", "C:\\N.ans");
  host.set_colour(0x19);
  EXPECT_EQ(host.find_first("C:\\N.asc", 0, record), 0);
  EXPECT_EQ(pex::get(record, pex::field::kFindDate), 0x1D76u);
  EXPECT_NE(host.find_first("C:\\N.ans", 0, record), 0);
  host.log(0, "fixed");
  host.log(0, "name %s.a??", "News");
  EXPECT_EQ(host.show_file("News", 0), 0);
  EXPECT_EQ(host.ask_yes_no(0), 3);
  host.exit();
  // The helpers expect 0 for attribute, level, flags and default answer, so the comparison covers
  // those arguments as well as the texts and the order.
  EXPECT_EQ(recorder.calls(), (std::vector<Call>{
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
  // The host writes 12 characters and a NUL: the buffer must hold 13 bytes.
  recorder.ini_values[{"C:\\PB\\kx-ndh.ini", "Fragen"}] = "ASKME-PLEASE-NOW";
  ServicesHost host(pex);
  // The stored value has 16 characters; the recorder cuts it to 12 and the table entry puts the
  // NUL at index 12.
  EXPECT_EQ(host.read_ini_value("C:\\PB\\kx-ndh.ini", "Fragen", 12), "ASKME-PLEASE");
  EXPECT_EQ(recorder.calls().back(), call::read_ini("C:\\PB\\kx-ndh.ini", "Fragen"));
}

TEST_F(ServicesHostTest, SettingsValueLeftAloneIsEmpty) {
  // A copy of the shared table lets one entry be replaced without touching other tests. It has to
  // outlive host, which keeps a reference to it.
  PexServices silent = RecordingServices::table();
  silent.read_ini_value = [](const char*, const char*, char*, int) {};
  pex.services = &silent;
  ServicesHost host(pex);
  EXPECT_EQ(host.read_ini_value("C:\\PB\\kx-ndh.ini", "DisplayFile", 12), "");
}

TEST_F(ServicesHostTest, SettingsValueWithoutNulStopsAtTheLimit) {
  PexServices careless = RecordingServices::table();
  careless.read_ini_value = [](const char*, const char*, char* destination, int limit) {
    // Writes all 13 bytes, the place of the NUL included, so only the search bound in ServicesHost
    // can end the text at 12.
    std::memset(destination, 'X', static_cast<std::size_t>(limit) + 1);
  };
  pex.services = &careless;
  ServicesHost host(pex);
  EXPECT_EQ(host.read_ini_value("C:\\PB\\kx-ndh.ini", "DisplayFile", 12), std::string(12, 'X'));
}

TEST_F(ServicesHostTest, RecordsAreTheHostsOwn) {
  ServicesHost host(pex);
  EXPECT_EQ(host.config().data(), recorder.config_bytes.data());
  EXPECT_EQ(host.user().data(), recorder.user_bytes.data());
  // Changed after host was built: the new count shows up only if the view reads the recorder's own
  // bytes.
  recorder.set_call_count(9);
  EXPECT_EQ(pex::get(host.user(), pex::field::kCallCount), 9u);
}

}  // namespace
}  // namespace kx::nd
