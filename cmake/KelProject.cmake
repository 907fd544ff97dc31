# Shared build settings and helpers for every deliverable.

set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# Libraries and programs find their siblings through RUNPATH, in the build
# tree and after installation alike.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_RPATH "$ORIGIN")
# Installed, the libraries live in a private folder of their own, which only
# the programs and the libraries themselves search (RUNPATH).
set(KEL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/orlix)
set(CMAKE_INSTALL_RPATH "$ORIGIN:$ORIGIN/../${KEL_PRIVATE_LIBDIR}")
add_link_options(-Wl,--enable-new-dtags)

add_compile_options(-Wall -Wextra)

if(KEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every library is instrumented for coverage-guided fuzzing; only the fuzz
# programs link the fuzzer itself (see fuzz/CMakeLists.txt).
if(KEL_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KEL_BUILD_FUZZERS needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

include(CMakePackageConfigHelpers)

# kel_add_shared_library(<target> [LINK <libs...>] [PRIVATE_LINK <libs...>]
#                        [INTERNAL <sources...>])
# A shared library built from <dir>/src/*.cpp with public headers in
# <dir>/include/<target>/, versioned (SONAME lib<target>.so.<major>, and
# lib<target>.so.0.<minor> while the major version is 0: before 1.0 a minor
# version may change the binary interface) and
# installed with its headers and a CMake package, so that another program
# finds it with find_package(<target>) and links <target>::<target>.
#
# INTERNAL sources hold hidden parts that the tests and fuzz targets call
# directly. They are compiled once, into the object library <target>_internal,
# which the shared library and those programs link alike.
function(kel_add_shared_library target)
  cmake_parse_arguments(ARG "" "" "LINK;PRIVATE_LINK;INTERNAL" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  list(TRANSFORM ARG_INTERNAL PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${target} SHARED)
  set(parts ${target})
  if(ARG_INTERNAL)
    list(REMOVE_ITEM sources ${ARG_INTERNAL})
    add_library(${target}_internal OBJECT ${ARG_INTERNAL})
    target_link_libraries(${target} PRIVATE ${target}_internal)
    list(APPEND parts ${target}_internal)
  endif()
  target_sources(${target} PRIVATE ${sources}
    PUBLIC FILE_SET HEADERS BASE_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/include FILES ${headers})
  foreach(part IN LISTS parts)
    target_include_directories(${part}
      PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
      PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${part} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  endforeach()
  set(soversion ${PROJECT_VERSION_MAJOR})
  if(soversion EQUAL 0)
    set(soversion 0.${PROJECT_VERSION_MINOR})
  endif()
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${soversion})
  kel_install_package(${target} ${ARG_LINK})
endfunction()

# kel_install_package(<target> <public links...>)
# Installs the library and its headers, and writes <target>Config.cmake, which
# finds what the library's interface needs: the other kel libraries it links
# and the pkg-config modules behind PkgConfig::<NAME> targets.
function(kel_install_package target)
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${target})
  # The versioned library goes with the programs (the default install
  # component, "runtime"); what only a program built against it needs, the
  # unversioned link name, headers and package files, is the "dev" component.
  install(TARGETS ${target} EXPORT ${target}Targets
          LIBRARY DESTINATION ${KEL_PRIVATE_LIBDIR} NAMELINK_COMPONENT dev
          FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
  install(EXPORT ${target}Targets NAMESPACE ${target}:: DESTINATION ${package_dir}
          COMPONENT dev)
  # The package check (packaging/) looks for every installed library.
  set_property(GLOBAL APPEND PROPERTY KEL_INSTALLED_LIBRARIES ${target})

  set(KEL_PACKAGE_DEPENDENCIES "")
  foreach(dependency IN LISTS ARGN)
    if(dependency MATCHES "^PkgConfig::(.+)$")
      string(TOLOWER ${CMAKE_MATCH_1} module)
      string(APPEND KEL_PACKAGE_DEPENDENCIES
             "find_dependency(PkgConfig)
"
             "if(NOT TARGET ${dependency})
"
             "  pkg_check_modules(${CMAKE_MATCH_1} REQUIRED QUIET IMPORTED_TARGET ${module})
"
             "endif()
")
    elseif(TARGET ${dependency} AND NOT dependency MATCHES "::")
      string(APPEND KEL_PACKAGE_DEPENDENCIES "find_dependency(${dependency})
")
    endif()
  endforeach()
  set(KEL_PACKAGE_NAME ${target})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KelPackageConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${target}Config.cmake INSTALL_DESTINATION ${package_dir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}Config.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake
          DESTINATION ${package_dir} COMPONENT dev)
endfunction()

# kel_add_gtest(<target> LINK <libs...>)
# One GoogleTest executable from <dir>/tests/*.cpp, registered test by test
# with CTest. The shared test main gives every run private settings, data and
# temporary folders.
function(kel_add_gtest target)
  if(NOT KEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINK;SOURCES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  add_executable(${target} ${sources} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE kel_testsupport ${ARG_LINK})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                               ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 300 ENVIRONMENT "${KEL_TEST_ENVIRONMENT}")
endfunction()

# intercept_tls_get_addr=0: the leak checker of GCC 12's sanitizer runtime
# misreads the thread-local blocks of libraries loaded at run time (Qt's image
# plugins and the libjpeg they load) and its tracer crashes at exit; without
# the interception those blocks are plain heap reached from the thread, and
# leaks are still reported.
set(KEL_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "QT_QPA_PLATFORM=offscreen")
