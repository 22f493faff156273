# Debian's hardening flags for optimised builds, so a package built without
# dpkg-buildflags in the environment is hardened all the same: fortified
# libc calls, a strong stack protector, stack clash protection, a read-only
# relocation table bound at start (relro, now) and position-independent
# executables. Sanitizer and fuzzing builds bring their own checks.
include(CheckPIESupported)

if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT VORK_SANITIZE
   AND NOT VORK_FUZZ)
  # Flags given from outside (dpkg-buildflags) choose the fortify level.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions(_FORTIFY_SOURCE=2)
  endif()
  add_compile_options(-fstack-protector-strong -fstack-clash-protection)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
