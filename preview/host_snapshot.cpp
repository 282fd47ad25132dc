/*
 * Runs a module for a caller while a recorder, set between the host and the terminal, keeps the
 * screen for the picture. The path is checked first, since the caller has seen everything by the
 * time the picture is written.
 */
#include "preview/host_snapshot.h"

#include "host/host_run.h"
#include "host/screen_recorder.h"
#include "preview/picture_file.h"
#include "preview/preview_run.h"

namespace kx::preview {

int run_host_with_snapshot(const host::HostOptions& options, const host::UserSource& users,
                           host::CallerTerminal& terminal, std::ostream& errors) {
  const std::string& path = options.snapshot_path;
  if (auto problem = check_writable_path(path)) {
    errors << "pex-host: cannot write the snapshot " << path << ": " << problem->message << '\n';
    return host::kExitNotStarted;
  }
  host::ScreenRecorder recorder(&terminal, kScreenRows);
  const int status = host::run_host(options, users, recorder, errors);
  if (status == host::kExitNotStarted) return status;
  // Also reached after other failures; a failed write then replaces their status.
  auto picture = write_screen_picture(path, recorder.screen(), kScreenRows);
  if (!picture) {
    errors << "pex-host: snapshot " << path << ": " << picture.error() << '\n';
    return host::kExitModuleFailed;
  }
  return status;
}

}  // namespace kx::preview
