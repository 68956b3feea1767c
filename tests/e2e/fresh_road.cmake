# Makes the road's folder afresh: the user's folders and a connected phone
# with the volume a and its skin and picture folders; the programs make
# their own folders on their first start.
#   cmake -DROAD=<folder> [-DBUILD=<build> -DPREFIX=<prefix> -DDRIVERS=<files>] -P fresh_road.cmake
# With a prefix, the build is installed there afresh and the drivers are
# copied into its bin folder.
file(REMOVE_RECURSE ${ROAD})
file(MAKE_DIRECTORY ${ROAD}/home/config ${ROAD}/home/data ${ROAD}/home/run
  ${ROAD}/phone/a/mobile/skins ${ROAD}/phone/a/mobile/picture)
file(TOUCH ${ROAD}/phone/connected)

if(DEFINED PREFIX)
  file(REMOVE_RECURSE ${PREFIX})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    OUTPUT_QUIET RESULT_VARIABLE installed)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed: ${installed}")
  endif()
  file(COPY ${DRIVERS} DESTINATION ${PREFIX}/bin)
endif()
