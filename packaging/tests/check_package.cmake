# Makes the Debian packages of a build tree with CPack and checks them: their
# control fields, that together they hold exactly what the install rules
# install (the programs' files in "orlix", the development files in
# "orlix-dev", nothing from tests or benchmarks), that the packaged programs
# answer "--version" with the project version, that the metainfo and desktop
# entries validate, that lintian finds no error, and that a program outside
# the tree builds against the unpacked packages alone.
#
# cmake -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch folder> -DVERSION=<project version>
#       -DLIBDIR=<CMAKE_INSTALL_LIBDIR> -DLIBRARIES=<library targets>
#       -DLIBRARY_FILES=<their file and SONAME names> -DMETAINFO=<metainfo file name>
#       -DCONSUMER_SOURCE_DIR=<tests/install_consumer> -DGENERATOR=... -DCXX_COMPILER=...
#       [-DCXX_FLAGS=...] [-DLAUNCHER=...] -P check_package.cmake

cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

# Runs a command; its standard output lands in `output`. A failure ends the check.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# The files and links of a package, relative to its /usr, without folders;
# the links alone in <out_var>_links.
function(package_files deb out_var)
  run("list ${deb}" dpkg-deb --contents ${deb})
  string(REPLACE "\n" ";" lines "${output}")
  set(files "")
  set(links "")
  foreach(line IN LISTS lines)
    if(line MATCHES " \\./usr/([^ ]*[^/])( -> .*)?$")
      list(APPEND files ${CMAKE_MATCH_1})
      if(CMAKE_MATCH_2)
        list(APPEND links ${CMAKE_MATCH_1})
      endif()
    elseif(line MATCHES " \\./[^ ]*[^/]( -> .*)?$")
      list(APPEND files "outside /usr: ${line}")
    endif()
  endforeach()
  list(SORT files)
  set(${out_var} ${files} PARENT_SCOPE)
  set(${out_var}_links ${links} PARENT_SCOPE)
endfunction()

function(control_field deb field out_var)
  run("read ${field} of ${deb}" dpkg-deb --field ${deb} ${field})
  string(STRIP "${output}" value)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

set(packages ${WORK_DIR}/packages)
file(REMOVE_RECURSE ${WORK_DIR})
run("cpack" cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${packages})
run("dpkg --print-architecture" dpkg --print-architecture)
string(STRIP "${output}" arch)

set(runtime ${packages}/orlix_${VERSION}_${arch}.deb)
set(dev ${packages}/orlix-dev_${VERSION}_${arch}.deb)
file(GLOB made RELATIVE ${packages} ${packages}/*.deb)
list(SORT made)
if(NOT made STREQUAL "orlix-dev_${VERSION}_${arch}.deb;orlix_${VERSION}_${arch}.deb")
  message(FATAL_ERROR "cpack made [${made}], not orlix and orlix-dev ${VERSION} for ${arch}")
endif()

# Control fields.
foreach(check
    "runtime;Package;^orlix$" "runtime;Version;^${VERSION}$" "runtime;Architecture;^${arch}$"
    "runtime;Section;^misc$" "runtime;Priority;^optional$" "runtime;Maintainer;^[^<]+ <[^>]+@[^>]+>$"
    "runtime;Description;^lending desk of a picture-book library\n .+"
    "runtime;Installed-Size;^[0-9]+$"
    "dev;Package;^orlix-dev$" "dev;Version;^${VERSION}$" "dev;Architecture;^${arch}$"
    "dev;Section;^libdevel$" "dev;Depends;^orlix \\(= ${VERSION}\\)$"
    "dev;Description;^development files of the Orlix libraries\n .+")
  list(GET check 0 which)
  list(GET check 1 field)
  list(GET check 2 pattern)
  control_field(${${which}} ${field} value)
  if(NOT value MATCHES "${pattern}")
    fail("${which} ${field} is \"${value}\", expected to match \"${pattern}\"")
  endif()
endforeach()

# The runtime dependencies are computed from the binaries: the libraries they
# link are there with versions, the font added by hand too, and nothing the
# tests or benchmarks use.
control_field(${runtime} Depends depends)
foreach(needed "libc6 \\(>= " "libstdc\\+\\+6 \\(>= " "libqt6widgets6 \\(>= "
               "libqt6network6 \\(>= " "libsqlcipher0 \\(>= " "libicu[0-9]+ \\(>= "
               "libzip4 \\(>= " "fonts-wqy-microhei")
  if(NOT depends MATCHES "(^|, )${needed}")
    fail("runtime Depends \"${depends}\" lacks ${needed}")
  endif()
endforeach()
if(depends MATCHES "gtest|gmock|benchmark|orlix|kel_")
  fail("runtime Depends \"${depends}\" names a test library or one of the package's own")
endif()

# No maintainer scripts of our own: installing, upgrading or removing the
# packages never touches the users' data and settings in their home folders.
# The one script CPack may add runs ldconfig, for libraries below /usr/lib
# when the build was configured for another prefix than /usr.
foreach(which runtime dev)
  set(control ${WORK_DIR}/control-${which})
  file(MAKE_DIRECTORY ${control})
  run("control of ${which}" dpkg-deb --control ${${which}} ${control})
  file(GLOB control_files RELATIVE ${control} ${control}/*)
  list(REMOVE_ITEM control_files control md5sums)
  foreach(script IN LISTS control_files)
    file(STRINGS ${control}/${script} commands REGEX "^[ \t]*[^ \t#]")
    list(FILTER commands EXCLUDE REGEX "^[ \t]*(set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|fi|ldconfig)$")
    if(NOT script MATCHES "^post(inst|rm)$" OR commands)
      fail("${which} has the maintainer script ${script} doing [${commands}]")
    endif()
  endforeach()
endforeach()

# File lists.
package_files(${runtime} runtime_files)
package_files(${dev} dev_files)

set(private ${LIBDIR}/orlix)
set(runtime_expected bin/orlix bin/savrix share/applications/orlix.desktop
    share/applications/savrix.desktop share/icons/hicolor/scalable/apps/orlix.svg
    share/metainfo/${METAINFO} share/man/man1/orlix.1.gz share/man/man1/savrix.1.gz
    share/doc/orlix/copyright share/doc/orlix/changelog.gz)
foreach(file IN LISTS LIBRARY_FILES)
  list(APPEND runtime_expected ${private}/${file})
endforeach()
set(dev_expected share/doc/orlix-dev/copyright share/doc/orlix-dev/changelog.gz)
foreach(library IN LISTS LIBRARIES)
  list(APPEND dev_expected ${private}/lib${library}.so ${LIBDIR}/cmake/${library}/${library}Config.cmake
       ${LIBDIR}/cmake/${library}/${library}ConfigVersion.cmake
       ${LIBDIR}/cmake/${library}/${library}Targets.cmake)
  if(NOT dev_files MATCHES "(^|;)include/${library}/[^;]+\\.h(;|$)")
    fail("orlix-dev has no header in include/${library}/")
  endif()
endforeach()
foreach(which runtime dev)
  foreach(file IN LISTS ${which}_expected)
    if(NOT file IN_LIST ${which}_files)
      fail("${which} lacks usr/${file}")
    endif()
  endforeach()
endforeach()

# The runtime package holds no link names (links "lib<name>.so"), which only
# a build needs; a component loaded by path may be a plain "lib<name>.so" file.
# The dev package holds no library file, only links to them.
set(build_only "(^|/)(tests?|bench|fuzz|testsupport|kel_test)(/|$)|_tests?$|_bench|gtest|\\.a$")
foreach(file IN LISTS runtime_files)
  if(file MATCHES "^include/|/cmake/|${build_only}|^outside" OR
     (file MATCHES "\\.so$" AND file IN_LIST runtime_files_links))
    fail("runtime holds usr/${file}, which belongs to no program")
  endif()
endforeach()
foreach(file IN LISTS dev_files)
  if(file MATCHES "^bin/|^share/(applications|icons|man|metainfo)/|${build_only}|^outside" OR
     (file MATCHES "^${private}/" AND NOT file IN_LIST dev_files_links))
    fail("orlix-dev holds usr/${file}")
  endif()
endforeach()

# Together the packages hold exactly what the install rules install.
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/install)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${WORK_DIR}/install
     ${WORK_DIR}/install/*)
set(packaged ${runtime_files} ${dev_files})
list(SORT installed)
list(SORT packaged)
if(NOT installed STREQUAL packaged)
  set(missing ${installed})
  list(REMOVE_ITEM missing ${packaged})
  set(extra ${packaged})
  list(REMOVE_ITEM extra ${installed})
  fail("installed but in no package: [${missing}]; packaged but not installed: [${extra}]")
endif()

# The packaged programs, unpacked, answer with the project version.
set(root ${WORK_DIR}/root)
run("unpack" dpkg-deb --extract ${runtime} ${root})
run("unpack" dpkg-deb --extract ${dev} ${root})
foreach(program orlix savrix)
  run("${program} --version" ${root}/usr/bin/${program} --version)
  if(NOT output STREQUAL "${program} ${VERSION}\n")
    fail("${program} --version printed \"${output}\", expected \"${program} ${VERSION}\"")
  endif()
endforeach()
run("savrix --help" ${root}/usr/bin/savrix --help)
if(NOT output MATCHES "import <package>")
  fail("savrix --help printed \"${output}\"")
endif()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
                          ${root}/usr/share/metainfo/${METAINFO}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    fail("appstreamcli validate: ${out}")
  endif()
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  foreach(entry orlix savrix)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${root}/usr/share/applications/${entry}.desktop
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0 OR NOT out STREQUAL "")
      fail("desktop-file-validate ${entry}.desktop: ${out}")
    endif()
  endforeach()
endif()

find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --fail-on error ${runtime} ${dev}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message(STATUS "lintian:\n${out}")
  if(NOT result EQUAL 0)
    fail("lintian reports errors:\n${out}")
  endif()
endif()

# A program outside the tree builds against the unpacked packages alone.
run("install consumer against the packages"
    ${CMAKE_COMMAND} -DWORK_DIR=${WORK_DIR}/consumer -DPREFIX=${root}/usr
    -DSOURCE_DIR=${CONSUMER_SOURCE_DIR} -DGENERATOR=${GENERATOR} -DCXX_COMPILER=${CXX_COMPILER}
    -DCXX_FLAGS=${CXX_FLAGS} -DLAUNCHER=${LAUNCHER}
    -P ${CONSUMER_SOURCE_DIR}/run_install_check.cmake)

if(failures)
  message(FATAL_ERROR "The Debian packages are not as they should be:\n${failures}")
endif()
message(STATUS "orlix and orlix-dev ${VERSION} checked:\n${runtime_files}\n${dev_files}")
