# Installs the build tree into a fresh prefix, then configures, builds and
# runs the consumer program against that prefix with find_package alone.
# Given PREFIX (files already in place there, as unpacked from the Debian
# packages), it builds and runs the consumer against that prefix instead.
#
# cmake -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch folder> -DSOURCE_DIR=<this folder>
#       -DGENERATOR=<generator> -DCXX_COMPILER=<compiler> [-DCXX_FLAGS=<flags>]
#       [-DLAUNCHER=<compiler launcher>] [-DPREFIX=<installed prefix>]
#       -P run_install_check.cmake

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  message(STATUS "${what}: done")
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

set(consumer_build ${WORK_DIR}/consumer-build)
file(REMOVE_RECURSE ${WORK_DIR})
if(DEFINED PREFIX)
  set(prefix ${PREFIX})
else()
  set(prefix ${WORK_DIR}/prefix)
  run_step("install into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()
foreach(program orlix savrix)
  if(NOT EXISTS ${prefix}/bin/${program})
    message(FATAL_ERROR "the program ${program} was not installed into ${prefix}/bin")
  endif()
endforeach()

# Only the install prefix is searched, never the build tree's package files.
run_step("configure the consumer"
  ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${consumer_build} -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_CXX_FLAGS=${CXX_FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}
  -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run_step("build the consumer" ${CMAKE_COMMAND} --build ${consumer_build})

# The consumer's own settings, data and temporary folders.
foreach(folder config data tmp)
  file(MAKE_DIRECTORY ${WORK_DIR}/${folder})
endforeach()
set(ENV{XDG_CONFIG_HOME} ${WORK_DIR}/config)
set(ENV{XDG_DATA_HOME} ${WORK_DIR}/data)
set(ENV{TMPDIR} ${WORK_DIR}/tmp)
run_step("run the consumer" ${consumer_build}/install_consumer)
message(STATUS "${step_output}")
