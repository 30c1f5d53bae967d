include_guard(GLOBAL)
# Runs a suite's tests (those that `filter` selects) once more on an offscreen screen of the given
# size, for placements that depend on the screen; QMX_TEST_SCREEN tells the tests which size to
# expect, so that a screen that did not take fails instead of testing the plain run again.
# The environment is set by a script of its own: gtest_discover_tests would split its list apart.
function(qmx_add_screen_run target filter width height)
  set(size ${width}x${height})
  set(config ${CMAKE_CURRENT_BINARY_DIR}/screen-${size}.json)
  file(WRITE ${config}
    "{\"screens\": [{\"name\": \"offscreen\", \"x\": 0, \"y\": 0, \"width\": ${width}, \"height\": ${height}}]}\n")
  gtest_discover_tests(${target} TEST_SUFFIX .${size} TEST_FILTER ${filter} TEST_LIST ${target}_SCREEN_${size}_TESTS
    DISCOVERY_TIMEOUT 60)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_screen_${size}_run.cmake)
  file(WRITE ${script} "foreach(test IN LISTS ${target}_SCREEN_${size}_TESTS)
  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT
    \"QT_QPA_PLATFORM=offscreen:configfile=${config};QMX_TEST_SCREEN=${size}\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
