/*
 * Checks how drop files are recognised by name and read into a DropFileCaller. The tests build a
 * file in memory from a map of line numbers to text, change single lines or the line count, and
 * compare the fields or the exact error message. Successful reads go through read_ok, while
 * expected failures call read_drop_file directly. Line numbers count from 1 throughout, as they do
 * in the error messages.
 */
#include "door/drop_file.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kx::door {
namespace {

// A drop file of count lines, line n holding lines[n] (empty otherwise).
std::string drop_file(std::size_t count, const std::map<std::size_t, std::string>& lines,
                      std::string_view end = "\r\n") {
  // The end is added after the last line too, so a count of 0 gives an empty text and a count of
  // 31 leaves out entries for later lines even when the map holds them.
  std::string text;
  for (std::size_t n = 1; n <= count; ++n) {
    const auto found = lines.find(n);
    text += (found == lines.end() ? std::string() : found->second) + std::string(end);
  }
  return text;
}

// A 52-line DOOR.SYS as the packages write it, password on line 14.
std::map<std::size_t, std::string> door_sys_lines() {
  return {{1, "COM1:"},     {2, "57600"},   {4, "1"},      {10, "Erika Mustermann"},
          {11, "Berlin"},   {14, "GEHEIM"}, {15, "100"},   {16, "12"},
          {17, "02/29/24"}, {18, "3600"},   {19, "60"},    {20, "GR"},
          {21, "24"},       {36, "Eri"},    {44, "12:00"}, {45, "18:30"}};
}

DropFileCaller read_ok(DropFileKind kind, const std::string& bytes, DropFileRequest request = {}) {
  auto caller = read_drop_file(kind, bytes, request);
  // The error is streamed only when the check fails, so error() is not called on a success. A
  // failed read then yields a default caller, and the test goes on to report the fields that
  // differ.
  EXPECT_TRUE(caller) << caller.error();
  return caller ? caller.value() : DropFileCaller{};
}

TEST(DropFileKind, ToldByTheNameInAnyCaseOrNamedByTheSysop) {
  // Exactly one digit or letter may follow DORINFO, so both "DORINFO.DEF" and "DORINFO12.DEF" tell
  // no kind. A path ending in a slash has no file name left to match.
  const std::vector<std::pair<std::string, std::optional<DropFileKind>>> cases = {
      {"/bbs/node1/DOOR.SYS", DropFileKind::DoorSys},
      {"door.sys", DropFileKind::DoorSys},
      {"/tmp/Door32.Sys", DropFileKind::Door32Sys},
      {"DORINFO1.DEF", DropFileKind::DorInfo},
      {"/n/dorinfo0.def", DropFileKind::DorInfo},
      {"DORINFOa.DEF", DropFileKind::DorInfo},
      {"DORINFOF.DEF", DropFileKind::DorInfo},
      {"DORINFO12.DEF", std::nullopt},
      {"DORINFO.DEF", std::nullopt},
      {"DOOR.SYS.bak", std::nullopt},
      {"CHAIN.TXT", std::nullopt},
      {"/bbs/DOOR.SYS/", std::nullopt},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(drop_file_kind_of(path), kind) << path;
  // The sysop's word may leave out the extension, which a path may not; an unknown or empty word
  // gives nothing.
  EXPECT_EQ(drop_file_kind_named("door"), DropFileKind::DoorSys);
  EXPECT_EQ(drop_file_kind_named("DOOR32"), DropFileKind::Door32Sys);
  EXPECT_EQ(drop_file_kind_named("door32.sys"), DropFileKind::Door32Sys);
  EXPECT_EQ(drop_file_kind_named("DorInfo"), DropFileKind::DorInfo);
  EXPECT_EQ(drop_file_kind_named("DORINFO3.DEF"), DropFileKind::DorInfo);
  EXPECT_EQ(drop_file_kind_named("chain"), std::nullopt);
  EXPECT_EQ(drop_file_kind_named(""), std::nullopt);
}

TEST(DoorSys, ReadsTheLinesItUsesInBothFormsAndEitherLineEnd) {
  auto lines = door_sys_lines();
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::map<std::size_t, std::string> short_form = lines;
  short_form.erase(36);
  short_form.erase(44);
  short_form.erase(45);
  // Cutting two bytes removes just the final CR LF. The Ctrl-Z case has a further line behind the
  // mark, which must not change the result.
  const Case cases[] = {
      {"52 lines, CR LF", drop_file(52, lines)},
      {"52 lines, LF", drop_file(52, lines, "\n")},
      {"31 lines", drop_file(31, short_form)},
      {"31 lines and blank ones", drop_file(52, short_form)},
      {"no line end at the end", drop_file(52, lines).substr(0, drop_file(52, lines).size() - 2)},
      {"Ctrl-Z after the last line", drop_file(52, lines) + "\x1A" + "junk\r\n"},
  };
  for (const Case& c : cases) {
    const DropFileCaller caller = read_ok(DropFileKind::DoorSys, c.bytes);
    EXPECT_EQ(caller.name, "Erika Mustermann") << c.what;
    EXPECT_EQ(caller.call_count, 12u) << c.what;
    EXPECT_TRUE(caller.ansi) << c.what;
    EXPECT_EQ(caller.page_length, 24) << c.what;
    EXPECT_EQ(caller.minutes_left, 60) << c.what;
    EXPECT_FALSE(caller.last_call) << c.what << ": only read when asked for";
    EXPECT_FALSE(caller.telnet_handle) << c.what;
  }
}

TEST(DoorSys, GraphicsNamesAndNumbersAsThePackagesWriteThem) {
  struct Case {
    std::size_t line;
    std::string value;
    bool ansi;
    std::string name;
    std::optional<int> minutes;
  };
  // A case names one line to replace and the three fields expected afterwards, so most of its
  // expectations are the defaults of door_sys_lines. When adding names, mind that a hex escape
  // swallows any hex digits that follow it: "\x81r" works because r is not one.
  const Case cases[] = {
      {20, "GR", true, "Erika Mustermann", 60},
      {20, "gr", true, "Erika Mustermann", 60},
      {20, "RIP", true, "Erika Mustermann", 60},
      {20, "NG", false, "Erika Mustermann", 60},
      {20, " 7E ", false, "Erika Mustermann", 60},
      // Names keep their CP437 bytes; blanks around them go.
      {10, "  J\x81rgen M\x94ller  ", true, "J\x81rgen M\x94ller", 60},
      // Longer names than the caller's record holds are cut.
      {10, std::string(40, 'x'), true, std::string(35, 'x'), 60},
      // No time left worth counting.
      {19, "0", true, "Erika Mustermann", std::nullopt},
      {19, "-5", true, "Erika Mustermann", std::nullopt},
      {19, "546", true, "Erika Mustermann", 546},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one replaced line from leaking into the next case.
    auto lines = door_sys_lines();
    lines[c.line] = c.value;
    const DropFileCaller caller = read_ok(DropFileKind::DoorSys, drop_file(52, lines));
    EXPECT_EQ(caller.ansi, c.ansi) << c.value;
    EXPECT_EQ(caller.name, c.name) << c.value;
    EXPECT_EQ(caller.minutes_left, c.minutes) << c.value;
  }
}

TEST(DoorSys, AliasLineWithAliasAndTheRealNameWhereItIsBlank) {
  auto lines = door_sys_lines();
  EXPECT_EQ(read_ok(DropFileKind::DoorSys, drop_file(52, lines), {.alias = true}).name, "Eri");
  lines[36] = "";
  EXPECT_EQ(read_ok(DropFileKind::DoorSys, drop_file(52, lines), {.alias = true}).name,
            "Erika Mustermann");
  auto short_form = read_drop_file(DropFileKind::DoorSys, drop_file(31, lines), {.alias = true});
  ASSERT_FALSE(short_form);
  EXPECT_EQ(short_form.error(), "has only 31 line(s); line 36 (alias) is missing");
}

TEST(DoorSys, LastCallInEachPackagesFormsWhenAskedFor) {
  struct Case {
    const char* date;
    const char* time;
    pex::HostStamp stamp;
  };
  // Stamps are written day, month, years since 1900, then hour, minute, second: "02/29/24" is {29,
  // 2, 124}, and "12/31/79" is 2079, so 179. An empty time means midnight. Without a date the
  // whole stamp is zero, even when the time line says "00:01".
  const Case cases[] = {
      {"02/29/24", "18:30", {{29, 2, 124}, {18, 30, 0}}},
      {"11-22-94", "18:30", {{22, 11, 94}, {18, 30, 0}}},
      {"12/31/1999", "23:59", {{31, 12, 99}, {23, 59, 0}}},
      {"01-01-2000", "00:00", {{1, 1, 100}, {0, 0, 0}}},
      {"12/31/99", "", {{31, 12, 99}, {0, 0, 0}}},
      {"01/01/00", "", {{1, 1, 100}, {0, 0, 0}}},
      {"12/31/79", "", {{31, 12, 179}, {0, 0, 0}}},
      {"01/01/80", "", {{1, 1, 80}, {0, 0, 0}}},
      // A fixed "00:01" (the previous call's date only).
      {"03/01/24", "00:01", {{1, 3, 124}, {0, 1, 0}}},
      {"03/01/24", "06:15pm", {{1, 3, 124}, {18, 15, 0}}},
      // A first call: no last call.
      {"Never.", "00:01", {}},
      {"00/00/00", "", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    auto lines = door_sys_lines();
    lines[17] = c.date;
    lines[45] = c.time;
    const DropFileCaller caller =
        read_ok(DropFileKind::DoorSys, drop_file(52, lines), {.last_call = true});
    // A first call still sets the optional, to an all-zero stamp; an empty optional would mean
    // that nobody asked for the last call.
    ASSERT_TRUE(caller.last_call) << c.date;
    EXPECT_EQ(*caller.last_call, c.stamp) << c.date << " " << c.time;
  }
  // The 31-line form has no time: the start of the day.
  auto lines = door_sys_lines();
  const DropFileCaller short_form =
      read_ok(DropFileKind::DoorSys, drop_file(31, lines), {.last_call = true});
  EXPECT_EQ(short_form.last_call, (pex::HostStamp{{29, 2, 124}, {0, 0, 0}}));
}

TEST(DoorSys, UnusedLinesNeverMakeItGarbled) {
  auto lines = door_sys_lines();
  for (std::size_t n : {1, 2, 3, 4, 5, 11, 13, 14, 15, 17, 18, 22, 25, 32, 36, 44, 45, 52}) {
    lines[n] = "\x1B[2J junk \x07 12:99 99/99/99";
  }
  const DropFileCaller caller = read_ok(DropFileKind::DoorSys, drop_file(52, lines));
  EXPECT_EQ(caller.name, "Erika Mustermann");
}

TEST(DoorSys, ShortOrGarbledFilesNameTheLineAndNeverWhatItHolds) {
  struct Case {
    std::size_t count;
    std::size_t line;
    std::string value;
    DropFileRequest request;
    std::string message;
  };
  const Case cases[] = {
      {0, 0, "", {}, "has only 0 line(s); line 10 (caller name) is missing"},
      {20, 0, "", {}, "has only 20 line(s); line 21 (page length) is missing"},
      {52, 10, "", {}, "line 10 (caller name) is empty"},
      {52, 10, "Erika\x1B[2J", {}, "line 10 (caller name) holds control bytes"},
      {52, 16, "zwoelf", {}, "line 16 (times on) is not a number from 0 to 4294967295"},
      {52, 16, "4294967296", {}, "line 16 (times on) is not a number from 0 to 4294967295"},
      {52, 19, "sixty", {}, "line 19 (minutes left) is not a number"},
      {52, 20, "ANSI", {}, "line 20 (graphics) is none of GR, RIP, NG and 7E"},
      {52, 21, "", {}, "line 21 (page length) is not a number from 0 to 9999"},
      {52,
       17,
       "13/01/24",
       {.last_call = true},
       "line 17 (last date called) is no date (mm/dd/yy or mm/dd/yyyy)"},
      {52,
       17,
       "02/30/24",
       {.last_call = true},
       "line 17 (last date called) is no date (mm/dd/yy or mm/dd/yyyy)"},
      {52,
       45,
       "25:00",
       {.last_call = true},
       "line 45 (time of last call) is no time (HH:MM, or hh:mm with am or pm)"},
  };
  for (const Case& c : cases) {
    auto lines = door_sys_lines();
    if (c.line != 0) lines[c.line] = c.value;
    auto caller = read_drop_file(DropFileKind::DoorSys, drop_file(c.count, lines), c.request);
    ASSERT_FALSE(caller) << c.message;
    EXPECT_EQ(caller.error(), c.message);
    EXPECT_EQ(caller.error().find("GEHEIM"), std::string::npos);
  }
}

TEST(Door32Sys, ReadsNamesTimeEmulationAndATelnetHandle) {
  const std::map<std::size_t, std::string> lines = {
      {1, "2"},   {2, "7"},   {3, "115200"}, {4, "BBS 1.0"}, {5, "3"}, {6, "Erika Mustermann"},
      {7, "Eri"}, {8, "100"}, {9, "60"},     {10, "1"},      {11, "1"}};
  const DropFileCaller caller = read_ok(DropFileKind::Door32Sys, drop_file(11, lines, "\n"));
  EXPECT_EQ(caller.name, "Erika Mustermann");
  EXPECT_EQ(caller.minutes_left, 60);
  EXPECT_TRUE(caller.ansi);
  EXPECT_EQ(caller.telnet_handle, 7);
  // This kind gives no page length, so the optional stays empty instead of becoming 0, which would
  // mean no paging. The call count keeps its default of 1.
  EXPECT_FALSE(caller.page_length);
  EXPECT_EQ(caller.call_count, 1u);
  EXPECT_EQ(read_ok(DropFileKind::Door32Sys, drop_file(11, lines), {.alias = true}).name, "Eri");

  struct Case {
    std::size_t line;
    std::string value;
    std::optional<int> handle;
    bool ansi;
  };
  const Case cases[] = {
      // Standard I/O: local, or no real handle, or lines 1 and 2 unreadable.
      {1, "0", std::nullopt, true},
      {2, "-1", std::nullopt, true},
      {2, "socket", std::nullopt, true},
      {1, "", std::nullopt, true},
      // Emulations past ANSI fall back to it.
      {10, "0", 7, false},
      {10, "3", 7, true},
  };
  for (const Case& c : cases) {
    auto changed = lines;
    changed[c.line] = c.value;
    const DropFileCaller read = read_ok(DropFileKind::Door32Sys, drop_file(11, changed));
    EXPECT_EQ(read.telnet_handle, c.handle) << c.line << " " << c.value;
    EXPECT_EQ(read.ansi, c.ansi) << c.line << " " << c.value;
  }
  auto changed = lines;
  changed[10] = "ANSI";
  auto garbled = read_drop_file(DropFileKind::Door32Sys, drop_file(11, changed), {});
  ASSERT_FALSE(garbled);
  EXPECT_EQ(garbled.error(), "line 10 (emulation) is not a number from 0 to 99");
  auto short_file = read_drop_file(DropFileKind::Door32Sys, drop_file(8, lines), {});
  ASSERT_FALSE(short_file);
  EXPECT_EQ(short_file.error(), "has only 8 line(s); line 9 (minutes left) is missing");
}

TEST(DorInfo, JoinsFirstAndLastNameAndReadsTheTimeAfterTheLevel) {
  const std::map<std::size_t, std::string> lines = {
      {1, "KX MAILBOX"}, {2, "SYSOP"}, {4, "COM0"},       {5, "19200 BAUD,N,8,1"},
      {6, "0"},          {7, "ERIKA"}, {8, "MUSTERMANN"}, {9, "BERLIN"},
      {10, "1"},         {11, "30"},   {12, "45"},        {13, "-1"}};
  struct Case {
    const char* what;
    std::string bytes;
    std::string name;
  };
  auto no_last = lines;
  // An empty last name must leave "ERIKA" with no blank behind it from the joining.
  no_last[8] = "";
  auto twelve = lines;
  twelve.erase(13);
  const Case cases[] = {
      {"13 lines", drop_file(13, lines), "ERIKA MUSTERMANN"},
      {"12 lines, LF", drop_file(12, twelve, "\n"), "ERIKA MUSTERMANN"},
      {"a whole alias in line 7", drop_file(13, no_last), "ERIKA"},
  };
  for (const Case& c : cases) {
    const DropFileCaller caller = read_ok(DropFileKind::DorInfo, c.bytes, {.alias = true});
    EXPECT_EQ(caller.name, c.name) << c.what;
    EXPECT_EQ(caller.minutes_left, 45) << c.what;
    EXPECT_TRUE(caller.ansi) << c.what;
  }
  auto ascii = lines;
  ascii[10] = "0";
  EXPECT_FALSE(read_ok(DropFileKind::DorInfo, drop_file(13, ascii)).ansi);
  auto garbled = read_drop_file(DropFileKind::DorInfo, drop_file(11, lines), {});
  ASSERT_FALSE(garbled);
  EXPECT_EQ(garbled.error(), "has only 11 line(s); line 12 (minutes left) is missing");
}

}  // namespace
}  // namespace kx::door
