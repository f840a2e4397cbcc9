# Precompiled headers, one per kind of test target. Parsing the test
# framework, the standard library and the Qt headers again for every source
# is a good part of what a test source costs to compile; here each kind
# parses them once, in a small target of its own that every target of the
# kind reuses (REUSE_FROM).
#
#   test     test programs and corpus replays: the standard headers and
#            GoogleTest
#   qttest   test programs with windows (tarlon_test ... QT): test + QtWidgets
#
# A reused header is only taken when the compiler would have built it the
# same way; otherwise GCC says why (-Winvalid-pch, an error with -Werror).
# So the targets of one kind compile with one set of options: every test
# source is position independent like the Qt ones (-fPIC), and what differs
# between targets (their own definitions, include folders, links) does not
# touch the headers below. QtTest stays out: it reads the per-folder
# QT_TESTCASE_SOURCEDIR that Qt defines for each test target. GoogleMock
# stays out as long as no test includes it: a bigger header costs every
# source that loads it.
#
# The libraries get none: they compile optimised, and GCC 12 then reports
# array bounds inside the standard headers (std::string's operator+) when
# those come from a precompiled header, which it does not when the same
# headers are parsed; with -Werror that stops the build.
#
# GCC only: clang (the fuzz build) refuses a reused header on lesser
# differences, and the fuzz build is small.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_tarlon_pch_default ON)
else()
  set(_tarlon_pch_default OFF)
endif()
option(TARLON_PCH "Precompile the standard, GoogleTest and Qt headers once per kind of test target" ${_tarlon_pch_default})

set(_tarlon_pch_std
  <algorithm> <array> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <filesystem>
  <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view> <unordered_map>
  <utility> <variant> <vector>)
set(_tarlon_pch_qt
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QFormLayout> <QGridLayout>
  <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMainWindow> <QMdiArea> <QMenuBar> <QPainter>
  <QPointer> <QPushButton> <QRadioButton> <QSpinBox> <QTimer> <QVBoxLayout> <QWidget>)
set(_tarlon_pch_headers_test ${_tarlon_pch_std} <gtest/gtest.h>)
set(_tarlon_pch_headers_qttest ${_tarlon_pch_headers_test} ${_tarlon_pch_qt})

# The options every target of a kind shares: called for the kind's own
# header target and for each target that reuses it.
function(_tarlon_kind_options target kind)
  target_link_libraries(${target} PRIVATE GTest::gtest)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  _tarlon_quick(${target})
  # Position independent like every source that sees Qt's headers, so that
  # the kinds differ in their headers alone.
  target_compile_options(${target} PRIVATE -fPIC)
  if(kind STREQUAL "qttest")
    target_link_libraries(${target} PRIVATE Qt6::Widgets)
  endif()
endfunction()

# Gives target the precompiled headers of its kind; the first target of a
# kind creates the kind's own header target.
function(_tarlon_pch target kind)
  _tarlon_kind_options(${target} ${kind})
  if(NOT TARLON_PCH)
    return()
  endif()
  set(owner tarlon_pch_${kind})
  if(NOT TARGET ${owner})
    set(source "${CMAKE_BINARY_DIR}/pch/${kind}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled headers of the ${kind} targets.\n")
    add_library(${owner} OBJECT "${source}")
    # Compiled as a test program is (-fPIE, then -fPIC above).
    set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${owner} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    _tarlon_common(${owner})
    _tarlon_kind_options(${owner} ${kind})
    target_precompile_headers(${owner} PRIVATE ${_tarlon_pch_headers_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
