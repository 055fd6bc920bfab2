# korvane_layer_root(TARGET LAYER) gives a layer's library its include root: a folder in the build
# tree with one link, LAYER -> the layer's sources, so includes keep their "engine/core/Node.h"
# spelling. The root is PUBLIC: a library sees its own layer and, through what it links, the
# layers below it, and a wrong include fails to compile (tests/layers proves it).
function(korvane_layer_root target layer)
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# korvane_add_test(NAME SOURCES a.cpp b.cpp LIBS game [ENV "A=1" "B=2"])
# One GoogleTest executable whose cases CTest lists one by one.
function(korvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(T_ENV)
    # The discovery script flattens lists: keep the entries apart.
    string(REPLACE ";" "\\;" env "${T_ENV}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${env}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# Mesa's drivers and the desktop bus keep allocations until exit and are unloaded before the
# leak check runs, so their leaks cannot even be named in a suppression file. Tests that open a
# real GL context check our memory with the address sanitizer but skip the leak report.
set(KORVANE_GPU_TEST_ENV "ASAN_OPTIONS=detect_leaks=0")
