# quarlin_add_test(NAME name SOURCES a.cpp ... LIBS lib ...)
# One QtTest executable per behaviour group, run headless, each with its own HOME and XDG folders
# (tests/support/TestMain.h makes them fresh per run, so no test touches the user's files). The time limit
# only stops a test executable that hangs; it is longer than any wait inside a test (support/Patience.h).
# QtTest's own watchdog is set just below it: Qt 6.4's often misses the end of a test function followed
# at once by the next and then counts from an earlier one, so at its default of five minutes it could abort
# a long executable that passes, and a wait of five minutes could never say what it waited for.
function(quarlin_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUARLIN_APP_DIR}/bin/tests)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets Qt6::Core)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;QTEST_FUNCTION_TIMEOUT=1500000"
    TIMEOUT 1800)
endfunction()

# quarlin_test_uses_macapi(target): the test loads the stand-in system library, a library without any of
# its functions and one whose answers the test chooses; they are built first and their paths compiled in.
function(quarlin_test_uses_macapi t)
  add_dependencies(${t} quarlin_macapi macapi_test_empty macapi_test_scripted)
  target_compile_definitions(${t} PRIVATE
    QUARLIN_MACAPI_LIBRARY="$<TARGET_FILE:quarlin_macapi>"
    QUARLIN_EMPTY_LIBRARY="$<TARGET_FILE:macapi_test_empty>"
    QUARLIN_SCRIPTED_LIBRARY="$<TARGET_FILE:macapi_test_scripted>")
endfunction()

# quarlin_test_without_read_ahead(target): the test runs a second time as <target>_without_read_ahead,
# with reading ahead below the walk turned off; both runs must give the same results.
function(quarlin_test_without_read_ahead t)
  add_test(NAME ${t}_without_read_ahead COMMAND ${t})
  set_tests_properties(${t}_without_read_ahead PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;QTEST_FUNCTION_TIMEOUT=1500000;QUARLIN_READ_AHEAD=0"
    TIMEOUT 1800)
endfunction()
