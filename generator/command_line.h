// kx-news takes no arguments: boards call it from batch files that may pass
// some, and those are ignored. Only a request for help or the version is
// answered instead of a run, and a request to check the files instead of
// writing the bulletins.
#pragma once

#include <span>
#include <string>

namespace kx::news {

enum class Request { Run, Help, Version, Check };

// The words after the program name; the first request wins.
Request parse_command_line(std::span<const char* const> words);

std::string usage_text();
std::string version_text();

}  // namespace kx::news
