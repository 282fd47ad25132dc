// A module for the host's own tests: calls every service and prints what it
// got back, one "name: values" line per call. argv[1] picks the run:
//   all FIND SHOW   every service once (FIND looked up in the text-file
//                   folder, SHOW shown from it, probe.ini read from the
//                   system folder)
//   late            calls the host after exit
//   refuse          returns -1, as a module does for another interface
//   fail            returns 3
#include <cstdint>
#include <cstring>
#include <string>

#include "pex/pex.h"
#include "pex/records.h"

namespace {

namespace field = kx::pex::field;
using kx::pex::get;

std::string date_text(const kx::pex::HostDate& date) {
  // Numbers are neither padded nor completed: 22, 11, 94 gives "22.11.94".
  return std::to_string(date.day) + '.' + std::to_string(date.month) + '.' +
         std::to_string(date.year);
}

std::string time_text(const kx::pex::HostTime& time) {
  return std::to_string(time.hour) + ':' + std::to_string(time.minute) + ':' +
         std::to_string(time.second);
}

class Probe {
 public:
  // Keeps references only, so the host structure and its table must outlive the probe.
  Probe(const PexHost& host) : host_(host), services_(*host.services) {}

  // The text goes in as a value, not as the format, so a '%' in it is printed as it is and its
  // control bytes become '?'.
  void line(const std::string& text) { services_.print("%s\n\r", text.c_str()); }

  kx::pex::ConfigView config() const { return kx::pex::ConfigView(host_.config, PEX_CONFIG_SIZE); }
  kx::pex::UserView user() const { return kx::pex::UserView(host_.user, PEX_USER_SIZE); }
  std::string textfile_dir() const { return get(config(), field::kTextfileDir); }
  std::string system_dir() const { return get(config(), field::kSystemDir); }

  void records(int argc, char** argv) {
    std::string args = "args: argc=" + std::to_string(argc) + " argv0=[" + argv[0] + "] rest=[";
    // Joins the arguments after argv[0] with '|', so "all", "a", "b" shows as "all|a|b" and an
    // empty argument stays noticeable.
    for (int i = 1; i < argc; ++i) args += std::string(i > 1 ? "|" : "") + argv[i];
    // Reads the slot after the last argument, which the host is expected to set to null as for a C
    // main.
    line(args + "] end=" + (argv[argc] == nullptr ? "null" : "set"));
    line("user: [" + get(user(), field::kUserName) +
         "] calls=" + std::to_string(get(user(), field::kCallCount)) +
         " login=" + date_text(get(user(), field::kLastLoginDate)) + " " +
         time_text(get(user(), field::kLastLoginTime)));
    line(std::string("folders: [") + textfile_dir() + "] [" + system_dir() + "]");
  }

  void find(const char* label, const std::string& name) {
    // One byte more than the record, to see that the host writes nothing beyond.
    unsigned char bytes[PEX_FIND_RECORD_SIZE + 1];
    std::memset(bytes, 0xEE, sizeof bytes);
    const std::string path = textfile_dir() + name;
    int result = services_.find_first(path.c_str(), 0, bytes);
    std::string text = std::string(label) + ": r=" + std::to_string(result);
    // The fields are read only on a match; after a miss the line holds just the result and the
    // guard.
    if (result == 0) {
      const kx::pex::RecordView<PEX_FIND_RECORD_SIZE> record(bytes, PEX_FIND_RECORD_SIZE);
      text += " time=" + std::to_string(get(record, field::kFindTime)) +
              " date=" + std::to_string(get(record, field::kFindDate)) +
              " size=" + std::to_string(get(record, field::kFindSize)) +
              " attr=" + std::to_string(get(record, field::kFindAttribute)) + " name=[" +
              get(record, field::kFindName) + "]";
    }
    text += std::string(" guard=") + (bytes[PEX_FIND_RECORD_SIZE] == 0xEE ? "ok" : "broken");
    line(text);
  }

  // limit counts characters without the NUL, so the host may write limit + 1 bytes. With 5, bytes
  // 0 to 5 are the host's and byte 6 must still be 'X'. The 16-byte buffer allows a limit of at
  // most 14.
  void ini(const char* label, const char* key, int limit) {
    char value[16];
    std::memset(value, 'X', sizeof value);
    const std::string path = system_dir() + "probe.ini";
    services_.read_ini_value(path.c_str(), key, value, limit);
    // The search stays within the bytes the host may write; without a NUL there, the value is not
    // printed as a string.
    const bool ended = std::memchr(value, '\0', static_cast<std::size_t>(limit) + 1) != nullptr;
    const bool guard = value[limit + 1] == 'X';
    line(std::string(label) + ": [" + (ended ? value : "unterminated") +
         "] guard=" + (guard ? "ok" : "broken"));
  }

  void all(char** argv) {
    // Only "%s" and "%-36s" take values, so two suffice: the output is [x][%d], then "name" with
    // 32 blanks in brackets, then [%][%-5s][%].
    services_.print("format: [%s][%d][%-36s][%%][%-5s][%]\n\r", "x", "name");
    services_.set_colour(0x19);
    // The literal is split because a hex escape runs on over following hex digits: "\x01blue"
    // would take the b as part of the number. Control bytes in a format are kept, unlike those in
    // a value.
    services_.print(
        "colours: \x01"
        "blue\x07"
        "grey\x0C"
        "cleared\n\r");
    find("find", argv[2]);
    find("find-missing", "missing.file");
    ini("ini", "Key", 5);
    ini("ini-missing", "Nope", 5);
    // The line break sits in the value, to show whether one log call can pass for two entries.
    services_.log(0, "probe log %s", "entry\nforged");
    line("show: r=" + std::to_string(services_.show_file(argv[3], 0)));
    // The name climbs out of the text-file folder; the printed result shows how the host answers
    // that.
    line("show-outside: r=" + std::to_string(services_.show_file("../outside", 0)));
    // The tab belongs to the format, so it reaches the session instead of turning into '?'.
    services_.print("pause\t");
    line(" after-pause");
    line("ask-no-default: r=" + std::to_string(services_.ask_yes_no(0)));
    line("ask-yes-default: r=" + std::to_string(services_.ask_yes_no(1)));
    // Must stay last, since what is printed after exit no longer reaches the screen.
    services_.exit();
  }

  void late() {
    line("before exit");
    // Control comes back to the module here, so the calls below do arrive at a host whose run has
    // ended.
    services_.exit();
    line("after exit");
    services_.set_colour(0x07);
    services_.log(0, "after exit");
  }

 private:
  const PexHost& host_;
  const PexServices& services_;
};

}  // namespace

extern "C" int pex_main(const PexHost* host, int argc, char** argv) {
  // Checked before any other member is read, because the rest of the structure can be relied on
  // only when the versions agree.
  if (host->abi_version != PEX_ABI_VERSION) return -1;
  const std::string run = argc > 1 ? argv[1] : "";
  if (run == "refuse") return -1;
  if (run == "fail") return 3;
  Probe probe(*host);
  probe.records(argc, argv);
  // The full run reads argv[2] and argv[3]; with fewer arguments only the record lines are printed
  // and the result is still 0.
  if (run == "all" && argc > 3) probe.all(argv);
  if (run == "late") probe.late();
  return 0;
}
