# Warnings for the project's own code; third-party headers come in as SYSTEM.
# Test binaries (target property TARLON_TEST) go without the local shadow
# warning: gtest's parameter-name macro shadows the lambda parameter tests
# write for it.
add_library(tarlon_warnings INTERFACE)
target_compile_options(tarlon_warnings INTERFACE
  -Wall -Wextra -Wpedantic $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<BOOL:$<TARGET_PROPERTY:TARLON_TEST>>>>:-Wshadow=local> -Wnon-virtual-dtor -Wcast-align
  -Wformat=2 -Wimplicit-fallthrough -Wno-missing-field-initializers)
# Our own code builds without warnings under GCC, the compiler of the normal
# and CI builds; a new one stops the build. The sanitizer and clang fuzz
# builds only warn: GCC's flow warnings give false alarms on instrumented
# code (a memset bound of 2^64-5 inside std::vector at -O1).
if(TARLON_WERROR AND NOT TARLON_SANITIZE)
  target_compile_options(tarlon_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Werror>)
endif()

# The records that cross library, file and wire boundaries are packed on
# purpose, so their multi-byte fields sit at odd offsets (S7::Fehler at 13);
# reading them is fine on every target we build for, and binding a reference
# to one (as test assertions do) is what the alignment check would report.
# Buffers are never cast to records, so the check has nothing else to find.
#
# CMake drops a repeated option, keeping its first place: a second
# "-fno-sanitize=alignment" behind a later "-fsanitize=...undefined" would be
# dropped and the check come back. So the sanitizer options are given once,
# here, with the alignment check switched off last; targets add none of
# their own at compile time.
add_library(tarlon_sanitize INTERFACE)
set(_tarlon_sanitize_options)
if(TARLON_SANITIZE)
  list(APPEND _tarlon_sanitize_options -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
endif()
if(TARLON_FUZZ)
  # Every library of a fuzz build carries coverage instrumentation; only the
  # fuzz binaries link the fuzzer's own main.
  list(APPEND _tarlon_sanitize_options -fsanitize=fuzzer-no-link,address,undefined)
  # The pointer-overflow check compares every pointer an index makes, and the
  # fuzzer traces each of those comparisons as if the code had made it: a
  # third of a run in the settings reader went to them, and they guide the
  # search nowhere. Address checks still catch every access out of bounds;
  # the sanitizer pass keeps the check.
  list(APPEND _tarlon_sanitize_options -fno-sanitize=pointer-overflow)
endif()
if(_tarlon_sanitize_options)
  target_compile_options(tarlon_sanitize INTERFACE ${_tarlon_sanitize_options} -fno-sanitize=alignment)
  target_link_options(tarlon_sanitize INTERFACE -fsanitize=address,undefined)
endif()
