/*
 * Builds a board's folders and input files in a scratch folder and reads back what a run left
 * there. The constructor makes the three folders first, since the writers put their files into
 * them. Logins go through the callers' state rather than a text file, except in write_old_logins,
 * which writes the earlier record as it is.
 */
#include "door/testing/door_board.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "state/old_files.h"

namespace kx::door::testing {

namespace {

const std::time_t kBulletinTime = kx::testing::utc_time(2024, 3, 1, 12, 0, 0);

}  // namespace

DoorBoard::DoorBoard() {
  for (const char* folder : {"text", "sys", "node"}) {
    std::filesystem::create_directory(root_.path() / folder);
  }
  write_display_file("News.Ans", kDoorBulletinAns);
  write_display_file("News.Asc", kDoorBulletinAsc);
}

std::string DoorBoard::log() const {
  return kx::testing::read_file(root_.path() / "sys" / "pex-host.log");
}

state::StateFiles DoorBoard::state() const {
  return {database(), sys() + "pex-host.logins", sys() + "pex-host.topics"};
}

std::string DoorBoard::logins() const {
  std::vector<std::string> notes;
  auto state = state::CallerState::open_existing(this->state(), {}, notes);
  if (!state) ADD_FAILURE() << state.error();
  // A failed open is reported as a test failure; an open that succeeds without giving a state just
  // counts as no logins.
  if (!state || !state.value()) return "";
  std::string text;
  auto listed = state.value()->each_caller([&](std::string_view name, std::string_view last) {
    text += std::string(last) + " " + std::string(name) + "\n";
  });
  if (!listed) ADD_FAILURE() << listed.error();
  return text;
}

void DoorBoard::write_logins(std::string_view text) const {
  std::vector<std::string> notes;
  auto state = state::CallerState::open(this->state(), {}, notes);
  ASSERT_TRUE(state) << state.error();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const auto login = state::parse_old_login(text.substr(0, end));
    // A failed ASSERT leaves only this function, so the entries stored before it stay and the test
    // itself goes on.
    ASSERT_TRUE(login) << text;
    ASSERT_TRUE(state.value().store_login(login->name, login->last));
    // The last line may lack its line feed: find then gives npos and the rest of the text is
    // consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

void DoorBoard::write_old_logins(std::string_view text) const {
  kx::testing::write_file(root_.path() / "sys" / "pex-host.logins", text);
}

void DoorBoard::write_display_file(const std::string& name, std::string_view bytes) const {
  kx::testing::write_file(root_.path() / "text" / name, bytes);
  // Set after the write, which would otherwise leave the current time on the file.
  kx::testing::set_file_time(root_.path() / "text" / name, kBulletinTime);
}

void DoorBoard::write_long_bulletin(int count) const {
  std::string bytes = "\x1B[2J";
  for (int i = 1; i <= count; ++i) {
    // Pads to two digits up to 99: 7 gives "Zeile 07", 12 gives "Zeile 12".
    bytes += "Zeile " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  }
  bytes += "Ende der News \x01\r\n";
  write_display_file("Lang.Ans", bytes);
}

void DoorBoard::write_door_sys(const std::string& name,
                               const std::map<std::size_t, std::string>& lines) const {
  std::map<std::size_t, std::string> all = {
      {1, "COM1:"},   {2, "57600"},   {3, "8"},    {4, "1"},   {5, "19200"},     {10, name},
      {11, "Berlin"}, {14, "GEHEIM"}, {15, "100"}, {16, "12"}, {17, "02/01/24"}, {18, "3600"},
      {19, "60"},     {20, "GR"},     {21, "24"},  {36, name}, {44, "12:00"},    {45, "10:00"}};
  // The caller's lines win over the defaults, so a test names only those that matter to it.
  for (const auto& [number, text] : lines) all[number] = text;
  std::string bytes;
  // Indexing adds an empty string for a number not in the map, so exactly 52 lines come out; a
  // number above 52 is ignored.
  for (std::size_t n = 1; n <= 52; ++n) bytes += all[n] + "\r\n";
  write_drop_file("DOOR.SYS", bytes);
}

void DoorBoard::write_drop_file(const std::string& name, std::string_view bytes) const {
  kx::testing::write_file(root_.path() / "node" / name, bytes);
}

}  // namespace kx::door::testing
