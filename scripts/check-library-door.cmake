# The desk reaches the library's engine only through its data door,
# desk/src/library_access.*: no other source of the desk program calls the
# SQL functions of the connection or of the engine itself. Fails, naming
# each call, when one does.
#
#   cmake -DDESK_DIR=<desk folder> -P check-library-door.cmake
#   cmake -DSELF_TEST=<sample folder> -P check-library-door.cmake
#
# The second form checks the check: the sample holds a desk whose door calls
# the engine (allowed) and one other file that does too (refused).
cmake_minimum_required(VERSION 3.20)

# The connection's statement calls (on a connection object or pointer) and
# any plain engine function.
set(engine_call
    "(->|\\.)[ \t]*(execUpdate|execUpdateCached|execRows|execRowsCached|execScalar64|runQuery|prepareStatement|handle)[ \t]*\\(|(^|[^A-Za-z0-9_])sqlite3_[a-z0-9_]+[ \t]*\\(")

# Sets out_var to the "file:line: text" of every call outside the door.
function(find_calls_outside_door desk_dir out_var)
  get_filename_component(desk_dir "${desk_dir}" ABSOLUTE)
  set(found "")
  foreach(folder src forms models tools)
    file(GLOB_RECURSE sources "${desk_dir}/${folder}/*.cpp" "${desk_dir}/${folder}/*.h")
    foreach(source IN LISTS sources)
      get_filename_component(name "${source}" NAME_WE)
      if(folder STREQUAL "src" AND name STREQUAL "library_access")
        continue()
      endif()
      file(READ "${source}" text)
      if(NOT text MATCHES "${engine_call}")
        continue()
      endif()
      # One list item a line: the characters that CMake's lists read
      # specially are shown as others.
      string(REPLACE ";" "," text "${text}")
      string(REPLACE "[" "(" text "${text}")
      string(REPLACE "]" ")" text "${text}")
      string(REPLACE "\n" ";" lines "${text}")
      file(RELATIVE_PATH shown "${desk_dir}" "${source}")
      set(number 0)
      foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "${engine_call}")
          string(STRIP "${line}" line)
          list(APPEND found "${shown}:${number}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

if(SELF_TEST)
  find_calls_outside_door("${SELF_TEST}" calls)
  list(LENGTH calls count)
  if(NOT count EQUAL 1 OR NOT calls MATCHES "^forms/rows_count.cpp:4: ")
    message(FATAL_ERROR "the door check did not single out forms/rows_count.cpp: ${calls}")
  endif()
  message(STATUS "the door check refuses: ${calls}")
  return()
endif()

if(NOT DESK_DIR)
  message(FATAL_ERROR "DESK_DIR is not set")
endif()
find_calls_outside_door("${DESK_DIR}" calls)
if(calls)
  list(JOIN calls "\n  " shown)
  message(FATAL_ERROR "desk files call the engine outside desk/src/library_access.*:\n  ${shown}\n"
                      "Add a function to library_access for the work instead.")
endif()
message(STATUS "the desk reaches the engine only through library_access")
