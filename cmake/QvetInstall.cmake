# Install rules and the package config through which a host writes
# find_package(qvet) and links qvet::qvet.
include(CMakePackageConfigHelpers)

# The library finds the platform layer installed beside it.
set_target_properties(qvet PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS qvet qvet_platform qvet_interfaces EXPORT qvetTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qvet)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/interfaces/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qvet
  FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/win32 DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qvet/platform
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/core/QvetExports.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qvet/core)

install(EXPORT qvetTargets NAMESPACE qvet:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qvet)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qvetConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/qvetConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qvet)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/qvetConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qvetConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/qvetConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qvet)
