# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers need these sloppiness settings to be cached at all.
  set(launcher "${CMAKE_COMMAND}" -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# Our own code builds without warnings; third-party headers come in as system headers. The
# presets that CI uses make a warning fail the build.
set(VENDRAL_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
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
