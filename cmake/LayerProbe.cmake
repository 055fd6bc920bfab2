# cmake -DCXX=... -DINCLUDES=a|b -DSOURCE=probe.cpp -DHEADER=game/x.h -DEXPECT=pass|fail -P LayerProbe.cmake
# Compiles a one-include source with a layer library's include directories. EXPECT=pass: it must
# compile. EXPECT=fail: it must fail, and on that very include not being found, so a probe that
# is broken in some other way does not count as the layer rule holding.
cmake_minimum_required(VERSION 3.22)
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags)
foreach(dir IN LISTS dirs)
  list(APPEND flags "-I${dir}")
endforeach()
execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only ${flags} "${SOURCE}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REPLACE "." "\\." header_re "${HEADER}")
if(EXPECT STREQUAL "pass")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be visible here but does not compile:\n${out}")
  endif()
  message(STATUS "${HEADER} compiles")
elseif(EXPECT STREQUAL "fail")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiles, but this layer must not see it")
  endif()
  # g++: "x.h: No such file or directory"; clang++: "'x.h' file not found".
  if(NOT out MATCHES "${header_re}'?: No such file or directory|'${header_re}' file not found")
    message(FATAL_ERROR "the probe failed, but not on ${HEADER} being out of sight:\n${out}")
  endif()
  message(STATUS "${HEADER} is out of sight, as it should be")
else()
  message(FATAL_ERROR "EXPECT must be pass or fail, not '${EXPECT}'")
endif()
