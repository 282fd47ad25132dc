/*
 * Turns the options into what a local run, its caller or a door starts with. Both kinds of run
 * begin with the same private helper, so a setting they share is copied in one place, and each
 * then adds its own.
 */
#include "host/run_settings.h"

#include "language/catalogue_folders.h"

namespace kx::host {

namespace {

// What both modes take from the options as they stand.
RunSettings run_settings(const HostOptions& options) {
  RunSettings run;
  run.textfile_dir = options.textfile_dir;
  run.system_dir = options.system_dir;
  run.log_path = options.effective_log_path();
  run.ascii = options.ascii;
  // Without new_topics the field keeps its default; a door's own state below is filled either way.
  if (options.new_topics) run.topic_state = options.state_files();
  run.language = options.language;
  run.catalogue_folders = language::program_catalogue_folders();
  run.module = options.module;
  run.module_arguments = options.module_arguments;
  return run;
}

}  // namespace

RunSettings local_run_settings(const HostOptions& options, int terminal_rows) {
  RunSettings run = run_settings(options);
  // The terminal's height counts only when no length was given: on 24 rows, an option of 50 gives
  // 50 and no option gives 24.
  run.page_length = options.page_length.value_or(terminal_rows);
  return run;
}

CallerOptions local_caller(const HostOptions& options) {
  // Matched by position, so the order here must follow CallerOptions.
  return {options.user_name, options.call_count, options.last_login};
}

door::DoorSettings door_settings(const HostOptions& options) {
  door::DoorSettings door;
  door.run = run_settings(options);
  // Stays unset when the option was absent, since no terminal height is at hand here to replace
  // it.
  door.page_length = options.page_length;
  door.drop_file = options.door_file;
  // The options checked that the kind is known.
  door.drop_kind = options.drop_type.value_or(door::DropFileKind::DoorSys);
  door.alias = options.alias;
  door.state = options.state_files();
  door.last_login_from_dropfile = options.last_login_from_dropfile;
  door.idle_minutes = options.idle_minutes;
  door.utf8 = options.utf8;
  return door;
}

}  // namespace kx::host
