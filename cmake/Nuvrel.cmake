# Build helpers shared by every folder of the project.

set(NUVREL_WARNINGS -Wall -Wextra)
if(NUVREL_WERROR)
  list(APPEND NUVREL_WARNINGS -Werror)
endif()

if(NUVREL_SANITIZE OR NUVREL_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(NUVREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "NUVREL_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
  endif()
  # Coverage feedback for the fuzzers in every library they reach.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# nuvrel_library(NAME SOURCES ... DEPS ...): a static library of project code whose
# headers are included relative to platform/ (for example "user/messages.h"), the
# manager folder or the remover folder.
function(nuvrel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${NUVREL_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
endfunction()

# nuvrel_program(NAME SOURCES ... DEPS ...): a program in build/bin.
function(nuvrel_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${NUVREL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Threads::Threads)
endfunction()

# nuvrel_test(NAME LABEL label SOURCES ... DEPS ...): a GoogleTest program, registered
# with CTest test by test, every test carrying the library's label. Tests and
# benchmarks all get the test-support library (testsupport/).
function(nuvrel_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${NUVREL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  # Tests see the programs' German whatever the developer's locale (a test of
  # English asks for it); a second ENVIRONMENT entry would not survive the discovery.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           CROSSCOMPILING_EMULATOR "env;NUVREL_LANGUAGE=de")
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "NUVREL_BIN=${CMAKE_BINARY_DIR}/bin"
    DISCOVERY_TIMEOUT 60)
endfunction()

# nuvrel_benchmark(NAME SOURCES ... DEPS ...): a Google Benchmark program in build/bench.
function(nuvrel_benchmark name)
  if(NOT NUVREL_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${NUVREL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport benchmark::benchmark Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# nuvrel_resources(TARGET FILES ...): embeds files (form data, icons) into TARGET.
# Each file is registered under its base name without extension, upper-cased for
# icons by the caller's naming ("MIXERICON.png" -> "MIXERICON"), and is found at
# run time with winbase/resources.h. A library carries its resources to every
# program and test that links it: they sit in a companion library linked whole
# (a registration nobody calls would be dropped by the linker otherwise), so
# users never list them again.
function(nuvrel_resources target)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(generated)
  foreach(file ${ARG_FILES})
    get_filename_component(abs ${file} ABSOLUTE)
    get_filename_component(base ${file} NAME_WE)
    get_filename_component(ext ${file} EXT)
    string(MAKE_C_IDENTIFIER "${target}_${base}${ext}" ident)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/resources/${ident}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DNAME=${base} -DIDENT=${ident}
              -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
      DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
      COMMENT "Embedding ${base}${ext}")
    list(APPEND generated ${out})
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    add_library(${target}_resources STATIC ${generated})
    target_include_directories(${target}_resources PRIVATE ${PROJECT_SOURCE_DIR}/platform)
    target_link_libraries(${target}_resources PUBLIC winbase)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}_resources>")
  else()
    target_sources(${target} PRIVATE ${generated})
  endif()
endfunction()

# nuvrel_left_out(WHAT WHY): records a part this configure run does not build
# (only for outside tools or options: Qt, the benchmark library, Xvfb, ...);
# the configure step ends with the list.
function(nuvrel_left_out what why)
  set_property(GLOBAL APPEND PROPERTY NUVREL_LEFT_OUT "${what}: ${why}")
endfunction()

function(nuvrel_report_left_out)
  get_property(left GLOBAL PROPERTY NUVREL_LEFT_OUT)
  if(left)
    list(LENGTH left count)
    message(STATUS "Left out of this build (${count}):")
    foreach(item ${left})
      message(STATUS "  - ${item}")
    endforeach()
  else()
    message(STATUS "Left out of this build: nothing")
  endif()
endfunction()
