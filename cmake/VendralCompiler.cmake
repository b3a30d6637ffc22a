# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # A cache of the project's own, sized for the three test builds. Paths are made relative to the
  # source tree and the build folder stays out of the key (debug information names files relative
  # to the tree); still, a unity batch includes its sources by their full path, so mostly the
  # rebuilds of one clone hit, not a fresh clone elsewhere. Depend mode takes the included files
  # from the compiler's dependency output instead of running the preprocessor once more on every
  # miss.
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(cache_home "$ENV{XDG_CACHE_HOME}")
  else()
    set(cache_home "$ENV{HOME}/.cache")
  endif()
  set(VENDRAL_CCACHE_DIR "${cache_home}/vendral/ccache" CACHE PATH "Where the compiler cache keeps the project's objects")
  set(VENDRAL_CCACHE_SIZE "20G" CACHE STRING "The most the compiler cache keeps")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND}" -E env
      "CCACHE_DIR=${VENDRAL_CCACHE_DIR}" "CCACHE_MAXSIZE=${VENDRAL_CCACHE_SIZE}"
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 "${CCACHE_PROGRAM}")
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
endif()

# mold links the large test programs many times faster than the default linker.
find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

# Our own code builds without warnings; third-party headers come in as system headers. The
# presets that CI uses make a warning fail the build.
set(VENDRAL_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
# A unity build includes sources into one another, so a class of a source file with a member of
# the file's anonymous namespace looks to GCC like a header's class doing so.
if(CMAKE_UNITY_BUILD)
  list(APPEND VENDRAL_WARNINGS -Wno-subobject-linkage)
endif()
if(VENDRAL_WARNINGS_AS_ERRORS)
  list(APPEND VENDRAL_WARNINGS -Werror)
endif()

# The sanitizer flags apply to every target (and are what a program built against the installed
# libraries needs too).
set(VENDRAL_SANITIZER_FLAGS "")
if(VENDRAL_SANITIZE AND VENDRAL_TSAN)
  message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: choose one")
elseif(VENDRAL_SANITIZE)
  set(VENDRAL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
elseif(VENDRAL_TSAN)
  set(VENDRAL_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
add_compile_options(${VENDRAL_SANITIZER_FLAGS})
add_link_options(${VENDRAL_SANITIZER_FLAGS})

# Qt keyword macros (signals, slots, emit) clash with other libraries; use Q_SIGNALS and friends.
add_compile_definitions(QT_NO_KEYWORDS)
