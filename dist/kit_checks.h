// The kits as the BBS packages read them, for the tests of an installed tree
// and of the Debian package: each check reads a kit file the way its package
// does and records a test failure for what that package would refuse, cut or
// run wrongly.
#pragma once

#include <filesystem>
#include <string>

namespace kx::dist {

// Where an installation put things, as its files name them: root is the
// folder the installation lies in (a DESTDIR, an unpacked package, or "/").
struct Installed {
  std::filesystem::path root;
  std::string bin;      // e.g. /usr/bin
  std::string kits;     // e.g. /usr/share/kx-news/kits
  std::string conf;     // e.g. /etc/kx-news/news.conf
  std::string plugins;  // e.g. /usr/lib/x86_64-linux-gnu/kx

  std::filesystem::path on_disk(const std::string& path) const;
};

// Every kit, the wrappers and the news folder's setting: present, their
// installed paths filled in, and each kit through what reads it.
void check_installed_kits(const Installed& installed);

}  // namespace kx::dist
