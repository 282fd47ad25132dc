/*
 * Checks read_display_settings on its own, with a recording host whose system folder is set. The
 * function searches for the settings file first and reads the keys only when it is there, so each
 * test either leaves the file out or calls put_ini_file before filling ini_values. Both the
 * returned settings and the calls made on the way are compared.
 */
#include "plugin/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/testing/recording_host.h"

namespace kx::nd {
namespace {

using testing::Call;
using testing::RecordingHost;
namespace call = testing::call;

constexpr std::string_view kIni = "C:\\PB\\kx-ndh.ini";

class SettingsFile : public ::testing::Test {
 protected:
  SettingsFile() { host.set_system_dir("C:\\PB\\"); }
  // An empty find record is enough, since only the file's presence counts and its date is not
  // looked at.
  void put_ini_file() { host.files[std::string(kIni)] = {}; }
  RecordingHost host;
};

// The list ends with the message: logging and leaving the host are up to run_plugin.
TEST_F(SettingsFile, MissingFileIsShownAndReadsNothing) {
  EXPECT_FALSE(read_display_settings(host).has_value());
  EXPECT_EQ(host.calls(), (std::vector<Call>{call::find_first(kIni),
                                             call::print("Inifile nicht gefunden: %s\t", kIni)}));
}

// The expected reads carry the limit 12, so a changed limit fails here as well. "EN" comes back in
// the case it was written.
TEST_F(SettingsFile, ReadsTheKeysInOrder) {
  put_ini_file();
  host.ini_values[{std::string(kIni), "DisplayFile"}] = "News";
  host.ini_values[{std::string(kIni), "Fragen"}] = "ask";
  host.ini_values[{std::string(kIni), "Sprache"}] = "EN";
  const auto settings = read_display_settings(host);
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->base_name(), "News");
  EXPECT_EQ(settings->question_mode(), "ask");
  EXPECT_EQ(settings->language(), "EN");
  EXPECT_EQ(host.calls(),
            (std::vector<Call>{call::find_first(kIni), call::read_ini(kIni, "DisplayFile"),
                               call::read_ini(kIni, "Fragen"), call::read_ini(kIni, "Sprache")}));
}

TEST_F(SettingsFile, MissingKeysLeaveSettingsEmpty) {
  put_ini_file();
  const auto settings = read_display_settings(host);
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->base_name(), "");
  EXPECT_EQ(settings->question_mode(), "");
  EXPECT_EQ(settings->language(), "");
}

TEST_F(SettingsFile, ValuesAreCutToTheirFieldsIndependently) {
  put_ini_file();
  // The host hands back at most 12 characters of each.
  host.ini_values[{std::string(kIni), "DisplayFile"}] = "BulletinBoardNews";
  // This value is cut twice: the host returns "ASKME-PLEASE", 12 characters, and the setting keeps
  // 3 of them. The base name read before it must stay whole.
  host.ini_values[{std::string(kIni), "Fragen"}] = "ASKME-PLEASE-NOW";
  const auto settings = read_display_settings(host);
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->base_name(), "BulletinBoar");
  EXPECT_EQ(settings->question_mode(), "ASK");
}

TEST_F(SettingsFile, LongSystemFolderMakesAWholePath) {
  // 80 characters with no NUL in the field.
  const std::string dir = "D:\\" + std::string(76, 'S') + "\\";
  // The file is left out on purpose, so the message shows the full path: 80 + 10 = 90 characters.
  host.set_system_dir(dir);
  read_display_settings(host);
  EXPECT_EQ(host.calls().back(), call::print("Inifile nicht gefunden: %s\t", dir + "kx-ndh.ini"));
}

}  // namespace
}  // namespace kx::nd
