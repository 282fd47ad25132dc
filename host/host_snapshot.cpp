#include "host/host_snapshot.h"

#include "preview/picture_file.h"
#include "preview/preview_run.h"
#include "screen/screen_recorder.h"

namespace kx::host {

int run_host_with_snapshot(const RunSettings& settings, const std::string& path,
                           const UserSource& users, screen::CallerTerminal& terminal,
                           std::ostream& errors) {
  if (auto problem = preview::check_writable_path(path)) {
    errors << "pex-host: cannot write the snapshot " << path << ": " << problem->message << '\n';
    return kExitNotStarted;
  }
  screen::ScreenRecorder recorder(&terminal, preview::kScreenRows);
  const int status = run_host(settings, users, recorder, errors);
  if (status == kExitNotStarted) return status;
  auto picture = preview::write_screen_picture(path, recorder.screen(), preview::kScreenRows);
  if (!picture) {
    errors << "pex-host: snapshot " << path << ": " << picture.error() << '\n';
    return kExitModuleFailed;
  }
  return status;
}

}  // namespace kx::host
