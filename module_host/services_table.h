// The services table that a module calls. Its entries carry no context, so
// the session they serve is the one made active for the module's run.
#pragma once

#include "module_host/host_session.h"
#include "pex/pex.h"

namespace kx::host {

// The table; its entries do nothing (and find nothing) while no session is
// active.
const PexServices& host_services();

// Makes session the one the table serves for this object's life.
class ActiveSession {
 public:
  explicit ActiveSession(HostSession& session);
  ~ActiveSession();
  ActiveSession(const ActiveSession&) = delete;
  ActiveSession& operator=(const ActiveSession&) = delete;

 private:
  HostSession* previous_;
};

}  // namespace kx::host
