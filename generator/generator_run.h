// One run of the generator, from the banner to the exit code.
#pragma once

#include <ctime>
#include <functional>
#include <string_view>

#include "generator/console.h"
#include "generator/file_system.h"
#include "generator/findings.h"

namespace kx::news {

inline constexpr std::string_view kNewsSourceName = "news.txt";
inline constexpr std::string_view kAsciiBulletinName = "News.Asc";
inline constexpr std::string_view kAnsiBulletinName = "News.Ans";
inline constexpr int kExitNoNewsSource = 31;
// The news source or the configuration is a bulletin too (a link); nothing
// was written.
inline constexpr int kExitSourceIsBulletin = 32;
// Both bulletins were written, but the console could not be.
inline constexpr int kExitConsoleFailed = 33;
// Both bulletins were written, but a web file could not be.
inline constexpr int kExitWebFilesFailed = 34;

// The time that a run gives the feed's new and changed topics.
using RunClock = std::function<std::time_t()>;

// Turns "news.txt" of files into "News.Asc" and "News.Ans", and into the web
// files that the configuration names; returns the exit code: 0, 31 without
// a news source, 32 when a source is a bulletin as well, 34 when a web file
// could not be written, or the error number of a failed file operation.
int run_generator(
    FileSystem& files, Console& console, const RunClock& clock = [] { return std::time(nullptr); });
// The same, with what the run finds wrong in the sysop's files in findings;
// they change nothing of the run.
int run_generator(
    FileSystem& files, Console& console, Findings& findings,
    const RunClock& clock = [] { return std::time(nullptr); });
// Everything a run would find, and nothing written: no bulletin, no file of
// any name. Returns 0, or what a run would return where it stops before
// writing (31, 32) or on a failed read; the console gets what a run's would
// up to there.
int check_news(FileSystem& files, Console& console, Findings& findings);

}  // namespace kx::news
