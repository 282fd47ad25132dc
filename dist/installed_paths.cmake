# The installed paths that the wrappers, the kits and the manual pages name,
# for the prefix in force: at install time (`cmake --install`, `make
# install`, the Debian package) that is the prefix installed into, which may
# differ from the configured one. Needs KX_BINDIR, KX_PLUGINDIR, KX_DATADIR,
# KX_DOCDIR, KX_MANDIR and KX_SYSCONFDIR as configured (relative to the
# prefix, or absolute) and sets KX_BIN, KX_PLUGINS, KX_KITS, KX_DOC, KX_MAN
# and KX_CONF.
function(kx_installed_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

kx_installed_path(KX_BIN "${KX_BINDIR}")
kx_installed_path(KX_PLUGINS "${KX_PLUGINDIR}")
kx_installed_path(kx_data "${KX_DATADIR}")
set(KX_KITS "${kx_data}/kx-news/kits")
kx_installed_path(KX_DOC "${KX_DOCDIR}")
kx_installed_path(KX_MAN "${KX_MANDIR}")
# As GNUInstallDirs has it: a /usr installation keeps its settings in /etc.
if(NOT IS_ABSOLUTE "${KX_SYSCONFDIR}" AND CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(kx_sysconf "/etc")
else()
  kx_installed_path(kx_sysconf "${KX_SYSCONFDIR}")
endif()
set(KX_CONF "${kx_sysconf}/kx-news/news.conf")
