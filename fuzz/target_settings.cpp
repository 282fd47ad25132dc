// What every fuzz target runs with, whoever starts it (make fuzz, make test,
// a replay by hand): the sanitizers' settings and libFuzzer's flags, each of
// which the environment (ASAN_OPTIONS and the like) or the command line can
// still override. Compiled into each target with its own KX_FUZZ_MAX_LEN.
#include <string>
#include <vector>

#ifndef KX_FUZZ_MAX_LEN
#error "each fuzz target names its longest input"
#endif

// AddressSanitizer keeps 256 MB of freed memory from reuse by default, to
// catch a use after free; the inputs here are a few kilobytes, and 4 MB
// covers the blocks of many runs (the fuzz build's file buffers are 16 KiB),
// while fewer fresh pages for each run spare time as well as memory.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4"; }

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// libFuzzer reads its flags after this: the target's own come first, so that
// those given on the command line win. A feature counts as rare to libFuzzer's
// scheduling until it was seen this many times (255 by default); until then
// every input looks each of its features up among all rare ones, which in
// the first seconds of a target whose input runs through thousands of
// features (a whole generator run) took more time than the input itself.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> defaults = {"-max_len=" + std::to_string(KX_FUZZ_MAX_LEN),
                                              "-rss_limit_mb=300",
                                              "-entropic_feature_frequency_threshold=16"};
  static std::vector<char*> words;
  words.push_back((*argv)[0]);
  for (std::string& flag : defaults) words.push_back(flag.data());
  for (int i = 1; i < *argc; ++i) words.push_back((*argv)[i]);
  words.push_back(nullptr);
  *argc = static_cast<int>(words.size()) - 1;
  *argv = words.data();
  return 0;
}
