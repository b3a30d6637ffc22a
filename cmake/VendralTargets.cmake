# Helpers that give every folder of the project the same shape of target.
#
#   vendral_add_library(<target> [DEPENDS <libs>] [PRIVATE_DEPENDS <libs>] [SUBDIRS <dirs>])
#       One static library from the .cpp and .h files of the calling folder (and of SUBDIRS);
#       a main.cpp is left out, for the folder's executable.
#       Headers are included from the project root: #include "async/CancellationToken.h".
#
#   vendral_add_test(<name> [DEPENDS <libs>] [X11] [THREADED <gtest filter>] [APART <gtest filter>]
#                    [SERIAL <regex>])
#       One GoogleTest executable from the .cpp files of the calling folder; CTest runs each of
#       its suites in a process of its own, as the test <name>.<Suite>, labelled <name>
#       (VendralTestSuites.cmake). X11 tests run on the xcb platform (under Xvfb), the others
#       offscreen. The cases that THREADED names ("Suite.Case:Suite.*") exercise other threads:
#       each runs alone in its process, labelled "threads" as well, and the target tests_threads
#       builds their executables, for the ThreadSanitizer run. The cases that APART names leave
#       work running past their end that would reach into the next case: each runs alone in its
#       process too. A suite with a case whose name matches SERIAL changes what every client of
#       the shared X server sees (the active window, say): it runs alone.
#
#   vendral_add_bench(<name> SOURCES <files> [DEPENDS <libs>])
#       One Google Benchmark program.

include(${CMAKE_CURRENT_LIST_DIR}/VendralTestSuites.cmake)

function(vendral_sources out)
  set(globs "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(dir IN LISTS ARGN)
    list(APPEND globs "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
  endforeach()
  file(GLOB files CONFIGURE_DEPENDS ${globs})
  list(FILTER files EXCLUDE REGEX "/main\\.cpp$")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Whether a source file includes an X11 or xcb header, itself or through a header of ours.
function(vendral_includes_x11 source out)
  set(pattern "^#include [<\"](X11|xcb)/")
  file(STRINGS "${source}" direct REGEX "${pattern}")
  if(NOT direct)
    file(STRINGS "${source}" own_headers REGEX "^#include \"[^\"]+\\.h\"")
    foreach(line IN LISTS own_headers)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      if(EXISTS "${PROJECT_SOURCE_DIR}/${header}")
        file(STRINGS "${PROJECT_SOURCE_DIR}/${header}" direct REGEX "${pattern}")
        if(direct)
          break()
        endif()
      endif()
    endforeach()
  endif()
  if(direct)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# In a unity build, a source that includes X11 headers is compiled on its own: Xlib's macros
# (None, Bool, Status, ...) would break every file after it in its batch.
function(vendral_keep_x11_sources_apart target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      get_filename_component(path "${source}" ABSOLUTE)
      vendral_includes_x11("${path}" x11)
      if(x11)
        set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

function(vendral_configure_target target)
  target_compile_options(${target} PRIVATE ${VENDRAL_WARNINGS})
  if(CMAKE_UNITY_BUILD)
    vendral_keep_x11_sources_apart(${target})
  endif()
endfunction()

# AUTOMOC with Ninja does not notice a Q_OBJECT header that a glob adds to a target built before
# (its depfile only knows the headers it saw). When the list of sources changes, the configure step
# removes the target's automoc time stamp, so the next build scans again.
function(vendral_rescan_moc_on_new_files target sources)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(WRITE "${list_file}" "${sources}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# Runs the moc of every target of the project through moc-own-includes.sh, which leaves the other
# libraries' include folders out. (A source that includes its header's moc output at its end,
# #include "moc_<header>.cpp", compiles it in the target's unity batch, where the headers are
# parsed already, instead of in one more translation unit.) Called once all targets exist.
function(vendral_moc_own_includes)
  get_target_property(VENDRAL_MOC Qt6::moc IMPORTED_LOCATION)
  set(wrapper "${PROJECT_BINARY_DIR}/moc-own-includes.sh")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/moc-own-includes.sh.in" "${wrapper}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
  _vendral_use_moc_in("${PROJECT_SOURCE_DIR}" "${wrapper}")
endfunction()

function(_vendral_use_moc_in dir moc)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${moc}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _vendral_use_moc_in("${subdir}" "${moc}")
  endforeach()
endfunction()

function(vendral_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS;SUBDIRS" ${ARGN})
  vendral_sources(sources ${ARG_SUBDIRS})
  if(NOT sources)
    # A folder whose code has not come yet: only its dependencies.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  vendral_rescan_moc_on_new_files(${target} "${sources}")
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  vendral_configure_target(${target})
endfunction()

function(vendral_add_test name)
  cmake_parse_arguments(ARG "X11" "THREADED;APART;SERIAL" "DEPENDS" ${ARGN})
  vendral_sources(sources)
  set(target tests_${name})
  add_executable(${target} ${sources})
  vendral_rescan_moc_on_new_files(${target} "${sources}")
  target_link_libraries(${target} PRIVATE vendral_test_support ${ARG_DEPENDS})
  if(ARG_X11)
    target_compile_definitions(${target} PRIVATE VENDRAL_TEST_QPA_PLATFORM="xcb")
    # Discovered and run through the wrapper, so that Qt's xcb start survives AddressSanitizer.
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/support/without-strict-string-checks.sh")
  endif()
  vendral_configure_target(${target})
  vendral_discover_suites(${target} PREFIX "${name}." LABEL "${name}" TIMEOUT 600
    THREADED "${ARG_THREADED}" APART "${ARG_APART}" SERIAL "${ARG_SERIAL}")
endfunction()

function(vendral_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${ARG_DEPENDS})
  vendral_configure_target(bench_${name})
endfunction()
