include_guard(GLOBAL)
# Runs a suite's tests (those that `filter` selects) once more under a locale that writes a decimal
# comma (scripts/install-deps provides de_DE.UTF-8); tests/platform/LocaleRun.h checks that it took.
# The environment is set by a script of its own: gtest_discover_tests would split its list apart.
function(qmx_add_locale_run target filter)
  gtest_discover_tests(${target} TEST_SUFFIX .de_DE TEST_FILTER ${filter} TEST_LIST ${target}_LOCALE_TESTS
    DISCOVERY_TIMEOUT 60)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_locale_run.cmake)
  file(WRITE ${script} "foreach(test IN LISTS ${target}_LOCALE_TESTS)
  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT
    \"QT_QPA_PLATFORM=offscreen;LC_ALL=de_DE.UTF-8;LANGUAGE=de;QMX_TEST_LOCALE=de_DE.UTF-8\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
