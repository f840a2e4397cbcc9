# Warnings for the project's own code; third-party headers come in as SYSTEM.
add_library(tarlon_warnings INTERFACE)
target_compile_options(tarlon_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wcast-align
  -Wformat=2 -Wimplicit-fallthrough -Wno-missing-field-initializers)

add_library(tarlon_sanitize INTERFACE)
if(TARLON_SANITIZE)
  target_compile_options(tarlon_sanitize INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tarlon_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(TARLON_FUZZ)
  # Every library of a fuzz build carries coverage instrumentation; only the
  # fuzz binaries link the fuzzer's own main.
  target_compile_options(tarlon_sanitize INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(tarlon_sanitize INTERFACE -fsanitize=address,undefined)
endif()
