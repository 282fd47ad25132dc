/*
 * Has a module run for one caller and then lets a separately loaded shared library draw that
 * caller's last screen into a file. The library is loaded and asked about the path before the run
 * starts, so either one failing costs the caller nothing. During the run a recorder stands between
 * the module's output and the terminal; the screen it kept goes to the library once the run is
 * over. Failures on the way reach the sysop as messages and the calling code as an exit status.
 */
#include "host/host_snapshot.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <bit>
#include <memory>

#include "language/sysop_texts.h"
#include "module_host/module_loader.h"
#include "preview/screen_picture.h"
#include "preview/snapshot_part.h"
#include "screen/screen_recorder.h"

namespace kx::host {

namespace {

using language::sysop_failure;

// The drawing part (see snapshot_part.h), loaded for this run.
class SnapshotPart {
 public:
  // Among the installed plug-ins, or else beside the program, as in a
  // build tree.
  static Result<SnapshotPart> load() {
    std::string file = installed_plugin_folder() + KX_SNAPSHOT_PART_FILE;
    struct stat info;
    // The second place is not checked here: if the file is missing there too, dlopen fails and
    // gives the reason.
    if (stat(file.c_str(), &info) != 0) file = program_folder() + KX_SNAPSHOT_PART_FILE;
    // RTLD_NOW resolves the functions here, so a missing one fails the load and not a picture
    // after the run.
    std::unique_ptr<void, Unloader> handle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!handle) {
      const char* reason = dlerror();
      return sysop_failure(
          "cannot load %s: %s",
          {KX_SNAPSHOT_PART_FILE, reason ? Failure{reason} : sysop_failure("unknown reason")});
    }
    void* symbol = dlsym(handle.get(), KX_SNAPSHOT_PART_SYMBOL);
    // The version is compared before a function of the part is called through its table.
    const KxSnapshotPart* part = symbol ? std::bit_cast<KxSnapshotPartFunction>(symbol)() : nullptr;
    if (part == nullptr || part->version != KX_SNAPSHOT_PART_VERSION) {
      return sysop_failure("%s is no snapshot part of this pex-host", {file});
    }
    return SnapshotPart(std::move(handle), part);
  }

  std::optional<std::string> check_path(const std::string& path) const {
    char message[512];
    if (part_->check_path(path.c_str(), message, sizeof message) == 0) return std::nullopt;
    return message;
  }

  std::optional<std::string> write_picture(const std::string& path,
                                           const std::string& bytes) const {
    char message[512];
    if (part_->write_picture(path.c_str(), bytes.data(), bytes.size(), preview::kScreenRows,
                             message, sizeof message) == 0) {
      return std::nullopt;
    }
    return message;
  }

 private:
  struct Unloader {
    void operator()(void* handle) const { dlclose(handle); }
  };
  SnapshotPart(std::unique_ptr<void, Unloader> handle, const KxSnapshotPart* part)
      : handle_(std::move(handle)), part_(part) {}

  // Must live as long as part_ is used: closing the library takes away the code that part_ calls.
  std::unique_ptr<void, Unloader> handle_;
  const KxSnapshotPart* part_;
};

}  // namespace

int run_host_with_snapshot(const RunSettings& settings, const std::string& path,
                           const UserSource& users, screen::CallerTerminal& terminal,
                           const SysopErrors& errors) {
  auto part = SnapshotPart::load();
  if (!part) {
    errors.tell(sysop_failure("cannot draw the snapshot %s: %s", {path, part.failure()}));
    return kExitNotStarted;
  }
  // The part's messages come in the sysop's language.
  if (auto problem = part.value().check_path(path)) {
    errors.tell(sysop_failure("cannot write the snapshot %s: %s", {path, *problem}));
    return kExitNotStarted;
  }
  screen::ScreenRecorder recorder(&terminal, preview::kScreenRows);
  const int status = run_host(settings, users, recorder, errors);
  // The recorder is empty of any run then, so the status goes back before a file is written.
  if (status == kExitNotStarted) return status;
  if (auto problem = part.value().write_picture(path, recorder.screen())) {
    errors.tell(sysop_failure("snapshot %s: %s", {path, *problem}));
    return kExitModuleFailed;
  }
  return status;
}

}  // namespace kx::host
