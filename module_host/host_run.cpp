#include "module_host/host_run.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "language/language.h"
#include "module_host/host_log.h"
#include "module_host/host_session.h"
#include "module_host/module_loader.h"
#include "module_host/module_records.h"
#include "module_host/services_table.h"
#include "screen/caller_screen.h"

namespace kx::host {

namespace {

constexpr int kAbiRefused = -1;

bool readable_folder(const std::string& folder, std::string_view what, std::ostream& errors) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) {
    errors << "pex-host: cannot read the " << what << " folder " << folder << ": "
           << std::strerror(errno) << '\n';
    return false;
  }
  closedir(directory);
  return true;
}

// The module's argument list: argv[0] the module path, then the arguments,
// then a null entry; the module may change the texts in place.
class ArgumentList {
 public:
  ArgumentList(const std::string& module, const std::vector<std::string>& arguments) {
    texts_.emplace_back(module.begin(), module.end());
    for (const auto& argument : arguments) texts_.emplace_back(argument.begin(), argument.end());
    for (auto& text : texts_) {
      text.push_back('\0');
      pointers_.push_back(text.data());
    }
    pointers_.push_back(nullptr);
  }
  int count() const { return static_cast<int>(texts_.size()); }
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::vector<char>> texts_;
  std::vector<char*> pointers_;
};

}  // namespace

int run_host(const RunSettings& settings, const UserSource& users, screen::CallerTerminal& terminal,
             std::ostream& errors, SessionConduct* conduct) {
  if (!readable_folder(settings.textfile_dir, "text-file", errors) ||
      !readable_folder(settings.system_dir, "system", errors)) {
    return kExitNotStarted;
  }
  auto caller = users.caller();
  if (!caller) {
    errors << "pex-host: " << caller.error() << '\n';
    return kExitNotStarted;
  }
  auto module = LoadedModule::load(settings.module);
  if (!module) {
    errors << "pex-host: " << module.error() << '\n';
    return kExitNotStarted;
  }

  HostLog log(settings.log_path);
  // A language without texts is German for the module too, so that the
  // caller reads one language and the log has one line about it.
  language::LanguageChoice language;
  if (!settings.language.empty()) {
    language = language::load_language(settings.language, settings.catalogue_folders);
    if (!language.problem.empty()) log.append(0, "pex-host: " + language.problem);
  }
  pex::ConfigRecord config = make_config_record(settings.textfile_dir, settings.system_dir);
  pex::UserRecord user = make_user_record(
      caller.value(), settings.language.empty() ? std::string() : language.language.code());
  screen::CallerScreen screen(terminal, !settings.ascii, settings.page_length,
                              std::move(language.language));
  HostSession session(screen, log, settings.textfile_dir, settings.ascii);
  if (settings.topic_state) {
    session.show_new_topics_only({*settings.topic_state, settings.patience,
                                  caller.value().last_login, caller.value().call_count});
  }
  ArgumentList arguments(settings.module, settings.module_arguments);
  const PexHost host = {PEX_ABI_VERSION, &host_services(), config.data(), user.data()};
  int result;
  {
    ActiveSession active(session);
    result = module.value().entry()(&host, arguments.count(), arguments.values());
  }
  screen.finish();
  if (conduct != nullptr) *conduct = session.conduct();

  int status = kExitRan;
  if (result == kAbiRefused) {
    errors << "pex-host: module " << settings.module << " refused interface version "
           << PEX_ABI_VERSION << " (it returned -1)\n";
    status = kExitModuleFailed;
  } else if (result != 0) {
    errors << "pex-host: module " << settings.module << " returned " << result << '\n';
    status = kExitModuleFailed;
  }
  if (session.calls_after_exit() > 0) {
    errors << "pex-host: module " << settings.module << " called the host "
           << session.calls_after_exit() << " time(s) after exit; the calls were ignored\n";
  }
  // The lines of the session that the log lost; the one below tells of
  // itself.
  const int lost_lines = log.lost_lines();
  // The caller saw nothing, or not what the module showed: no success.
  auto failed = [&](const std::string& message) {
    errors << "pex-host: " << message << '\n';
    status = kExitModuleFailed;
  };
  if (session.display_failures() > 0) failed(session.display_error());
  if (const int error = terminal.write_error()) {
    const std::string message =
        std::string("the caller's screen could not be written: ") + std::strerror(error);
    failed(message);
    if (!log.append(0, "pex-host: " + message)) {
      failed("this line could not be written to the log " + log.path() + ": " + log.last_error());
    }
  }
  if (lost_lines > 0) {
    errors << "pex-host: " << lost_lines << " line(s) could not be written to the log "
           << log.path() << ": " << log.last_error() << '\n';
    status = kExitModuleFailed;
  }
  return status;
}

}  // namespace kx::host
