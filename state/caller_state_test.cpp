/*
 * Exercises the caller database on real files in scratch folders: logins, topics, the import of
 * older files, nodes that compete for the write lock, and files that must be refused. Where a test
 * needs a second party, a RawDatabase on the same path plays the sysop's shell or another node,
 * looking at rows or holding the lock. A hang-up is played by a pipe: one byte written to it and
 * never read keeps its read end readable, which ends each later wait too. Tests that expect
 * opening to fail call CallerState::open directly, as open_in() aborts on failure.
 */
#include "state/caller_state.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "state/testing/raw_database.h"
#include "testing/files.h"

namespace kx::state {
namespace {

using namespace std::chrono_literals;
using kx::testing::file_names_in;
using kx::testing::ScratchFolder;
using testing::RawDatabase;

// The date is day, month and years since 1900, then hour, minute and second: kApril is stored as
// 2024-04-02 08:05:09.
const pex::HostStamp kFebruary{{1, 2, 124}, {10, 0, 0}};
const pex::HostStamp kMarch{{1, 3, 124}, {12, 0, 0}};
const pex::HostStamp kApril{{2, 4, 124}, {8, 5, 9}};
constexpr std::time_t kDay = 24 * 60 * 60;

// The old files are named whether or not they exist. The import passes over a missing one, so a
// test that wants one only has to write it before opening.
StateFiles files_in(const ScratchFolder& folder) {
  return {folder.folder() + "pex-host.db", folder.folder() + "pex-host.logins",
          folder.folder() + "pex-host.topics"};
}

CallerState open_in(const ScratchFolder& folder, std::vector<std::string>& notes,
                    Patience patience = {}) {
  auto state = CallerState::open(files_in(folder), patience, notes);
  if (!state) {
    ADD_FAILURE() << state.error();
    // CallerState has no empty value to return, and an ASSERT cannot leave a function that returns
    // something, so the whole test program stops here.
    std::abort();
  }
  return std::move(state.value());
}

CallerState open_in(const ScratchFolder& folder) {
  std::vector<std::string> notes;
  return open_in(folder, notes);
}

// An error and a caller without an entry both come back as nullopt; only the error also fails the
// test.
std::optional<pex::HostStamp> login_of(CallerState& state, std::string_view name) {
  auto login = state.last_login(name);
  EXPECT_TRUE(login) << login.error();
  return login ? login.value() : std::nullopt;
}

// One line per entry, the stamp first. The order is that of the name column, which ignores ASCII
// case: eRIKA comes before J\xC3\xBCrgen, though "J" is the smaller byte.
std::string callers_of(CallerState& state) {
  std::string listed;
  EXPECT_TRUE(state.each_caller([&](std::string_view name, std::string_view last) {
    listed += std::string(last) + " " + std::string(name) + "\n";
  }));
  return listed;
}

TEST(CallerState, LoginsOnlyMoveForwardAndNamesIgnoreLetterCase) {
  ScratchFolder folder;
  CallerState state = open_in(folder);
  EXPECT_EQ(login_of(state, "Erika"), std::nullopt);
  EXPECT_EQ(state.store_login("Erika", kMarch).value(), true);
  EXPECT_EQ(login_of(state, "ERIKA"), kMarch);
  // A call that started earlier but ended later leaves the later login.
  EXPECT_EQ(state.store_login("erika", kFebruary).value(), false);
  // An equal stamp counts as no move, because the upsert asks for a strictly later one.
  EXPECT_EQ(state.store_login("erika", kMarch).value(), false);
  EXPECT_EQ(login_of(state, "Erika"), kMarch);
  // Moving forward takes the name as the BBS writes it now.
  EXPECT_EQ(state.store_login("eRIKA", kApril).value(), true);
  // Names are CP437 from the drop file and UTF-8 in the database; only ASCII
  // letters fold.
  ASSERT_TRUE(state.store_login("J\x81rgen", kMarch));
  EXPECT_EQ(login_of(state, "j\x81RGEN"), kMarch);
  EXPECT_EQ(login_of(state, "J\x9Argen"), std::nullopt);
  EXPECT_EQ(callers_of(state),
            "2024-04-02 08:05:09 eRIKA\n"
            "2024-03-01 12:00:00 J\xC3\xBCrgen\n");

  // A stamp the sysop garbled counts as no login and is mended by the next.
  RawDatabase raw(folder.folder() + "pex-host.db");
  // Without a WHERE this garbles both entries. As text the stamp is greater than any of the real
  // ones here, so the upsert's comparison alone would hold February back; its datetime() check,
  // which gives NULL for no real moment, lets it through.
  EXPECT_EQ(raw.run("UPDATE callers SET last_login = '9999-99-99 99:99:99'"), "");
  EXPECT_EQ(login_of(state, "erika"), std::nullopt);
  EXPECT_EQ(state.store_login("erika", kFebruary).value(), true);
  EXPECT_EQ(login_of(state, "erika"), kFebruary);

  EXPECT_EQ(state.forget("ERIKA").value(), true);
  EXPECT_EQ(state.forget("Erika").value(), false);
  // forget() binds the name as it is given, while store_login() converts it from CP437. So the
  // letter is written here as UTF-8's C3 BC and not as 0x81.
  EXPECT_EQ(state.forget("j\xC3\xBCrgen").value(), true);
  EXPECT_EQ(callers_of(state), "");
}

TEST(CallerState, TakesInTheFilesOfEarlierVersionsOnceAndKeepsThem) {
  ScratchFolder folder;
  {
    // A later login already in the database stays.
    CallerState state = open_in(folder);
    ASSERT_TRUE(state.store_login("Max", kApril));
  }
  folder.write("pex-host.logins",
               "2024-03-01 12:00:00 Erika Mustermann\n"
               "kaputt\n"
               "2024-02-01 10:00:00 Max\r\n"
               "\n"
               "2024-02-01 10:00:00 J\x81rgen\n"
               "2024-02-30 10:00:00 Kein Tag\n");
  folder.write("pex-host.topics", "0000000000000007 100 200\nzzzz\n");
  // Takes the first name the import would try, so the ledger has to become ".imported.2" and this
  // file must survive.
  folder.write("pex-host.topics.imported", "an earlier import\n");
  std::vector<std::string> notes;
  CallerState state = open_in(folder, notes);
  const std::string logins = folder.folder() + "pex-host.logins";
  const std::string topics = folder.folder() + "pex-host.topics";
  const std::string database = folder.folder() + "pex-host.db";
  // Max counts among the three although his April login stays: a line is counted once its upsert
  // has run, changed row or not. The "took" notes come last because both files are renamed only
  // after the one transaction has committed. If a rename fails, the next import repeats the same
  // upserts, which change nothing the second time.
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "login record " + logins + ": line 2 is damaged and was skipped",
                       "login record " + logins + ": line 6 is damaged and was skipped",
                       "topic ledger " + topics + ": line 2 is damaged and was skipped",
                       "took 3 caller(s) from the login record " + logins + " into " + database +
                           "; the file is now " + logins + ".imported",
                       "took 1 topic(s) from the topic ledger " + topics + " into " + database +
                           "; the file is now " + topics + ".imported.2",
                   }));
  EXPECT_EQ(login_of(state, "erika mustermann"), kMarch);
  EXPECT_EQ(login_of(state, "Max"), kApril);
  EXPECT_EQ(login_of(state, "J\x81rgen"), kFebruary);
  // A topic of the old ledger keeps its first appearance.
  const std::uint64_t seven = 7;
  // A new topic would get the file time, 5000. For a known digest the upsert raises only last_seen
  // and returns the stored 100. With now at 6000 the cutoff for forgetting is negative, so no row
  // is dropped.
  EXPECT_EQ(state.note_topics({&seven, 1}, 5000, 6000).value(), std::vector<std::time_t>{100});
  EXPECT_EQ(folder.read("pex-host.topics.imported"), "an earlier import\n");
  // The -shm and -wal files are there because state is still open; SQLite removes them when the
  // last connection closes.
  EXPECT_EQ(file_names_in(folder.path()),
            (std::vector<std::string>{"pex-host.db", "pex-host.db-shm", "pex-host.db-wal",
                                      "pex-host.logins.imported", "pex-host.topics.imported",
                                      "pex-host.topics.imported.2"}));

  // Nothing more to take in; a second open only opens.
  notes.clear();
  CallerState again = open_in(folder, notes);
  EXPECT_TRUE(notes.empty());
}

TEST(CallerState, AHangUpWhileALargeRecordIsTakenInLeavesItToALaterCall) {
  ScratchFolder folder;
  std::string record;
  // The import looks for a hang-up only at line numbers divisible by 4096, so the record must be
  // longer than that. A shorter one would be taken in whole.
  for (int i = 0; i < 10000; ++i)
    record += "2024-03-01 12:00:00 Anrufer " + std::to_string(i) + "\n";
  folder.write("pex-host.logins", record);
  int hangup[2];
  ASSERT_EQ(pipe(hangup), 0);
  ASSERT_EQ(write(hangup[1], "x", 1), 1);
  std::vector<std::string> notes;
  {
    CallerState state = open_in(folder, notes, {5s, hangup[0]});
    EXPECT_EQ(login_of(state, "Anrufer 1"), std::nullopt);
  }
  close(hangup[0]);
  close(hangup[1]);
  EXPECT_EQ(notes, std::vector<std::string>{"the files of earlier versions were not taken in: the "
                                            "caller hung up; a later call takes them in"});
  // The record must keep its name as well as its bytes, since a later call finds it by that name.
  EXPECT_EQ(folder.read("pex-host.logins"), record);
  // The default patience has -1 as its descriptor, which poll ignores, so this import runs to its
  // end.
  CallerState later = open_in(folder);
  EXPECT_EQ(login_of(later, "Anrufer 9999"), kMarch);
}

TEST(CallerState, ATopicKeepsItsFirstAppearanceUntilGoneForNinetyDays) {
  ScratchFolder folder;
  CallerState state = open_in(folder);
  auto note = [&](std::vector<std::uint64_t> digests, std::time_t written, std::time_t now) {
    auto noted = state.note_topics(digests, written, now);
    EXPECT_TRUE(noted) << noted.error();
    return noted ? noted.value() : std::vector<std::time_t>{};
  };
  // Asks the table directly, because note_topics() would add the digest in the act of asking.
  auto known = [&](std::uint64_t digest) {
    return RawDatabase(folder.folder() + "pex-host.db")
               .rows("SELECT count(*) FROM topics WHERE digest = " + std::to_string(digest)) ==
           "1\n";
  };
  const std::time_t written = 1'000'000;
  EXPECT_EQ(note({1, 2}, written, written + 60), (std::vector<std::time_t>{written, written}));
  // The sysop adds topic 3 and edits topic 2 (a new digest): both appear now.
  const std::time_t rewritten = written + kDay;
  // The answers follow the order of the digests passed in, not that of the table: 3 and 4 are new,
  // and 1 between them keeps its older time.
  EXPECT_EQ(note({3, 1, 4}, rewritten, rewritten + 5),
            (std::vector<std::time_t>{rewritten, written, rewritten}));
  // Digests take all 64 bits.
  EXPECT_EQ(note({0xFFFFFFFFFFFFFFFFu}, rewritten, rewritten + 5),
            std::vector<std::time_t>{rewritten});
  // Digests are stored as signed 64-bit integers, so this one is row -1. The same cast finds it
  // again, and the later file time does not replace its first appearance.
  EXPECT_EQ(note({0xFFFFFFFFFFFFFFFFu}, rewritten + 9, rewritten + 9),
            std::vector<std::time_t>{rewritten});
  // Topic 2 is gone; it is forgotten once it has been gone long enough.
  note({1}, rewritten, written + 60 + kForgetTopicsAfter);
  // Topic 2 was last seen at written + 60. The delete takes rows strictly older than now minus
  // kForgetTopicsAfter, which is exactly written + 60 here, so it stays. One second later the
  // cutoff is written + 61 and the row goes.
  EXPECT_TRUE(known(2));
  note({1}, rewritten, written + 60 + kForgetTopicsAfter + 1);
  EXPECT_FALSE(known(2));
  // Topic 1 is as old but was noted each time it was shown, and its last_seen is raised before the
  // delete runs in the same transaction.
  EXPECT_TRUE(known(1));
}

TEST(CallerState, NodesAtOnceLoseNoEntry) {
  ScratchFolder folder;
  constexpr int kNodes = 16;
  std::vector<std::thread> nodes;
  for (int node = 0; node < kNodes; ++node) {
    // node is copied, as the loop changes it while the threads run. folder is shared by reference,
    // so the threads have to be joined before it goes.
    nodes.emplace_back([&folder, node] {
      // Each opens the database afresh, as each door process does; the
      // first ones make it.
      std::vector<std::string> notes;
      auto state = CallerState::open(files_in(folder), {}, notes);
      // ASSERT returns from the lambda only: this node ends, the others go on, and the row counts
      // below then fail as well.
      ASSERT_TRUE(state) << state.error();
      EXPECT_TRUE(state.value().store_login("Anrufer " + std::to_string(node), kMarch));
      // Each node's bulletin shares one topic with every other.
      const std::uint64_t topics[] = {100 + static_cast<std::uint64_t>(node), 1};
      EXPECT_TRUE(state.value().note_topics(topics, 1000, 2000));
    });
  }
  for (std::thread& node : nodes) node.join();
  RawDatabase raw(folder.folder() + "pex-host.db");
  EXPECT_EQ(raw.rows("SELECT count(*) FROM callers"), std::to_string(kNodes) + "\n");
  // Sixteen digests of the nodes' own, 100 to 115, and the shared digest 1 make 17 rows. An insert
  // that finds 1 already there becomes an update.
  EXPECT_EQ(raw.rows("SELECT count(*) FROM topics"), std::to_string(kNodes + 1) + "\n");
}

// A new database enters WAL mode by a write of its own, which waits for
// another node's write as any write does: nodes that open it at once all
// get it.
TEST(CallerState, ANodeThatOpensANewDatabaseWaitsItsTurnToMakeIt) {
  ScratchFolder folder;
  RawDatabase other(folder.folder() + "pex-host.db", true);
  // Takes the write lock at once, before anything is written, so the open below meets a file that
  // is still empty but locked.
  ASSERT_EQ(other.run("BEGIN IMMEDIATE"), "");
  std::thread done([&] {
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(other.run("ROLLBACK"), "");
  });
  std::vector<std::string> notes;
  auto state = CallerState::open(files_in(folder), {10s, -1}, notes);
  // Joined before the ASSERT, which may leave the test: destroying a thread that is still joinable
  // ends the program.
  done.join();
  ASSERT_TRUE(state) << state.error();
  EXPECT_TRUE(state.value().store_login("Erika", kMarch));

  // The wait ends as every wait does: at its limit, or at once on a hang-up.
  ScratchFolder second;
  RawDatabase locked(second.folder() + "pex-host.db", true);
  ASSERT_EQ(locked.run("BEGIN IMMEDIATE"), "");
  // Without a hang-up descriptor only the limit can end this wait, and the message must name that
  // limit.
  auto given_up = CallerState::open(files_in(second), {100ms, -1}, notes);
  ASSERT_FALSE(given_up);
  EXPECT_NE(given_up.error().find("another node kept it locked for more than 100 ms"),
            std::string::npos)
      << given_up.error();
  int hangup[2];
  ASSERT_EQ(pipe(hangup), 0);
  ASSERT_EQ(write(hangup[1], "x", 1), 1);
  const auto start = std::chrono::steady_clock::now();
  // The lock is still held and the patience is long, but the byte is already in the pipe, so the
  // first turn of the wait ends it.
  auto hung_up = CallerState::open(files_in(second), {10s, hangup[0]}, notes);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  ASSERT_FALSE(hung_up);
  EXPECT_NE(hung_up.error().find("the caller hung up while another node was writing to it"),
            std::string::npos)
      << hung_up.error();
  close(hangup[0]);
  close(hangup[1]);
  EXPECT_EQ(locked.run("ROLLBACK"), "");
}

TEST(CallerState, AWaitForAnotherNodesWriteEndsAtItsLimitOrAtOnceOnAHangUp) {
  ScratchFolder folder;
  CallerState mine = open_in(folder);
  ASSERT_TRUE(mine.store_login("Erika", kFebruary));
  int hangup[2];
  ASSERT_EQ(pipe(hangup), 0);
  std::vector<std::string> notes;
  CallerState waiting = open_in(folder, notes, {200ms, hangup[0]});
  RawDatabase other(folder.folder() + "pex-host.db");
  // This transaction stays open until the COMMIT near the end. Each write tried in between runs
  // into its lock, and Max is not visible to the others before then.
  ASSERT_EQ(other.run("BEGIN IMMEDIATE; INSERT INTO callers VALUES ('Max', '2024-05-01 00:00:00')"),
            "");
  // Readers never wait for a writer.
  EXPECT_EQ(login_of(waiting, "Erika"), kFebruary);

  auto start = std::chrono::steady_clock::now();
  auto stored = waiting.store_login("Erika", kMarch);
  ASSERT_FALSE(stored);
  // The limit runs from the busy handler's first call, which comes after start was taken, so the
  // time measured here cannot be shorter than 200 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  EXPECT_NE(stored.error().find("another node kept it locked for more than 200 ms"),
            std::string::npos)
      << stored.error();

  std::thread hang_up([&] {
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(write(hangup[1], "x", 1), 1);
  });
  // Opening works under the other node's lock: the database is already in WAL mode and has its
  // tables, and there are no old files, so nothing has to be written. It does not matter whether
  // the hang-up arrives during the open or after it.
  CallerState patient = open_in(folder, notes, {10s, hangup[0]});
  start = std::chrono::steady_clock::now();
  stored = patient.store_login("Erika", kMarch);
  hang_up.join();
  ASSERT_FALSE(stored);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_NE(stored.error().find("the caller hung up while another node was writing to it"),
            std::string::npos)
      << stored.error();
  const std::uint64_t topic = 1;
  // The byte is still in the pipe, so this wait ends at once as well and not after ten seconds.
  EXPECT_FALSE(patient.note_topics({&topic, 1}, 1, 2));

  // The other node's write is whole, and the first caller's entry stays.
  EXPECT_EQ(other.run("COMMIT"), "");
  EXPECT_EQ(login_of(mine, "Max"), (pex::HostStamp{{1, 5, 124}, {0, 0, 0}}));
  // Neither of the two failed attempts to store March has left anything behind.
  EXPECT_EQ(login_of(mine, "Erika"), kFebruary);
  close(hangup[0]);
  close(hangup[1]);
}

// The size and a digest of every file in folder, to see that nothing was
// touched.
std::map<std::string, std::pair<std::size_t, std::size_t>> contents_of(
    const std::filesystem::path& folder) {
  std::map<std::string, std::pair<std::size_t, std::size_t>> contents;
  for (const std::string& name : file_names_in(folder)) {
    // Such an entry is compared by name only. Opening a FIFO to read it would block until a writer
    // came.
    if (!std::filesystem::is_regular_file(folder / name)) {
      contents[name] = {0, 0};
      continue;
    }
    const std::string bytes = kx::testing::read_file(folder / name);
    contents[name] = {bytes.size(), std::hash<std::string>()(bytes)};
  }
  return contents;
}

// A database with one entry, to damage or lock down.
void make_database(const std::string& path) {
  // The state closes when this function returns. As the last connection it lets SQLite fold the
  // WAL into the database and remove the companions, so callers can overwrite the one file or put
  // a FIFO in the place of "-wal".
  std::vector<std::string> notes;
  auto state = CallerState::open({path, "", ""}, {}, notes);
  ASSERT_TRUE(state) << state.error();
  ASSERT_TRUE(state.value().store_login("Erika", kMarch));
}

TEST(CallerState, WhatIsNoDatabaseOfOursFailsToOpenAndIsLeftAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    // The end of the message, right after the path. For the FIFO beside the database it therefore
    // begins with the companion's suffix.
    std::string error;
  };
  const Case cases[] = {
      {"a text file",
       [](const std::string& path) {
         kx::testing::write_file(path, "2024-03-01 12:00:00 Erika\n");
       },
       ": file is not a database"},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
       " is a folder"},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       " is no regular file"},
      {"a FIFO beside it",
       [](const std::string& path) {
         make_database(path);
         ASSERT_EQ(mkfifo((path + "-wal").c_str(), 0600), 0);
       },
       "-wal is no regular file"},
      {"a damaged database",
       [](const std::string& path) {
         make_database(path);
         // Every page but the first (the header and the schema) overwritten.
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         // With SQLite's default page size of 4096 bytes this is where page 2 begins. The header
         // stays readable, so the file is still recognised by its application id, and the damage
         // shows when check_tables() reads the tables.
         file.seekp(4096);
         const std::string garbage(4096 * 3, '\xA5');
         file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
       },
       ": database disk image is malformed"},
      {"another program's database",
       [](const std::string& path) {
         // The application id stays 0, as in an empty file; the table is what tells the two apart.
         // The temporary RawDatabase is gone at the end of this statement, before the rename.
         RawDatabase(path + ".tmp", true).run("CREATE TABLE mail (id INTEGER)");
         std::filesystem::rename(path + ".tmp", path);
       },
       " holds another program's tables"},
      {"a newer version's database",
       [](const std::string& path) {
         make_database(path);
         // The application id is still the right one, and version 2 is above kSchemaVersion, which
         // is 1.
         RawDatabase(path).run("PRAGMA user_version = 2");
       },
       " was written by a newer pex-host"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string path = folder.folder() + "pex-host.db";
    c.make(path);
    const auto before = contents_of(folder.path());
    std::vector<std::string> notes;
    auto state = CallerState::open({path, "", ""}, {}, notes);
    ASSERT_FALSE(state) << c.what;
    EXPECT_EQ(state.error(), "database " + path + c.error) << c.what;
    // Names are compared along with sizes and digests, so a "-wal" or "-shm" left behind by the
    // failed open would show too.
    EXPECT_EQ(contents_of(folder.path()), before) << c.what;
  }
}

TEST(CallerState, AReadOnlyDatabaseFailsToOpen) {
  kx::testing::SmallDisk disk(1024);
  if (disk.path().empty()) GTEST_SKIP() << "no tmpfs could be mounted";
  const std::string path = disk.path().string() + "/pex-host.db";
  make_database(path);
  // Permission bits would not do, as root, who can mount, writes in spite of them. The remount
  // needs make_database() to have closed its file: one still open for writing would make it fail
  // as busy.
  ASSERT_EQ(mount(nullptr, disk.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  std::vector<std::string> notes;
  auto state = CallerState::open({path, "", ""}, {}, notes);
  ASSERT_FALSE(state);
  EXPECT_EQ(state.error(), "database " + path + " is read-only");
  // The file exists, so this must be the error from open() and not the successful "no state" of an
  // empty folder.
  auto existing = CallerState::open_existing({path, "", ""}, {}, notes);
  EXPECT_FALSE(existing);
}

TEST(CallerState, TheSysopsCommandsCreateNothing) {
  ScratchFolder folder;
  std::vector<std::string> notes;
  auto none = CallerState::open_existing(files_in(folder), {}, notes);
  // Two layers: the call succeeds, and the optional inside it is empty, as having nothing to open
  // is no error.
  ASSERT_TRUE(none) << none.error();
  EXPECT_FALSE(none.value());
  EXPECT_TRUE(file_names_in(folder.path()).empty());
  // An old record is taken in by them too.
  folder.write("pex-host.logins", "2024-03-01 12:00:00 Erika\n");
  auto taken = CallerState::open_existing(files_in(folder), {}, notes);
  ASSERT_TRUE(taken && taken.value());
  EXPECT_EQ(callers_of(*taken.value()), "2024-03-01 12:00:00 Erika\n");
}

// Run by root in a folder of the BBS's user, a command that takes in an old
// record makes a database that the doors can still write.
TEST(CallerState, ADatabaseThatRootMakesAtACommandBelongsToTheFoldersOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  constexpr uid_t kNobody = 65534;
  ScratchFolder folder;
  folder.write("pex-host.logins", "2024-03-01 12:00:00 Erika\n");
  // The owner must not be root, or the database would be left as it was made.
  ASSERT_EQ(chown(folder.path().c_str(), kNobody, kNobody), 0);
  std::vector<std::string> notes;
  {
    auto taken = CallerState::open_existing(files_in(folder), {}, notes);
    ASSERT_TRUE(taken && taken.value()) << (taken ? "" : taken.error());
    EXPECT_EQ(callers_of(*taken.value()), "2024-03-01 12:00:00 Erika\n");
  }
  const std::string database = (folder.path() / "pex-host.db").string();
  struct stat info {};
  ASSERT_EQ(stat(database.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNobody);
  // A database there already keeps its owner.
  ASSERT_EQ(chown(database.c_str(), 0, 0), 0);
  folder.write("pex-host.logins", "2024-03-02 12:00:00 Max\n");
  // Ownership is handed over only for a database this call made. open_existing() checks for the
  // file before it opens it, and this time the file is there.
  auto again = CallerState::open_existing(files_in(folder), {}, notes);
  ASSERT_TRUE(again && again.value());
  ASSERT_EQ(stat(database.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
}

}  // namespace
}  // namespace kx::state
