# Debian's hardening flags, as dpkg-buildflags gives them with every feature
# on: a stack protector, fortified string functions, relocations read-only and
# bound at start. Only for optimised builds (fortify needs the optimiser) and
# not for the sanitizer builds, which instrument the same functions.
option(KORA_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(KORA_DPKG_BUILDFLAGS dpkg-buildflags)
if(KORA_HARDENING AND KORA_DPKG_BUILDFLAGS AND NOT KORA_FUZZ AND NOT KORA_SANITIZE
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${KORA_DPKG_BUILDFLAGS} --get ${_kind}
      OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    foreach(_flag IN LISTS _flags)
      # The optimisation and debug levels stay the build type's, the paths this tree's.
      if(_flag MATCHES "^-(O|g)|prefix-map")
        continue()
      endif()
      if(_kind STREQUAL "LDFLAGS")
        add_link_options(${_flag})
      else()
        add_compile_options(${_flag})
      endif()
    endforeach()
  endforeach()
endif()
