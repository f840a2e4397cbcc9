# Helpers that keep each module's CMakeLists down to its sources and links.
#
#   tarlon_library(name SOURCES ... [DEPS ...] [QT])
#   tarlon_module(name OUTPUT file-name SOURCES ... [DEPS ...])   shared library
#                                                                 loaded by name
#   tarlon_test(name SOURCES ... [DEPS ...] [QT])
#   tarlon_fuzzer(name SOURCES ... [DEPS ...] CORPUS dir)
#   tarlon_benchmark(name SOURCES ... [DEPS ...])

function(_tarlon_common target)
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${target} PRIVATE tarlon_warnings)
  target_link_libraries(${target} PUBLIC tarlon_sanitize)
endfunction()

function(tarlon_library name)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  _tarlon_common(${name})
  _tarlon_library_unity(${name} "${A_SOURCES}")
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# A library compiles its sources in batches too (see the test programs below):
# most of a library source's time is the Qt, standard and own headers parsed
# again for every source. The same rule holds: file-local names are unique
# within a library. The sources listed in TarlonUnityAlone.cmake still share
# a file-local name with another source of their library and compile alone
# until one of the two is renamed.
option(TARLON_LIBRARY_UNITY "Compile the sources of each library in batches" ON)
set(TARLON_LIBRARY_UNITY_BATCH 8 CACHE STRING "Sources per batch of a library")
include(TarlonUnityAlone)
function(_tarlon_library_unity target sources)
  if(NOT TARLON_LIBRARY_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARLON_LIBRARY_UNITY_BATCH})
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE)
    file(RELATIVE_PATH path "${CMAKE_SOURCE_DIR}" "${path}")
    if(path IN_LIST TARLON_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# A shared library with a fixed file name ("dornak.so", "quorldll32.so"), as
# the programs load it by name from the program folder.
function(tarlon_module name)
  cmake_parse_arguments(A "" "OUTPUT" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  _tarlon_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME "${A_OUTPUT}"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Test sources compile without optimisation and with line tables only: they
# build more than twice as fast that way, and the code under test keeps the
# build's own flags.
function(_tarlon_quick target)
  set_target_properties(${target} PROPERTIES TARLON_TEST ON)
  if(TARLON_QUICK_TESTS)
    target_compile_options(${target} PRIVATE -O0 -g1)
  endif()
endfunction()

# A test program compiles its sources in batches of a few, one unit each:
# most of a test source's time goes into the code every source emits again
# for the same framework and library templates. So file-local helpers
# (anonymous namespace, static) need names of their own across the sources
# of one program; GCC's warning on a test fixture in an anonymous namespace
# is meant for headers and does not hold for the batches.
option(TARLON_UNITY "Compile the sources of each test program in batches" ON)
set(TARLON_UNITY_BATCH 8 CACHE STRING "Sources per batch of a test program")
function(_tarlon_unity target)
  if(TARLON_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARLON_UNITY_BATCH})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# How CTest sees the tests: each case a test of its own (a process per case,
# `ctest -R` by case name), or, for a run of everything as CI does it, each
# program one test (or SHARDS tests, each a share of its cases): most of a
# short case's time is the start of its process, and under the sanitizer
# more so. A program marked CASES keeps a process per case either way: its
# cases still depend on running alone.
option(TARLON_TEST_CASES "Register every test case with CTest; off: one test per program" ON)

function(tarlon_test name)
  cmake_parse_arguments(A "QT;CASES" "SHARDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  _tarlon_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} tarlon_testsupport GTest::gmock)
  # No test source declares signals or slots of its own (QSignalSpy and
  # lambdas do what the tests need), so the test programs run no moc: a
  # program that needs it says so with set_target_properties(... AUTOMOC ON).
  if(A_QT)
    _tarlon_pch(${name} qttest)
  else()
    _tarlon_pch(${name} test)
  endif()
  _tarlon_unity(${name})
  set(environment "QT_QPA_PLATFORM=offscreen;TARLON_PROGRAM_DIR=${TARLON_BIN_DIR}")
  if(TARLON_TEST_CASES OR A_CASES)
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY "${TARLON_BIN_DIR}"
      PROPERTIES ENVIRONMENT "${environment}")
  elseif(A_SHARDS)
    math(EXPR last "${A_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.${shard} COMMAND ${name} WORKING_DIRECTORY "${TARLON_BIN_DIR}")
      set_tests_properties(${name}.${shard} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${TARLON_BIN_DIR}")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# The screenshots a GUI test program leaves in BUILD/screenshots on every
# run (TARLON_SCREENSHOTS): set for the cases named, or for the whole
# program where CTest runs it as one test.
function(tarlon_test_screenshots program)
  set(environment "QT_QPA_PLATFORM=offscreen;TARLON_PROGRAM_DIR=${TARLON_BIN_DIR};TARLON_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots")
  if(TARLON_TEST_CASES)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${program}-screenshots.cmake")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
    list(JOIN ARGN " " cases)
    file(WRITE "${file}" "set_tests_properties(${cases} PROPERTIES ENVIRONMENT \"${environment}\")\n")
  else()
    set_tests_properties(${program} PROPERTIES ENVIRONMENT "${environment}")
  endif()
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/screenshots")
endfunction()

# A fuzz target: one TARLON_FUZZ_TARGET(name) in the sources (see
# tests/support/FuzzTarget.h). With TARLON_FUZZ it builds as a libFuzzer binary
# (<name>_fuzz); it always runs as a plain test that replays every file of its
# corpus, so ordinary CI runs the corpus. The replays are one program for
# the targets (tarlon_fuzz_replay, made by tarlon_fuzz_replay_program once
# all are known): one link, and the sources compile in batches. A target on a
# driver (an object library: every driver exports the same entry points, so a
# program links one) gets a replay program of its own.
function(tarlon_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  set(paths "")
  foreach(source IN LISTS A_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    list(APPEND paths "${path}")
  endforeach()
  set(shared ON)
  foreach(dep IN LISTS A_DEPS)
    if(TARGET ${dep})
      get_target_property(type ${dep} TYPE)
      if(type STREQUAL "OBJECT_LIBRARY")
        set(shared OFF)
      endif()
    endif()
  endforeach()
  if(shared)
    set_property(GLOBAL APPEND PROPERTY TARLON_FUZZ_SOURCES ${paths})
    set_property(GLOBAL APPEND PROPERTY TARLON_FUZZ_DEPS ${A_DEPS})
    add_test(NAME ${name}.corpus COMMAND "$<TARGET_FILE:tarlon_fuzz_replay>" ${name} "${A_CORPUS}")
  else()
    add_executable(${name}_replay ${A_SOURCES} "${CMAKE_SOURCE_DIR}/tests/support/FuzzReplayAllMain.cpp")
    _tarlon_common(${name}_replay)
    _tarlon_pch(${name}_replay test)
    target_link_libraries(${name}_replay PRIVATE ${A_DEPS} tarlon_fuzzreplay)
    add_test(NAME ${name}.corpus COMMAND ${name}_replay ${name} "${A_CORPUS}")
  endif()
  if(TARLON_FUZZ)
    add_executable(${name}_fuzz ${A_SOURCES})
    _tarlon_common(${name}_fuzz)
    # Compiled with the options of tarlon_sanitize alone (see there); the
    # fuzzer's main comes in at link time.
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${name}_fuzz PRIVATE TARLON_FUZZ_BINARY)
    target_include_directories(${name}_fuzz PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(${name}_fuzz PRIVATE ${A_DEPS})
    # Targets that read the instruction table or texts find the packs beside
    # the binary, also when only the target is built.
    if(TARGET tarlon_resources)
      add_dependencies(${name}_fuzz tarlon_resources)
    endif()
  endif()
endfunction()

# The one replay program of the registered fuzz targets; called once, after
# every folder with targets.
function(tarlon_fuzz_replay_program)
  get_property(sources GLOBAL PROPERTY TARLON_FUZZ_SOURCES)
  get_property(deps GLOBAL PROPERTY TARLON_FUZZ_DEPS)
  if(NOT sources)
    return()
  endif()
  list(REMOVE_DUPLICATES deps)
  add_executable(tarlon_fuzz_replay ${sources} "${CMAKE_SOURCE_DIR}/tests/support/FuzzReplayAllMain.cpp")
  _tarlon_common(tarlon_fuzz_replay)
  _tarlon_pch(tarlon_fuzz_replay test)
  _tarlon_unity(tarlon_fuzz_replay)
  target_link_libraries(tarlon_fuzz_replay PRIVATE ${deps} tarlon_fuzzreplay)
  # Some readers load the instruction tables of the resources at run time.
  if(TARGET tarlon_resources)
    add_dependencies(tarlon_fuzz_replay tarlon_resources)
  endif()
endfunction()

function(tarlon_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARLON_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  _tarlon_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark_main)
endfunction()
