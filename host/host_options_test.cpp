/*
 * Pins down how the command line becomes HostOptions: defaults, accepted spellings, refusals with
 * their messages, and the paths worked out from the options. Most tests pass a list of words
 * through parse and look at the options or the error text. The later ones cover the sysop's
 * commands, the log path that is found even when parsing would fail, and the limits of the login
 * stamp.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::host {
namespace {

using door::DropFileKind;

// Lets a test write its words as a braced list. The vector lives only for the call, which is
// enough because the options keep strings of their own.
Result<HostOptions> parse(std::vector<const char*> words) { return parse_host_options(words); }

TEST(ParseHostOptions, DefaultsNeedOnlyTheModule) {
  auto parsed = parse({"kx-nd.so"});
  ASSERT_TRUE(parsed) << parsed.error();
  const HostOptions& options = parsed.value();
  EXPECT_EQ(options.module, "kx-nd.so");
  EXPECT_TRUE(options.module_arguments.empty());
  EXPECT_EQ(options.textfile_dir, "./");
  EXPECT_EQ(options.system_dir, "./");
  EXPECT_EQ(options.user_name, kDefaultUserName);
  EXPECT_EQ(options.call_count, 1u);
  EXPECT_EQ(options.last_login.date.year, 0);
  EXPECT_EQ(options.last_login.date.month, 0);
  EXPECT_EQ(options.last_login.date.day, 0);
  // No --log was given, so the path is the system folder \"./\" with the default log name behind
  // it.
  EXPECT_EQ(options.effective_log_path(), "./pex-host.log");
  EXPECT_FALSE(options.ascii);
  EXPECT_EQ(options.snapshot_path, "");
}

TEST(ParseHostOptions, TakesEveryOptionAndLeavesTheRestToTheModule) {
  // Both spellings of a value are used, \"--name value\" and \"--name=value\". The '/' is added to
  // /bbs/text but not doubled on /bbs/sys/. The second \"--ascii\" stands behind the module, so it
  // must arrive as the module's argument.
  auto parsed =
      parse({"--textfiles", "/bbs/text", "--system=/bbs/sys/", "--user", "Erika Mustermann",
             "--calls", "4294967295", "--last-login", "2024-02-29 23:59:58", "--ascii", "--log",
             "/tmp/x.log", "--snapshot", "last.png", "kx-nd.so", "News", "--ascii", "ASK"});
  ASSERT_TRUE(parsed) << parsed.error();
  const HostOptions& options = parsed.value();
  EXPECT_EQ(options.textfile_dir, "/bbs/text/");
  EXPECT_EQ(options.system_dir, "/bbs/sys/");
  EXPECT_EQ(options.user_name, "Erika Mustermann");
  // This is the largest call count that 32 bits hold; one more is among the refused cases below.
  EXPECT_EQ(options.call_count, 4294967295u);
  // Stamp years count from 1900, so 2024 is 124.
  EXPECT_EQ(options.last_login.date.year, 124);
  EXPECT_EQ(options.last_login.time.second, 58);
  EXPECT_TRUE(options.ascii);
  EXPECT_EQ(options.effective_log_path(), "/tmp/x.log");
  EXPECT_EQ(options.snapshot_path, "last.png");
  EXPECT_EQ(options.module, "kx-nd.so");
  EXPECT_EQ(options.module_arguments, (std::vector<std::string>{"News", "--ascii", "ASK"}));

  // The \"--\" is skipped and ends the options, so a module whose name begins with '-' can still
  // be named.
  auto dashed = parse({"--", "-odd.so", "x"});
  ASSERT_TRUE(dashed) << dashed.error();
  EXPECT_EQ(dashed.value().module, "-odd.so");
  EXPECT_EQ(parse({"--system", "/bbs/sys", "m.so"}).value().effective_log_path(),
            "/bbs/sys/pex-host.log");
  // Parsing returns as soon as it meets --help, before it would miss the module.
  EXPECT_TRUE(parse({"--help"}).value().show_help);
}

TEST(ParseHostOptions, RefusesWhatItCannotUse) {
  // With the '/' that take_folder adds, this comes to PEX_CONFIG_DIR_SIZE characters, one more
  // than a folder may have.
  const std::string long_folder(PEX_CONFIG_DIR_SIZE - 1, 'd');
  // An option at the end of the words, such as a lone \"--textfiles\", has no value at all, while
  // \"\" is a value that the option's setter refuses. The list holds bare pointers, so long_folder
  // has to outlive it.
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"--ascii"},
      {"--bogus", "m.so"},
      {"--textfiles"},
      {"--textfiles", "", "m.so"},
      {"--textfiles", long_folder.c_str(), "m.so"},
      {"--user", "", "m.so"},
      {"--calls", "many", "m.so"},
      {"--calls", "-1", "m.so"},
      {"--calls", "4294967296", "m.so"},
      {"--calls", "", "m.so"},
      {"--last-login", "2024-02-30 10:00:00", "m.so"},
      {"--last-login", "2024-1-01 10:00:00", "m.so"},
      {"--last-login", "2024-01-01", "m.so"},
      {"--log", "", "m.so"},
      {"--snapshot", "", "m.so"},
      {"--snapshot"},
  };
  for (const auto& words : cases) {
    auto parsed = parse(words);
    // The first case has no words, so words[0] may not be read for it.
    EXPECT_FALSE(parsed) << (words.empty() ? "(nothing)" : words[0]);
    if (!parsed) {
      EXPECT_FALSE(parsed.error().empty());
    }
  }
  // A folder that fits exactly once its '/' is added.
  const std::string fitting(PEX_CONFIG_DIR_SIZE - 2, 'd');
  EXPECT_TRUE(parse({"--textfiles", fitting.c_str(), "m.so"}));
}

TEST(ParseHostOptions, DoorModeTakesTheDropFileAndItsOptions) {
  auto parsed =
      parse({"--door", "/bbs/node1/door.sys", "--system", "/bbs/kx", "--alias", "--idle=3",
             "--last-login-from", "dropfile", "--utf8", "--page-length", "0", "kx-nd.so", "News"});
  ASSERT_TRUE(parsed) << parsed.error();
  const HostOptions& options = parsed.value();
  EXPECT_TRUE(options.door());
  // No --drop-type is given here: the kind comes from the file's name, and lower case does not
  // matter.
  EXPECT_EQ(options.drop_type, DropFileKind::DoorSys);
  EXPECT_TRUE(options.alias);
  EXPECT_EQ(options.idle_minutes, 3);
  EXPECT_TRUE(options.last_login_from_dropfile);
  EXPECT_TRUE(options.utf8);
  // Zero is a value of its own (no paging) and must not be confused with an unset page length.
  EXPECT_EQ(options.page_length, 0);
  EXPECT_EQ(options.effective_logins_path(), "/bbs/kx/pex-host.logins");

  // The name drop.txt does not tell the kind, so --drop-type has to; the short lower-case
  // \"door32\" is accepted for DOOR32.SYS.
  auto named =
      parse({"--door", "/tmp/drop.txt", "--drop-type", "door32", "--logins", "/x/l", "kx-nd.so"});
  ASSERT_TRUE(named) << named.error();
  EXPECT_EQ(named.value().drop_type, DropFileKind::Door32Sys);
  EXPECT_EQ(named.value().effective_logins_path(), "/x/l");
  EXPECT_EQ(named.value().idle_minutes, 5);
  EXPECT_FALSE(named.value().last_login_from_dropfile);
}

TEST(ParseHostOptions, RefusesDoorOptionsThatDoNotFit) {
  // Each case pairs the words with the exact message expected. A bad value is refused while the
  // words are being read; whether the options fit together is checked only after the module has
  // been found, which is why those cases need a module too.
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{"--alias", "m.so"}, "--alias works only with --door"},
      {{"--idle", "3", "m.so"}, "--idle works only with --door"},
      {{"--door", "DOOR.SYS", "--user", "X", "m.so"},
       "--user does not go with --door: the drop file describes the caller"},
      {{"--door", "DOOR.SYS", "--last-login", "2024-01-01 00:00:00", "m.so"},
       "--last-login does not go with --door: the drop file describes the caller"},
      {{"--door", "DOOR.SYS", "--snapshot", "x.png", "m.so"},
       "--snapshot does not go with --door: it pictures a caller at this terminal"},
      {{"--door", "drop.txt", "m.so"},
       "cannot tell the kind of drop file drop.txt by its name; give --drop-type DOOR.SYS, "
       "DOOR32.SYS or DORINFO"},
      {{"--door", "DOOR32.SYS", "--last-login-from", "dropfile", "m.so"},
       "--last-login-from dropfile needs a DOOR.SYS drop file; DOOR32.SYS has no last call"},
      {{"--door", "DOOR.SYS", "--last-login-from", "bbs", "m.so"},
       "--last-login-from needs record or dropfile, not \"bbs\""},
      {{"--door", "DOOR.SYS", "--drop-type", "chain", "m.so"},
       "--drop-type needs DOOR.SYS, DOOR32.SYS or DORINFO, not \"chain\""},
      {{"--door", "DOOR.SYS", "--idle", "0", "m.so"},
       "--idle needs minutes from 1 to 1440, not \"0\""},
      {{"--page-length", "-1", "m.so"},
       "--page-length needs rows from 0 (no paging) to 9999, not \"-1\""},
      {{"--door", "", "m.so"}, "--door needs a file"},
  };
  for (const auto& [words, message] : cases) {
    auto parsed = parse(words);
    ASSERT_FALSE(parsed) << message;
    EXPECT_EQ(parsed.error(), message);
  }
}

TEST(ParseHostOptions, TheStateLivesInTheSystemFolderOrBesideTheOldRecord) {
  // Adds the module that a run needs. On a failed parse it records the failure and returns empty
  // paths, so that value() is not called on an error.
  auto state_of = [](std::vector<const char*> words) {
    words.push_back("kx-nd.so");
    auto parsed = parse(words);
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed ? parsed.value().state_files() : state::StateFiles{};
  };
  const auto in_system = state_of({"--system", "/bbs/kx", "--new-topics"});
  EXPECT_EQ(in_system.database, "/bbs/kx/pex-host.db");
  EXPECT_EQ(in_system.old_logins, "/bbs/kx/pex-host.logins");
  EXPECT_EQ(in_system.old_topics, "/bbs/kx/pex-host.topics");
  // The database and the topic ledger follow the folder of the login record: everything up to the
  // last '/' of /bbs/data/logins is kept and their own names are added.
  const auto beside = state_of({"--door", "DOOR.SYS", "--logins", "/bbs/data/logins"});
  EXPECT_EQ(beside.database, "/bbs/data/pex-host.db");
  EXPECT_EQ(beside.old_logins, "/bbs/data/logins");
  EXPECT_EQ(beside.old_topics, "/bbs/data/pex-host.topics");
  // --state moves the database alone; the old login record is still looked for in the system
  // folder.
  const auto named = state_of({"--system", "/bbs/kx", "--state", "/var/lib/kx/callers.db"});
  EXPECT_EQ(named.database, "/var/lib/kx/callers.db");
  EXPECT_EQ(named.old_logins, "/bbs/kx/pex-host.logins");
}

TEST(ParseHostOptions, TheSysopsCommandsTakeOnlyWhereTheStateLives) {
  // --logins otherwise works only with --door, but it says where the state lives, so a command
  // accepts it without a drop file.
  auto callers = parse({"--system", "/bbs/kx", "--state=/x.db", "--logins", "/l", "--callers"});
  ASSERT_TRUE(callers) << callers.error();
  EXPECT_TRUE(callers.value().list_callers);
  EXPECT_TRUE(callers.value().state_command());
  auto forget = parse({"--forget", "Erika Mustermann"});
  ASSERT_TRUE(forget) << forget.error();
  EXPECT_EQ(forget.value().forget_name, "Erika Mustermann");
  // The message names the option that does not fit first, then the command, whatever their order
  // in the words: --new-topics comes before --callers and is still the one refused. With --door
  // the command's own check answers, as the door checks are not reached.
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{"--callers", "kx-nd.so"}, "a command on the callers' state runs no MODULE"},
      {{"--callers", "--forget", "Max"}, "--forget does not go with --callers"},
      {{"--new-topics", "--callers"}, "--new-topics does not go with --callers"},
      {{"--door", "DOOR.SYS", "--forget", "Max"}, "--door does not go with --forget"},
      {{"--forget", ""}, "--forget needs a name"},
      {{"--forget"}, "--forget needs a value"},
  };
  for (const auto& [words, message] : cases) {
    auto parsed = parse(words);
    ASSERT_FALSE(parsed) << message;
    EXPECT_EQ(parsed.error(), message);
  }
}

TEST(DoorLogPath, FindsTheLogOfADoorRunEvenWhenItsOptionsAreBad) {
  // The unknown option is passed over and reading goes on, where parse_host_options would stop
  // with a failure.
  EXPECT_EQ(door_log_path(std::vector<const char*>{"--door", "DOOR.SYS", "--bogus", "m.so"}),
            "./pex-host.log");
  EXPECT_EQ(door_log_path(std::vector<const char*>{"--system", "/bbs/kx", "--door=x", "m.so"}),
            "/bbs/kx/pex-host.log");
  EXPECT_EQ(door_log_path(std::vector<const char*>{"--log", "/var/log/kx.log", "--door", "x"}),
            "/var/log/kx.log");
  // Words after MODULE belong to the module, also after a MODULE named "-".
  EXPECT_EQ(door_log_path(std::vector<const char*>{"m.so", "--door", "x"}), std::nullopt);
  // A lone \"-\" is no option, so reading stops there and the --log behind it has no effect.
  EXPECT_EQ(door_log_path(std::vector<const char*>{"--door", "x", "-", "--log", "/tmp/x.log"}),
            "./pex-host.log");
  // --user takes the next word as its value, even one that looks like an option, so door mode was
  // never asked for.
  EXPECT_EQ(door_log_path(std::vector<const char*>{"--user", "--door", "m.so"}), std::nullopt);
}

TEST(ParseLoginStamp, TakesRealMomentsTheRecordCanHold) {
  auto leap = parse_login_stamp("2024-02-29 23:59:59");
  ASSERT_TRUE(leap) << leap.error();
  EXPECT_EQ(leap.value().date.day, 29);
  EXPECT_EQ(leap.value().date.month, 2);
  EXPECT_EQ(leap.value().date.year, 124);
  EXPECT_EQ(leap.value().time.hour, 23);
  EXPECT_EQ(leap.value().time.minute, 59);
  EXPECT_EQ(leap.value().time.second, 59);
  // The two end years give 0 and 255, the whole range of one unsigned byte.
  EXPECT_EQ(parse_login_stamp("1900-01-01 00:00:00").value().date.year, 0);
  EXPECT_EQ(parse_login_stamp("2155-12-31 00:00:00").value().date.year, 255);
  // Besides values just out of range, these hold a leap day in 1900, which was no leap year, a
  // \"T\" in place of the space, and a sign or letter where a digit belongs.
  for (const char* bad :
       {"1899-12-31 23:59:59", "2156-01-01 00:00:00", "2023-02-29 12:00:00", "1900-02-29 12:00:00",
        "2024-04-31 12:00:00", "2024-00-10 12:00:00", "2024-01-00 12:00:00", "2024-01-01 24:00:00",
        "2024-01-01 12:60:00", "2024-01-01 12:00:60", "2024-01-01T12:00:00", "2024-01-01 12:00:0x",
        "+024-01-01 12:00:00"}) {
    EXPECT_FALSE(parse_login_stamp(bad)) << bad;
  }
}

}  // namespace
}  // namespace kx::host
