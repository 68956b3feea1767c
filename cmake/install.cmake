# cmake --install: the three programs, the engine and phone libraries, the
# file-transfer program, and the read-only data each program seeds its own
# folder from on first start (<prefix>/share/<program>).
install(TARGETS quillmarrow drovak p2kcommander RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS gossamine p2kapi2 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(DIRECTORY quillmarrow/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmarrow)
install(DIRECTORY drovak/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/drovak)

# Desktop entry, MIME package and icon of the editor.
install(FILES quillmarrow/data/pictures/window_icon.xpm
  DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps RENAME quillmarrow.xpm)
install(CODE "execute_process(COMMAND \"$<TARGET_FILE:quillmarrow_desktop_files>\"
  \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillmarrow\" quillmarrow
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\" COMMAND_ERROR_IS_FATAL ANY)")

# Desktop entry and icon of the manager, which opens no files.
install(FILES drovak/forms/drovak_icon.xpm DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps RENAME drovak.xpm)
install(CODE "execute_process(COMMAND \"$<TARGET_FILE:drovak_desktop_entry>\"
  \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/drovak\" drovak
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\" COMMAND_ERROR_IS_FATAL ANY)")
