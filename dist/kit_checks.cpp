#include "dist/kit_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"

namespace kx::dist {

namespace fs = std::filesystem;
using kx::testing::Finished;
using kx::testing::read_file;
using kx::testing::run_to_end;
using kx::testing::ScratchFolder;

fs::path Installed::on_disk(const std::string& path) const {
  return root / fs::path(path).relative_path();
}

namespace {

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const auto end = text.find(separator, start);
    parts.push_back(trim(text.substr(start, end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// --- Synchronet: install-xtrn.ini, as Synchronet's ini reader hands it to
// install-xtrn.js: [type:CODE] sections, "key = value" or "key: value" (the
// root's), whole-line ';' comments.

struct IniSection {
  std::string name;  // "" for the root
  std::vector<std::pair<std::string, std::string>> keys;

  std::optional<std::string> value(const std::string& key) const {
    for (const auto& [known, value] : keys)
      if (known == key) return value;
    return std::nullopt;
  }
};

std::vector<IniSection> parse_ini(const std::string& text) {
  std::vector<IniSection> sections(1);
  for (const std::string& raw : lines_of(text)) {
    const std::string line = trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      EXPECT_EQ(line.back(), ']') << line;
      sections.push_back({line.substr(1, line.size() - 2), {}});
      continue;
    }
    const auto separator = line.find_first_of("=:");
    EXPECT_NE(separator, std::string::npos) << "no key in: " << line;
    if (separator == std::string::npos) continue;
    sections.back().keys.emplace_back(trim(line.substr(0, separator)),
                                      trim(line.substr(separator + 1)));
  }
  return sections;
}

// The keys that install-xtrn.js reads (its header's list, and those it
// keeps for itself); a program's and an event's are looked up in lower case.
const std::set<std::string> kRootKeys = {"name", "desc", "by", "cats", "subs", "inst"};
const std::set<std::string> kInstallerKeys = {"note", "fail", "prompt", "required", "last", "done"};
const std::map<std::string, std::set<std::string>> kItemKeys = {
    {"prog",
     {"name", "cats", "cmd", "clean_cmd", "settings", "ars", "execution_ars", "type", "event",
      "cost", "startup_dir", "textra", "max_time"}},
    {"event",
     {"cmd", "days", "time", "node_num", "settings", "startup_dir", "freq", "mdays", "months",
      "xtrn"}},
};

// What install-xtrn's eval() of settings, type and event knows: the names of
// exec/load/sbbsdefs.js, which differ from Synchronet's C names (XTRN_GAP is
// DOOR.SYS of 52 lines there); any other name throws, and nothing is
// installed while jsexec still exits 0.
const std::map<std::string, long> kSbbsDefs = {
    {"XTRN_MULTIUSER", 1L << 0},
    {"XTRN_ANSI", 1L << 1},
    {"XTRN_IO_INTS", 1L << 2},
    {"XTRN_MODUSERDAT", 1L << 3},
    {"XTRN_EVENTONLY", 1L << 5},
    {"XTRN_STARTUPDIR", 1L << 6},
    {"XTRN_REALNAME", 1L << 7},
    {"XTRN_BIN", 1L << 11},
    {"XTRN_NATIVE", 1L << 14},
    {"XTRN_CHKTIME", 1L << 16},
    {"XTRN_LWRCASE", 1L << 17},
    {"XTRN_SH", 1L << 18},
    {"XTRN_PAUSE", 1L << 19},
    {"XTRN_NOECHO", 1L << 20},
    {"XTRN_UTF8", 1L << 23},
    {"XTRN_TEMP_DIR", 1L << 24},
    {"XTRN_NONE", 0},
    {"XTRN_SBBS", 1},
    {"XTRN_WWIV", 2},
    {"XTRN_GAP", 3},
    {"XTRN_RBBS", 4},
    {"XTRN_RBBS1", 10},
    {"XTRN_DOOR32", 12},
    {"EVENT_LOGON", 1},
    {"EVENT_LOGOFF", 2},
    {"EVENT_NEWUSER", 3},
    {"EVENT_EXCL", 1L << 0},
    {"EVENT_FORCE", 1L << 1},
    {"EVENT_INIT", 1L << 2},
    {"EVENT_DISABLED", 1L << 3},
};
constexpr long kXtrnIoInts = 1L << 2, kXtrnEventOnly = 1L << 5, kXtrnMultiUser = 1L << 0,
               kXtrnNative = 1L << 14, kXtrnBinary = 1L << 11, kEventDisabled = 1L << 3;

// NAME | NAME | number, as eval() would take it; nullopt for a name it lacks.
std::optional<long> evaluate(std::string_view expression) {
  long value = 0;
  for (const std::string& term : split(expression, '|')) {
    if (const auto known = kSbbsDefs.find(term); known != kSbbsDefs.end()) {
      value |= known->second;
    } else if (!term.empty() && std::all_of(term.begin(), term.end(), ::isdigit)) {
      value |= std::stol(term);
    } else {
      ADD_FAILURE() << "install-xtrn's eval() knows no " << term << " (in " << expression << ")";
      return std::nullopt;
    }
  }
  return value;
}

long number(const IniSection& section, const std::string& key) {
  const auto value = section.value(key);
  EXPECT_TRUE(value) << section.name << " has no " << key;
  return value ? evaluate(*value).value_or(-1) : -1;
}

void check_synchronet(const Installed& in) {
  const fs::path file = in.on_disk(in.kits) / "synchronet/install-xtrn.ini";
  const std::vector<IniSection> sections = parse_ini(read_file(file));
  ASSERT_GT(sections.size(), 1u) << file;

  const IniSection& root = sections.front();
  for (const auto& [key, value] : root.keys) {
    EXPECT_TRUE(kRootKeys.count(lower(key))) << "root key " << key;
    if (lower(key) == "name" || lower(key) == "desc") {
      EXPECT_LE(value.size(), 79u) << key;
    }
  }
  // -auto installs into the first of Cats that is a section code of the
  // system, and asks for one forever when none is; MAIN is the stock one,
  // open to every caller (a section's access applies to logon events too).
  const auto cats = split(lower(root.value("Cats").value_or("")), ',');
  ASSERT_FALSE(cats.empty());
  EXPECT_EQ(cats.front(), "main");

  std::map<std::string, const IniSection*> items;
  for (const IniSection& section : sections) {
    if (section.name.empty()) continue;
    const auto colon = section.name.find(':');
    ASSERT_NE(colon, std::string::npos) << section.name;
    const std::string type = section.name.substr(0, colon), code = section.name.substr(colon + 1);
    ASSERT_TRUE(kItemKeys.count(type)) << section.name;
    EXPECT_LE(code.size(), 16u) << section.name;
    for (const auto& [key, value] : section.keys) {
      EXPECT_TRUE(kItemKeys.at(type).count(key) || kInstallerKeys.count(key))
          << "install-xtrn.js knows no " << key << " in [" << section.name << "]";
      if (key == "cmd" || key == "clean_cmd") {
        EXPECT_LE(value.size(), 63u) << value;
      }
      if (key == "name") {
        EXPECT_LE(value.size(), 40u) << value;
      }
    }
    items[section.name] = &section;
  }

  ASSERT_TRUE(items.count("prog:KXNEWS"));
  const IniSection& door = *items["prog:KXNEWS"];
  EXPECT_EQ(door.value("cmd"), in.bin + "/kx-door %f");
  const long settings = number(door, "settings");
  for (long bit : {kXtrnIoInts, kXtrnNative, kXtrnEventOnly, kXtrnMultiUser})
    EXPECT_TRUE(settings & bit) << "door settings " << settings << " lack " << bit;
  EXPECT_FALSE(settings & kXtrnBinary) << "binary I/O takes UTF-8 callers' conversion away";
  EXPECT_EQ(number(door, "type"), 3) << "DOOR.SYS of 52 lines";
  EXPECT_EQ(number(door, "event"), 1) << "the logon event";

  ASSERT_TRUE(items.count("event:KXNEWS"));
  const IniSection& rebuild = *items["event:KXNEWS"];
  EXPECT_EQ(rebuild.value("cmd"), in.bin + "/kx-news-rebuild --if-changed");
  const long event_settings = number(rebuild, "settings");
  EXPECT_TRUE(event_settings & kXtrnNative) << "a timed event that is not native never runs";
  EXPECT_FALSE(event_settings & kEventDisabled);
  EXPECT_EQ(number(rebuild, "days") & 0x7F, 0x7F) << "every day of the week";
  EXPECT_GT(number(rebuild, "freq"), 0);
  EXPECT_EQ(number(rebuild, "node_num"), 0) << "any node";
}

// --- ENiGMA½: the hjson include, parsed by Debian's hjson reader.

nlohmann::json parsed_hjson(const fs::path& file) {
  const Finished json = run_to_end({"hjson-cli", "-c", file.string()});
  EXPECT_EQ(json.status, 0) << json.errors;
  return nlohmann::json::parse(json.output, nullptr, false);
}

// The README's step that copies the kit with the news folder filled in, run
// as written, in a board's folder of its own and with the setting there.
// ENiGMA½'s @watch acts only on the path as path.join writes it, so a
// NEWS_DIR written as folders often are, with a final /, must still give a
// normalised one.
void check_enigma_copy_step(const Installed& in) {
  std::string step;
  bool in_step = false;
  for (const std::string& line : lines_of(read_file(in.on_disk(in.kits) / "enigma/README"))) {
    if (line.starts_with("2. "))
      in_step = true;
    else if (in_step && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
      break;
    else if (in_step && line.starts_with("     "))
      step += line + "\n";
  }
  ASSERT_NE(step.find("kx-news.hjson"), std::string::npos) << step;

  ScratchFolder board;
  const fs::path conf = board.path() / "news.conf";
  kx::testing::write_file(conf, "NEWS_DIR=/srv/bbs/news/\n");
  for (const auto& [from, to] :
       {std::pair{in.conf, conf.string()}, std::pair{in.kits, in.on_disk(in.kits).string()}})
    for (auto at = step.find(from); at != std::string::npos; at = step.find(from, at + to.size()))
      step.replace(at, from.size(), to);
  fs::create_directories(board.path() / "config/menus");
  const Finished copied =
      run_to_end({"sh", "-ec", "cd \"$1\"\n" + step, "sh", board.path().string()});
  ASSERT_EQ(copied.status, 0) << step << copied.errors;

  const auto kit = parsed_hjson(board.path() / "config/menus/kx-news.hjson");
  ASSERT_FALSE(kit.is_discarded());
  EXPECT_EQ(kit["menus"]["fullLoginSequenceKxNews"]["config"].value("cwd", ""), "/srv/bbs/news");
  EXPECT_EQ(kit["eventScheduler"]["events"]["kxNewsRebuild"].value("schedule", ""),
            "@watch:/srv/bbs/news/news.txt");
}

void check_enigma(const Installed& in) {
  const auto kit = parsed_hjson(in.on_disk(in.kits) / "enigma/kx-news.hjson");
  ASSERT_FALSE(kit.is_discarded());

  // The news folder's one placeholder, the value the setting comes with, is
  // what the README's step replaces with NEWS_DIR.
  const std::string news = "/path/to/news";
  EXPECT_NE(read_file(in.on_disk(in.conf)).find("\nNEWS_DIR=" + news + "\n"), std::string::npos);

  const auto& menu = kit["menus"]["fullLoginSequenceKxNews"];
  EXPECT_EQ(menu.value("module", ""), "abracadabra");
  EXPECT_EQ(menu.value("next", ""), "fullLoginSequenceLoginArt");
  const auto& door = menu["config"];
  EXPECT_TRUE(door["name"].is_string());
  EXPECT_EQ(door.value("cmd", ""), in.bin + "/kx-door");
  EXPECT_EQ(door["args"], nlohmann::json::array({"{dropFilePath}"}));
  EXPECT_EQ(door.value("dropFileType", ""), "DOOR");
  EXPECT_EQ(door.value("io", ""), "stdio");
  EXPECT_EQ(door.value("encoding", ""), "cp437");
  EXPECT_EQ(door.value("cwd", ""), news);

  // @watch acts on an absolute, normalised path only, and @execute runs
  // with ENiGMA's own folder as the current one.
  const auto& event = kit["eventScheduler"]["events"]["kxNewsRebuild"];
  EXPECT_EQ(event.value("schedule", ""), "@watch:" + news + "/news.txt");
  EXPECT_EQ(event.value("action", ""), "@execute:" + in.bin + "/kx-news-rebuild");

  check_enigma_copy_step(in);
}

// --- WWIV: wwiv.ini lines as WWIV's ini reader takes them (';' starts a
// comment anywhere, keys are looked up exactly), and the cron line as cron
// runs it (PATH=/usr/bin:/bin, '%' special).

void check_wwiv(const Installed& in) {
  const fs::path kit = in.on_disk(in.kits) / "wwiv";
  std::string section;
  std::map<std::string, std::string> keys;
  for (const std::string& raw : lines_of(read_file(kit / "wwiv.ini.lines"))) {
    std::string line = trim(raw.substr(0, raw.find(';')));
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line;
      continue;
    }
    const auto equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << line;
    keys[section + trim(line.substr(0, equals))] = trim(line.substr(equals + 1));
  }
  EXPECT_EQ(keys["[WWIV]LOGON_CMD"], in.bin + "/kx-door %R");
  const std::string spawn = keys["[WWIV]SPAWNOPT[LOGON]"];
  EXPECT_NE(spawn.find("STDIO"), std::string::npos) << spawn;
  EXPECT_EQ(spawn.find("BINARY"), std::string::npos) << "binary STDIO passes no hang-up on";

  std::vector<std::string> entries;
  for (const std::string& line : lines_of(read_file(kit / "crontab")))
    if (!trim(line).empty() && trim(line)[0] != '#') entries.push_back(line);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].find('%'), std::string::npos) << entries[0];
  std::istringstream fields(entries[0]);
  std::vector<std::string> words;
  for (std::string word; fields >> word;) words.push_back(word);
  ASSERT_EQ(words.size(), 7u) << entries[0];
  EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + 5),
            std::vector<std::string>(5, "*"));
  EXPECT_EQ(words[5], in.bin + "/kx-news-rebuild");
  EXPECT_EQ(words[6], "--if-changed");
}

// --- systemd: the units installed as the kit's README says, through
// systemd-analyze verify in a root of their own that holds the rebuild
// command where ExecStart names it, and the system's own units.

void check_systemd(const Installed& in) {
  const fs::path kit = in.on_disk(in.kits) / "systemd";
  ScratchFolder scratch;
  const fs::path root = scratch.path();
  fs::create_directories(root / "etc/systemd/system");
  for (const char* unit : {"kx-news@.path", "kx-news@.service"})
    fs::copy_file(kit / unit, root / "etc/systemd/system" / unit);
  fs::create_directories(root / "usr/lib/systemd");
  fs::copy("/lib/systemd/system", root / "usr/lib/systemd/system",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const fs::path rebuild = root / fs::path(in.bin + "/kx-news-rebuild").relative_path();
  fs::create_directories(rebuild.parent_path());
  fs::copy_file(in.on_disk(in.bin) / "kx-news-rebuild", rebuild);

  // The README's drop-in that lets the service write the web files outside
  // the news folder, verified with the units.
  std::string drop_in;
  bool in_drop_in = false;
  for (const std::string& line : lines_of(read_file(kit / "README"))) {
    if (line == "and add")
      in_drop_in = true;
    else if (in_drop_in && line.starts_with("     "))
      drop_in += trim(line) + "\n";
    else if (in_drop_in)
      break;
  }
  EXPECT_TRUE(drop_in.starts_with("[Service]\nReadWritePaths=")) << drop_in;
  fs::create_directories(root / "etc/systemd/system/kx-news@.service.d");
  kx::testing::write_file(root / "etc/systemd/system/kx-news@.service.d/override.conf", drop_in);

  // --man=no: the units name pages of the installed tree, not of this machine.
  const Finished verify =
      run_to_end({"systemd-analyze", "verify", "--man=no", "--root=" + root.string(),
                  "kx-news@srv-bbs-news.path", "kx-news@srv-bbs-news.service"});
  EXPECT_EQ(verify.status, 0) << verify.output << verify.errors;
  EXPECT_EQ(verify.output + verify.errors, "");

  const std::string service = read_file(kit / "kx-news@.service");
  EXPECT_NE(service.find("\nExecStart=" + in.bin + "/kx-news-rebuild /%I\n"), std::string::npos)
      << service;
  EXPECT_NE(read_file(kit / "kx-news@.path").find("\nPathChanged=/%I/news.txt\n"),
            std::string::npos);
}

// --- The wrappers, the setting, and the paths filled in everywhere.

void check_filled_in(const Installed& in) {
  const fs::path bin = in.on_disk(in.bin);
  for (const char* program : {"kx-door", "kx-news-rebuild"}) {
    const fs::path file = bin / program;
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_NE(fs::status(file).permissions() & fs::perms::others_exec, fs::perms::none) << file;
    const Finished syntax = run_to_end({"sh", "-n", file.string()});
    EXPECT_EQ(syntax.status, 0) << syntax.errors;
    const std::string text = read_file(file);
    EXPECT_NE(text.find(":-" + in.conf + "}"), std::string::npos) << file;
  }
  const std::string door = read_file(bin / "kx-door");
  EXPECT_NE(door.find("\"" + in.bin + "/pex-host\""), std::string::npos);
  EXPECT_NE(door.find("\"" + in.plugins + "/kx-nd.so\""), std::string::npos);
  EXPECT_NE(read_file(bin / "kx-news-rebuild").find("\"" + in.bin + "/kx-news\""),
            std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(in.on_disk(in.conf))) << in.conf;

  const fs::path kits = in.on_disk(in.kits);
  for (const char* readme :
       {"README", "synchronet/README", "enigma/README", "wwiv/README", "systemd/README"}) {
    const std::string text = read_file(kits / readme);
    EXPECT_NE(text.find(in.conf), std::string::npos) << readme << " names the setting";
  }
  for (const auto& entry : fs::recursive_directory_iterator(kits)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(read_file(entry.path()).find("@KX_"), std::string::npos) << entry.path();
  }
  for (const char* program : {"kx-door", "kx-news-rebuild"})
    EXPECT_EQ(read_file(bin / program).find("@KX_"), std::string::npos) << program;
}

}  // namespace

void check_installed_kits(const Installed& installed) {
  {
    SCOPED_TRACE("wrappers and setting");
    check_filled_in(installed);
  }
  {
    SCOPED_TRACE("Synchronet");
    check_synchronet(installed);
  }
  {
    SCOPED_TRACE("ENiGMA");
    check_enigma(installed);
  }
  {
    SCOPED_TRACE("WWIV");
    check_wwiv(installed);
  }
  {
    SCOPED_TRACE("systemd");
    check_systemd(installed);
  }
}

}  // namespace kx::dist
