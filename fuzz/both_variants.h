// The generator's logic built twice into one fuzz target: with the vector
// scans (namespace kx) and with the portable ones (the same sources compiled
// with KX_PORTABLE and kx renamed to kx_portable), so that a target can run
// an input through both and compare. Results are plain standard types, which
// the renaming leaves alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kx::fuzz {

// A whole run over the in-memory file system, reads handing out at most
// read_chunk bytes: exit code, console, News.Asc, News.Ans. shared: the
// files can be read by offsets, as on disk, so that the web texts are made
// on a thread of their own; else on the run's thread at its end, which
// costs far less under the sanitizers.
std::vector<std::string> generator_run(std::string_view configuration, std::string_view news,
                                       std::size_t read_chunk, bool shared);
// The nine colour slots and the switch that a configuration file gives.
std::vector<std::string> configuration(std::string_view text, std::size_t read_chunk);
// One body line of News.Ans as the colouriser writes it, after the slots of
// the configuration text.
std::string colourised(std::string_view configuration, std::string_view body_line);
// A run that tells its findings and a check of the same files: the run's
// exit code, console, News.Asc, News.Ans and findings, then the check's exit
// code, findings, and every operation of the check other than opening,
// reading and closing. shared: as for generator_run.
std::vector<std::string> checked_run(std::string_view configuration, std::string_view news,
                                     std::size_t read_chunk, bool shared);

}  // namespace kx::fuzz

namespace kx_portable::fuzz {

std::vector<std::string> generator_run(std::string_view configuration, std::string_view news,
                                       std::size_t read_chunk, bool shared);
std::vector<std::string> configuration(std::string_view text, std::size_t read_chunk);
std::string colourised(std::string_view configuration, std::string_view body_line);
std::vector<std::string> checked_run(std::string_view configuration, std::string_view news,
                                     std::size_t read_chunk, bool shared);

}  // namespace kx_portable::fuzz
