# monitor_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [QT] [XVFB])
# One small test executable per suite, registered with CTest under the same name.
# QT: the suite gets a main() that creates a QApplication (tests/qt_test_main.cpp);
# Qt runs headless on the offscreen platform (qt_test_main's default, which is what the Windows
# suites get too: Wine passes no QT_* variable on to a Windows program).
# XVFB: the suite runs on a virtual X server of its own instead (xvfb-run), for what only a real
# window system shows, such as the properties of top-level windows; on Windows, under Wine with Qt's
# windows platform.
function(monitor_add_test name)
  cmake_parse_arguments(T "QT;XVFB" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} qt_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  set(platform offscreen)
  if(T_XVFB AND WIN32)
    # Wine draws Qt's windows platform on the X server. Wine keeps the variables named QT_* from
    # Windows programs and passes WINEQT_* under the name QT_*. Wine's desktop keeps the display of
    # the process that started it, so scripts/windows-test.sh runs the suites labelled xvfb alone.
    add_test(NAME ${name} COMMAND xvfb-run -a ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
    set(platform windows)
    set(wine_env "WINEQT_QPA_PLATFORM=windows;")
    list(APPEND T_LABELS xvfb)
  elseif(T_XVFB)
    add_test(NAME ${name} COMMAND xvfb-run -a $<TARGET_FILE:${name}>)
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    LABELS "${T_LABELS}"
    ENVIRONMENT "${wine_env}QT_QPA_PLATFORM=${platform};QT_LOGGING_RULES=*.debug=false;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  if("threaded" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY MONITOR_THREADED_TESTS ${name})
  endif()
endfunction()

# monitor_add_library(<name> <files...>): a static library of one folder.
# Its headers are included by folder, e.g. #include "recording/cycle/lstorage.h".
function(monitor_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# monitor_add_fuzzer(<name> SOURCES <files...> [DEPENDS <headers...>] SEEDS <folder> RUNS <n> MAX_LEN <bytes>)
# A libFuzzer program built by clang++ from its sources alone (the rest of the tree is built by
# the main compiler, whose sanitizer runtime clang's cannot share), run under CTest for a bounded
# number of inputs from the seeds. A host program: the Windows build and a machine without
# clang++ leave it out.
function(monitor_add_fuzzer name)
  cmake_parse_arguments(F "" "SEEDS;RUNS;MAX_LEN" "SOURCES;DEPENDS" ${ARGN})
  find_program(MONITOR_CLANGXX NAMES clang++-14 clang++)
  if(WIN32)
    return()
  endif()
  if(NOT MONITOR_CLANGXX)
    message(STATUS "clang++ not found: ${name} is not built")
    return()
  endif()
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${binary}
    COMMAND ${MONITOR_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
            -I${PROJECT_SOURCE_DIR} ${F_SOURCES} -o ${binary}
    DEPENDS ${F_SOURCES} ${F_DEPENDS}
    COMMENT "Building ${name} with clang++"
    VERBATIM)
  add_custom_target(${name}_build ALL DEPENDS ${binary})
  file(GLOB seeds CONFIGURE_DEPENDS ${F_SEEDS}/*)
  list(JOIN seeds "," seed_list)
  add_test(NAME ${name}
           COMMAND ${binary} -runs=${F_RUNS} -seed=1 -max_len=${F_MAX_LEN} -seed_inputs=${seed_list}
                   -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
