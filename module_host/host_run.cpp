#include "module_host/host_run.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "language/language.h"
#include "language/sysop_texts.h"
#include "module_host/host_log.h"
#include "module_host/host_session.h"
#include "module_host/module_loader.h"
#include "module_host/module_records.h"
#include "module_host/services_table.h"
#include "screen/caller_screen.h"

namespace kx::host {

namespace {

using language::sysop_failure;

constexpr int kAbiRefused = -1;

// unreadable: the message, its fields the folder and the system's reason.
bool readable_folder(const std::string& folder, const char* unreadable, const SysopErrors& errors) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) {
    errors.tell(sysop_failure(unreadable, {folder, language::system_failure(errno)}));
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

void SysopErrors::tell(const Failure& message) const {
  out << "pex-host: " << (reader == Reader::Log ? message.message : message.shown()) << '\n';
}

int run_host(const RunSettings& settings, const UserSource& users, screen::CallerTerminal& terminal,
             const SysopErrors& errors, SessionConduct* conduct) {
  using language::sysop_text_noop;
  const char* const unreadable_text_files =
      // TRANSLATORS: the run's messages go to standard error (in door mode
      // to the log, in English) behind "pex-host: ". A folder, a module or a
      // file, then the system's reason fill the fields, in this order.
      sysop_text_noop("cannot read the text-file folder %s: %s");
  if (!readable_folder(settings.textfile_dir, unreadable_text_files, errors) ||
      !readable_folder(settings.system_dir, sysop_text_noop("cannot read the system folder %s: %s"),
                       errors)) {
    return kExitNotStarted;
  }
  auto caller = users.caller();
  if (!caller) {
    errors.tell(caller.failure());
    return kExitNotStarted;
  }
  auto module = LoadedModule::load(settings.module);
  if (!module) {
    errors.tell(module.failure());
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
    errors.tell(sysop_failure("module %s refused interface version %s (it returned -1)",
                              {settings.module, std::to_string(PEX_ABI_VERSION)}));
    status = kExitModuleFailed;
  } else if (result != 0) {
    errors.tell(sysop_failure("module %s returned %s", {settings.module, std::to_string(result)}));
    status = kExitModuleFailed;
  }
  if (session.calls_after_exit() > 0) {
    errors.tell(
        sysop_failure("module %s called the host %s time(s) after exit; the calls were "
                      "ignored",
                      {settings.module, std::to_string(session.calls_after_exit())}));
  }
  // The lines of the session that the log lost; the one below tells of
  // itself.
  const int lost_lines = log.lost_lines();
  // The caller saw nothing, or not what the module showed: no success.
  auto failed = [&](const Failure& message) {
    errors.tell(message);
    status = kExitModuleFailed;
  };
  if (session.display_failures() > 0) failed(session.display_error());
  if (const int error = terminal.write_error()) {
    const Failure message = sysop_failure("the caller's screen could not be written: %s",
                                          {language::system_failure(error)});
    failed(message);
    if (!log.append(0, "pex-host: " + message.message)) {
      failed(sysop_failure("this line could not be written to the log %s: %s",
                           {log.path(), log.last_error()}));
    }
  }
  if (lost_lines > 0) {
    errors.tell(sysop_failure("%s line(s) could not be written to the log %s: %s",
                              {std::to_string(lost_lines), log.path(), log.last_error()}));
    status = kExitModuleFailed;
  }
  return status;
}

}  // namespace kx::host
