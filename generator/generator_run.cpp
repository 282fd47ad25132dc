#include "generator/generator_run.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "generator/bulletin_file.h"
#include "generator/bulletin_layout.h"
#include "generator/configuration.h"
#include "generator/console_progress.h"
#include "generator/feed_state.h"
#include "generator/io_status.h"
#include "generator/pass_alongside.h"
#include "generator/program_title.h"
#include "generator/room_gate.h"
#include "generator/source_check.h"
#include "generator/source_file.h"
#include "generator/topic_pass.h"
#include "generator/web_files.h"
#include "generator/web_texts.h"
#include "language/catalogue_folders.h"
#include "language/language.h"
#include "language/sysop_texts.h"

namespace kx::news {
namespace {

constexpr std::string_view kConsole = "writing to the console";
// Large enough that writing a bulletin costs few system calls, small enough
// to stay in the processor's cache while the lines are built in it. The fuzz
// targets' inputs are a few kilobytes: a smaller buffer spares each of their
// runs a block that AddressSanitizer maps and unmaps, and is flushed more.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr std::size_t kBulletinBuffer = 16 * 1024;
#else
constexpr std::size_t kBulletinBuffer = 256 * 1024;
#endif

// The most bytes "News.Asc" takes for a byte of the source, with room to
// spare: a topic of a one-byte date line and a separator, eight bytes, gives
// a header box of some 210; a body line's byte, at most 3.
constexpr std::uint64_t kMostAsciiBytesPerSourceByte = 32;
// The most its footer takes, with room to spare: some 300 bytes.
constexpr std::uint64_t kMostAsciiFooterBytes = 4096;

// Where a run that writes goes, or one that only checks.
enum class Goal { Write, Check };

class Run {
 public:
  Run(FileSystem& files, Console& console, const RunClock& clock, Findings* findings, Goal goal)
      : files_(files), console_(console), clock_(clock), findings_(findings), goal_(goal) {}

  // The one place where a failure becomes its report and exit code.
  int operator()() {
    const Checked failure = run();
    if (!failure) return exit_code_;
    console_.write_line("Runtime error " + three_digits(failure->code) + " at " +
                        failure->location + ".");
    return failure->code;
  }

 private:
  Checked run() {
    console_.clear();
    console_.write_line(kProgramTitle);
    if (auto failure = load_configuration(files_, status_, console_, configuration_, findings_))
      return failure;
    choose_bulletin_language(configuration_, language::program_catalogue_folders(), findings_);

    Opened<InputFile> opened = files_.open_for_reading(kNewsSourceName);
    if (opened.error) return stop_without_news_source();
    InputFile& stored = *opened.file;
    if (findings_ != nullptr) check_.emplace(configuration_, *findings_);
    // The first pass hands its reads to the check; where it writes in
    // ranges, each range's reading instead.
    Opened<InputFile> text = source_text(std::move(opened.file), configuration_.source_charset,
                                         check_ && goal_ == Goal::Write ? &*check_ : nullptr);
    if (text.error) status_.fail(text.error);
    if (auto failure = guard(status_, "opening the news source as UTF-8")) return failure;
    if (auto shared = source_that_is_a_bulletin()) return stop_on_shared_file(*shared);
    if (auto shared = web_file_in_the_way()) return stop_on_shared_file(*shared);
    if (goal_ == Goal::Check) {
      if (int error = read_for_check(stored, *check_)) status_.fail(error);
      if (auto failure = guard(status_, "reading the news source")) return failure;
      if (int error = text.file->close()) status_.fail(error);
      return guard(status_, "closing the news source");
    }
    return write_bulletins(std::move(text.file));
  }

  Checked write_bulletins(std::unique_ptr<InputFile> text) {
    SourceFile source(std::move(text), status_);
    // The web files are made while the bulletins are written, and put in
    // place only once both bulletins are.
    std::optional<WebFiles> web;
    if (configuration_.web.wanted()) {
      web.emplace(files_, configuration_, clock_());
      web->start(source.input());
    }
    ConsoleProgress progress(console_);

    // Where the source is written in ranges, the ANSI bulletin is written
    // meanwhile; until the ASCII one is in place, the ANSI one takes only
    // the room that the ASCII one may not need any more, so that a full
    // disk leaves a complete ASCII bulletin as in turn. A run that ends
    // before stops it.
    const bool at_once = written_in_ranges(source.input());
    std::optional<RoomGate> room;
    if (at_once)
      room.emplace(files_.free_room(kAnsiBulletinName), source.input().stored()->shared_size(),
                   kMostAsciiBytesPerSourceByte, kMostAsciiFooterBytes);
    std::unique_ptr<BulletinFile> ascii;
    if (auto failure = begin_bulletin(BulletinMode::Ascii, status_, ascii, room ? &*room : nullptr,
                                      RoomUse::Counted))
      return failure;
    // Made only where used: an empty std::optional of it would still be
    // zeroed whole, 64 KiB of stack for every run, the few-KB ones included.
    std::unique_ptr<PassAlongside> alongside;
    if (at_once) {
      alongside = std::make_unique<PassAlongside>(
          [this](IoStatus& status, std::unique_ptr<BulletinFile>& bulletin, RoomGate& gate) {
            return begin_bulletin(BulletinMode::Ansi, status, bulletin, &gate, RoomUse::Held);
          },
          BulletinMode::Ansi, source, configuration_.colours, configuration_.texts.months,
          progress.quiet_feeds(BulletinMode::Ansi), *room);
    }
    SourceCheck* const check = check_ ? &*check_ : nullptr;
    if (auto failure = end_bulletin(BulletinMode::Ascii, source, progress, status_, *ascii, check,
                                    room ? &*room : nullptr))
      return failure;
    // The first pass has read the whole source.
    if (check_) check_->finish();
    source.rewind();
    if (auto failure = guard(status_, "rewinding the news source")) return failure;
    std::unique_ptr<BulletinFile> ansi;
    IoStatus& ansi_status = alongside ? alongside->status() : status_;
    if (alongside) {
      if (auto failure = alongside->finish(progress, ansi)) return failure;
      if (auto failure = end_bulletin(BulletinMode::Ansi, ansi_status, *ansi)) return failure;
    } else {
      if (auto failure = begin_bulletin(BulletinMode::Ansi, status_, ansi)) return failure;
      if (auto failure = end_bulletin(BulletinMode::Ansi, source, progress, status_, *ansi))
        return failure;
    }

    ansi->close();
    if (auto failure = guard(ansi_status, "closing the ANSI bulletin")) return failure;
    if (auto failure = say(language::sysop_text("Ansi Datei erstellt und gechlossen")))
      return failure;
    ascii->close();
    if (auto failure = guard(status_, "closing the ASCII bulletin")) return failure;
    if (auto failure = say(language::sysop_text("Ascii Datei erstellt und gechlossen")))
      return failure;
    if (web) {
      if (auto failure = write_web(*web, source)) return failure;
    }
    source.close();
    if (auto failure = guard(status_, "closing the news source")) return failure;
    if (auto failure = say(language::sysop_text("Text Datei gechlossen"))) return failure;
    return say(language::sysop_text("Programmende"));
  }

  Checked stop_without_news_source() {
    exit_code_ = kExitNoNewsSource;
    if (auto failure =
            say(language::sysop_text("News.txt nicht gefunden. Programm wird angehalten.")))
      return failure;
    return say("Errorlevel 31");
  }

  struct SharedFile {
    std::string_view source;
    std::string_view bulletin;
  };

  // Replacing such a bulletin would lose the sysop's text (or settings)
  // that it stands for.
  std::optional<SharedFile> source_that_is_a_bulletin() {
    // The first match is reported: a news source linked to both bulletins is named with the ASCII
    // one.
    for (std::string_view source : {kNewsSourceName, kConfigurationFileName}) {
      for (std::string_view bulletin : {kAsciiBulletinName, kAnsiBulletinName}) {
        if (files_.same_file(source, bulletin)) return SharedFile{source, bulletin};
      }
    }
    return std::nullopt;
  }

  // A web file written over a source or a bulletin would lose it, and the
  // feed and the page under one name would lose one of them. Names are
  // compared as on DOS, since a bulletin may not exist yet.
  std::optional<SharedFile> web_file_in_the_way() {
    const WebSettings& web = configuration_.web;
    struct Named {
      std::string_view key;
      const std::string& name;
    } web_files[] = {{"ATOMFILENAME", web.atom_file}, {"HTMLFILENAME", web.html_file}};
    for (const Named& file : web_files) {
      if (file.name.empty()) continue;
      for (std::string_view other : {kNewsSourceName, kConfigurationFileName, kAsciiBulletinName,
                                     kAnsiBulletinName, kFeedStateName}) {
        if (same_name(file.name, other) || files_.same_file(file.name, other))
          return SharedFile{file.key, other};
      }
    }
    if (!web.atom_file.empty() &&
        (same_name(web.atom_file, web.html_file) || files_.same_file(web.atom_file, web.html_file)))
      return SharedFile{"ATOMFILENAME", "HTMLFILENAME"};
    return std::nullopt;
  }

  static bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  }

  Checked write_web(WebFiles& web, SourceFile& source) {
    const WebOutcome outcome = web.finish(source.input());
    if (outcome.page_written) {
      if (auto failure = say(language::sysop_text(web_texts::kPageWritten))) return failure;
    }
    if (outcome.feed_written) {
      if (auto failure = say(language::sysop_text(web_texts::kFeedWritten))) return failure;
    }
    if (!outcome.failure) return std::nullopt;
    // The bulletins are in place: the run goes on to its end, with its own
    // exit code.
    exit_code_ = kExitWebFilesFailed;
    // TRANSLATORS: %s is the error number (three digits), then the step
    // that failed ("beim Schreiben der HTML Datei").
    if (auto failure = say(
            language::filled(language::sysop_text("Web-Dateien nicht geschrieben: Fehler %s %s"),
                             {three_digits(outcome.failure->code),
                              language::sysop_text(outcome.failure->location)})))
      return failure;
    return say("Errorlevel " + std::to_string(kExitWebFilesFailed));
  }

  static std::string three_digits(int code) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", code);
    return number;
  }

  Checked stop_on_shared_file(const SharedFile& shared) {
    exit_code_ = kExitSourceIsBulletin;
    // TRANSLATORS: both %s are file names (news.txt, News.Asc).
    if (auto failure = say(language::filled(
            language::sysop_text("%s und %s sind dieselbe Datei. Programm wird angehalten."),
            {shared.source, shared.bulletin})))
      return failure;
    return say("Errorlevel " + std::to_string(kExitSourceIsBulletin));
  }

  // How a bulletin's file takes part in a gate of the room.
  enum class RoomUse { Counted, Held };

  // Creates the bulletin of mode, its file counted or held by gate where
  // there is one, and writes its preamble; its failures go to status.
  Checked begin_bulletin(BulletinMode mode, IoStatus& status,
                         std::unique_ptr<BulletinFile>& bulletin, RoomGate* gate = nullptr,
                         RoomUse use = RoomUse::Held) {
    const bool ascii = mode == BulletinMode::Ascii;
    Opened<OutputFile> created = files_.create(ascii ? kAsciiBulletinName : kAnsiBulletinName);
    if (created.error) status.fail(created.error);
    if (auto failure =
            guard(status, ascii ? "creating the ASCII bulletin" : "creating the ANSI bulletin"))
      return failure;
    if (gate != nullptr)
      created.file = use == RoomUse::Held ? gate->hold(std::move(created.file))
                                          : gate->count(std::move(created.file));
    bulletin = std::make_unique<BulletinFile>(std::move(created.file), status, kBulletinBuffer);
    return write_bulletin_preamble(mode, *bulletin, status);
  }

  // Writes the topics of the begun bulletin of mode, then its end, and puts
  // it in place of the old one; it stays open. check: the check that this
  // pass's reading feeds; room: the gate told how far the bulletin holds the
  // source.
  Checked end_bulletin(BulletinMode mode, SourceFile& source, ConsoleProgress& progress,
                       IoStatus& status, BulletinFile& bulletin, SourceCheck* check = nullptr,
                       RoomGate* room = nullptr) {
    std::function<void(std::uint64_t)> held_up_to;
    if (room != nullptr)
      held_up_to = [room](std::uint64_t offset) { room->first_holds_up_to(offset); };
    write_topic_pass(mode, source, bulletin, configuration_.colours, progress,
                     configuration_.texts.months, check, held_up_to);
    return end_bulletin(mode, status, bulletin);
  }
  // The same for a bulletin whose topics are written.
  Checked end_bulletin(BulletinMode mode, IoStatus& status, BulletinFile& bulletin) {
    const bool ascii = mode == BulletinMode::Ascii;
    if (auto failure = write_bulletin_footer(mode, configuration_.texts, bulletin, status))
      return failure;
    bulletin.commit();
    return guard(status, ascii ? "saving the ASCII bulletin" : "saving the ANSI bulletin");
  }

  Checked say(std::string_view text) {
    console_.write_line(text);
    return guard(status_, kConsole);
  }

  FileSystem& files_;
  Console& console_;
  const RunClock& clock_;
  Findings* findings_;
  const Goal goal_;
  IoStatus status_;
  Configuration configuration_;
  std::optional<SourceCheck> check_;
  int exit_code_ = 0;
};

}  // namespace

int run_generator(FileSystem& files, Console& console, const RunClock& clock) {
  return Run(files, console, clock, nullptr, Goal::Write)();
}

int run_generator(FileSystem& files, Console& console, Findings& findings, const RunClock& clock) {
  return Run(files, console, clock, &findings, Goal::Write)();
}

int check_news(FileSystem& files, Console& console, Findings& findings) {
  return Run(
      files, console, [] { return std::time(nullptr); }, &findings, Goal::Check)();
}

}  // namespace kx::news
