# Runs a GoogleTest executable in one process per suite instead of one per case: when ctest
# starts, the executable lists its cases and a CTest file gets one test per suite, named
# <prefix><Suite>, whose process runs that suite's cases in order. The cases that the THREADED
# filter names stay one process each, <prefix><Suite>.<Case>, labelled "threads" as well (the
# ThreadSanitizer run takes them alone); so do the cases that the APART filter names, whose work
# outlives them into the next case. A suite with a case that matches the SERIAL regex runs alone.
#
# Included twice: by the build (vendral_discover_suites, which writes the include file that ctest
# reads) and by ctest itself (vendral_write_suite_tests, which lists the cases).

set(VENDRAL_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

#   vendral_discover_suites(<target> PREFIX <prefix> LABEL <label> TIMEOUT <seconds>
#                           [THREADED <gtest filter>] [APART <gtest filter>] [SERIAL <regex>] [RUN_SERIAL])
function(vendral_discover_suites target)
  cmake_parse_arguments(ARG "RUN_SERIAL" "PREFIX;LABEL;TIMEOUT;THREADED;APART;SERIAL" "" ${ARGN})
  if(ARG_RUN_SERIAL)
    set(ARG_SERIAL ".*")
  endif()
  set(emulator "$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>")
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(tests_file "${base}_suites.cmake")
  string(CONCAT content
    "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
    "  if(NOT EXISTS [==[${tests_file}]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${VENDRAL_TEST_SUITES_SCRIPT}]==])\n"
    "    include([==[${VENDRAL_TEST_SUITES_SCRIPT}]==])\n"
    "    vendral_write_suite_tests(\n"
    "      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
    "      EMULATOR [==[${emulator}]==]\n"
    "      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      PREFIX [==[${ARG_PREFIX}]==]\n"
    "      LABEL [==[${ARG_LABEL}]==]\n"
    "      TIMEOUT [==[${ARG_TIMEOUT}]==]\n"
    "      THREADED [==[${ARG_THREADED}]==]\n"
    "      APART [==[${ARG_APART}]==]\n"
    "      SERIAL [==[${ARG_SERIAL}]==]\n"
    "      OUTPUT [==[${tests_file}]==])\n"
    "  endif()\n"
    "  include([==[${tests_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_suites_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_suites_include.cmake")
  if(ARG_THREADED)
    if(NOT TARGET tests_threads)
      add_custom_target(tests_threads)
    endif()
    add_dependencies(tests_threads ${target})
  endif()
endfunction()

# Sets <out> to the cases ("Suite.Case") that the executable lists under <filter>.
function(_vendral_list_cases out filter)
  execute_process(
    COMMAND ${ARG_EMULATOR} "${ARG_EXECUTABLE}" --gtest_list_tests "--gtest_filter=${filter}"
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${ARG_EXECUTABLE} failed (${result}):\n${listing}${errors}")
  endif()
  # Parameter descriptions ("  # GetParam() = ...") may hold anything, list separators included.
  string(REGEX REPLACE " *#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(cases "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)$")
      if(NOT suite STREQUAL "")
        list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
      endif()
    elseif(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${cases}" PARENT_SCOPE)
endfunction()

# Appends to the variable <script_var> a test named <prefix><name> that runs the cases that
# <filter> selects, <cases>, in one process.
function(_vendral_add_suite_test script_var name filter cases)
  set(test "${ARG_PREFIX}${name}")
  set(labels "${ARG_LABEL}")
  if(threaded)
    list(APPEND labels threads)
  endif()
  set(serial FALSE)
  if(NOT "${ARG_SERIAL}" STREQUAL "")
    foreach(case IN LISTS cases)
      if(case MATCHES "${ARG_SERIAL}")
        set(serial TRUE)
      endif()
    endforeach()
  endif()
  string(APPEND ${script_var}
    "add_test([==[${test}]==] ${ARG_EMULATOR} [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]"
    " LABELS [==[${labels}]==] TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL ${serial})\n")
  set(${script_var} "${${script_var}}" PARENT_SCOPE)
endfunction()

function(vendral_write_suite_tests)
  cmake_parse_arguments(ARG "" "EXECUTABLE;EMULATOR;WORKING_DIRECTORY;PREFIX;LABEL;TIMEOUT;THREADED;APART;SERIAL;OUTPUT"
    "" ${ARGN})
  set(script "")
  # The cases of their own: first the threaded ones, then those kept apart.
  set(own "")
  foreach(kind IN ITEMS THREADED APART)
    if("${ARG_${kind}}" STREQUAL "")
      continue()
    endif()
    set(filter "${ARG_${kind}}")
    if(NOT own STREQUAL "")
      set(filter "${filter}-${own}")
    endif()
    _vendral_list_cases(own_cases "${filter}")
    set(threaded FALSE)
    if(kind STREQUAL "THREADED")
      set(threaded TRUE)
    endif()
    foreach(case IN LISTS own_cases)
      _vendral_add_suite_test(script "${case}" "${case}" "${case}")
    endforeach()
    if(own STREQUAL "")
      set(own "${ARG_${kind}}")
    else()
      set(own "${own}:${ARG_${kind}}")
    endif()
  endforeach()
  set(threaded FALSE)
  set(suite_filter_tail "")
  set(others_filter "*")
  if(NOT own STREQUAL "")
    set(suite_filter_tail "-${own}")
    set(others_filter "-${own}")
  endif()
  _vendral_list_cases(cases "${others_filter}")
  # One test per suite, in the order the executable lists them. (ctest reads this file without
  # the project's policies: no IN_LIST.)
  set(suites "")
  foreach(case IN LISTS cases)
    string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
    list(FIND suites "${suite}" known)
    if(known EQUAL -1)
      list(APPEND suites "${suite}")
      set("cases_of_${suite}" "")
    endif()
    list(APPEND "cases_of_${suite}" "${case}")
  endforeach()
  foreach(suite IN LISTS suites)
    _vendral_add_suite_test(script "${suite}" "${suite}.*${suite_filter_tail}" "${cases_of_${suite}}")
  endforeach()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()
