# Run by `cmake --install`: writes the desktop entry with the program's path under the prefix
# that this install uses (which --prefix may choose only now). Expects VENDRAL_DESKTOP_TEMPLATE,
# VENDRAL_GOOGLE_REDIRECT_SCHEME, VENDRAL_INSTALL_BINDIR and VENDRAL_INSTALL_DATADIR.
set(program "${CMAKE_INSTALL_PREFIX}/${VENDRAL_INSTALL_BINDIR}/vendral")
# The Exec key takes the path quoted, so that any prefix works: inside the quotes ", `, $ and \
# take a backslash, then the entry's string escapes double every backslash, and a literal % is
# written twice.
string(REPLACE "\\" "\\\\" program "${program}")
string(REGEX REPLACE "([\"`$])" "\\\\\\1" program "${program}")
string(REPLACE "\\" "\\\\" program "\"${program}\"")
string(REPLACE "%" "%%" VENDRAL_DESKTOP_EXEC "${program}")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VENDRAL_INSTALL_DATADIR}/applications/vendral.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${VENDRAL_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
