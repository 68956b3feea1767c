# p2k_add_test(NAME name SOURCES ... LIBS ... [GUI])
# One GoogleTest executable per call; LIBS names GTest::gtest_main unless the
# test brings its own main (window tests start a wxApp first). Every test gets
# its own HOME and XDG folders under the build tree, so no test touches the
# user's real settings, data or lock files. GUI tests need a display: the test
# command runs the whole suite under xvfb-run, and each window test program
# starts a virtual display of its own inside it, so that tests running side
# by side cannot cover each other's windows. P2K_TEST_TIMEOUT is the seconds
# each test may take (the sanitized builds of the engine's tests allow more).
set(P2K_TEST_TIMEOUT 300 CACHE STRING "Seconds each test may run")
function(p2k_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  set(home ${CMAKE_BINARY_DIR}/test-home/${T_NAME})
  file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/run)
  if(T_GUI)
    add_test(NAME ${T_NAME} COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-own-display $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES LABELS gui)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_RUNTIME_DIR=${home}/run;P2K_SOURCE_DIR=${CMAKE_SOURCE_DIR};P2K_BINARY_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT ${P2K_TEST_TIMEOUT})
endfunction()
