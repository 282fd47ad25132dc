# Run by `cmake --install`: fills the installed paths into the wrappers, the
# kits and the manual pages and installs them; installs news.conf only where
# there is none yet, since it holds the sysop's news folder. The variables of
# installed_paths.cmake and KX_SOURCE_DIR, KX_STAGE, KX_VERSION, KX_PAGES and
# KX_KIT_FILES come from dist/CMakeLists.txt.
include("${KX_SOURCE_DIR}/installed_paths.cmake")

# A stage of its own per destination, so that two installs never share one.
string(MD5 kx_stage_name "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(kx_stage "${KX_STAGE}/${kx_stage_name}")
file(REMOVE_RECURSE "${kx_stage}")

foreach(program kx-door kx-news-rebuild)
  configure_file("${KX_SOURCE_DIR}/${program}.in" "${kx_stage}/bin/${program}" @ONLY)
endforeach()
file(INSTALL "${kx_stage}/bin/kx-door" "${kx_stage}/bin/kx-news-rebuild"
  DESTINATION "${KX_BIN}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)

foreach(kit_file ${KX_KIT_FILES})
  configure_file("${KX_SOURCE_DIR}/kits/${kit_file}" "${kx_stage}/kits/${kit_file}" @ONLY)
endforeach()
file(INSTALL "${kx_stage}/kits/" DESTINATION "${KX_KITS}")

foreach(page ${KX_PAGES})
  configure_file("${KX_SOURCE_DIR}/${page}" "${kx_stage}/man/${page}" @ONLY)
  execute_process(COMMAND gzip -9n -c "${kx_stage}/man/${page}"
    OUTPUT_FILE "${kx_stage}/man/${page}.gz" RESULT_VARIABLE kx_gzip)
  if(NOT kx_gzip EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}: ${kx_gzip}")
  endif()
  file(INSTALL "${kx_stage}/man/${page}.gz" DESTINATION "${KX_MAN}/man1")
endforeach()

get_filename_component(kx_conf_dir "${KX_CONF}" DIRECTORY)
if(EXISTS "$ENV{DESTDIR}${KX_CONF}")
  message(STATUS "Kept: $ENV{DESTDIR}${KX_CONF}")
else()
  file(INSTALL "${KX_SOURCE_DIR}/news.conf" DESTINATION "${kx_conf_dir}")
endif()
