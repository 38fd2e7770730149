# The manager's layering, checked on the sources and the built libraries:
#  - a window (iowindows/, settings/) uses of the shell only the program's
#    context, the launcher interface, the window kinds and the window messages;
#  - the shell includes no window's folder (it knows the windows only through
#    the factories of windowkinds.h);
#  - no library of the manager defines a global variable the windows could
#    reach: the program's state lives in its context.
# Run as: cmake -DSOURCE_DIR=<tree> -DNM=<nm> -DLIBRARIES=<a,b,...> -P layering.cmake
cmake_minimum_required(VERSION 3.20)

string(REPLACE "," ";" LIBRARIES "${LIBRARIES}")
set(problems "")
set(window_may_include context.h launcher.h windowkinds.h appmessages.h)
list(JOIN window_may_include ", " window_may_include_text)

function(sources_of out)
  set(files "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
    foreach(f ${found})
      if(NOT f MATCHES "/(tests|bench)/")
        list(APPEND files ${f})
      endif()
    endforeach()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(includes_of file out)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(names "")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

sources_of(window_files manager/iowindows manager/settings)
foreach(f ${window_files})
  includes_of(${f} names)
  foreach(name ${names})
    if(name MATCHES "^manager/shell/(.*)$" AND NOT CMAKE_MATCH_1 IN_LIST window_may_include)
      string(APPEND problems "  ${f} includes ${name}: a window uses the shell only through ${window_may_include_text}\n")
    endif()
  endforeach()
endforeach()

sources_of(shell_files manager/shell manager/driver)
foreach(f ${shell_files})
  includes_of(${f} names)
  foreach(name ${names})
    if(name MATCHES "^manager/(iowindows|settings)/")
      string(APPEND problems "  ${f} includes ${name}: the shell knows the windows only through windowkinds.h\n")
    endif()
  endforeach()
endforeach()

# Global variables: initialised (D), zero-initialised (B) and unique (u) data
# with external linkage, in the manager's own namespaces. Constants are not
# state: a name the sources declare `extern const` or `constexpr` passes (a
# constant built at start-up, such as a FrameKind row, lies in B like a variable).
sources_of(all_files manager)
set(constants "")
foreach(f ${all_files})
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "(extern const|constexpr)[^=(;]*[ *&]([A-Za-z_][A-Za-z_0-9]*)[ 	]*(=|;|\\[|{)")
  foreach(line ${lines})
    string(REGEX MATCH "(extern const|constexpr)[^=(;]*[ *&]([A-Za-z_][A-Za-z_0-9]*)[ 	]*(=|;|\\[|{)" match "${line}")
    list(APPEND constants ${CMAKE_MATCH_2})
  endforeach()
endforeach()
foreach(library ${LIBRARIES})
  execute_process(COMMAND ${NM} -C --defined-only --extern-only ${library}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND problems "  ${NM} could not read ${library}\n")
    continue()
  endif()
  string(REPLACE "\n" ";" symbols "${symbols}")
  foreach(line ${symbols})
    if(line MATCHES "^[0-9a-fA-F]* [BDu] (nuvrel::(manager|settings|components|formutil)::.*)$")
      set(symbol ${CMAKE_MATCH_1})
      string(REGEX REPLACE ".*::" "" short "${symbol}")
      if(short IN_LIST constants)
        continue()
      endif()
      get_filename_component(name ${library} NAME)
      string(APPEND problems "  ${name} defines the global ${symbol}: it belongs in the program's context\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "The manager's layering does not hold:\n${problems}")
endif()
list(LENGTH window_files windows)
list(LENGTH shell_files shell)
list(LENGTH LIBRARIES libraries)
message(STATUS "layering holds: ${windows} window files, ${shell} shell and driver files, ${libraries} libraries")
