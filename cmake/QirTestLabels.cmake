# Labels the tests of one test program with their files: runs after the
# program is linked and after gtest_discover_tests wrote CTEST_FILE.
#   cmake -D EXE=<program> -D CTEST_FILE=<its ..._tests.cmake> -D OUT=<labels> -P QirTestLabels.cmake
# The program lists its tests with their source files (XML); each test that
# CTEST_FILE adds gets the file below tests/ without the extension as label.
set(xml ${OUT}.xml)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                        ${EXE} --gtest_list_tests --gtest_output=xml:${xml}
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT EXISTS ${xml})
  message(FATAL_ERROR "${EXE} did not list its tests (${result})")
endif()

# "<suite>.<test>" -> label
file(STRINGS ${xml} lines)
foreach(line IN LISTS lines)
  if(line MATCHES "<testsuite name=\"([^\"]*)\"")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "<testcase name=\"([^\"]*)\".* file=\"([^\"]*)\"")
    set(name "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^(.*/)?tests/" "" label "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "\\.[^./]*$" "" label "${label}")
    set("file_of_${suite}.${name}" "${label}")
  endif()
endforeach()
file(REMOVE ${xml})

# add_test(<name> <program> --gtest_filter=<suite>.<test> ...)
set(script "")
file(STRINGS "${CTEST_FILE}" lines REGEX "^add_test\\(")
foreach(line IN LISTS lines)
  if(line MATCHES "^add_test\\((\\[=*\\[.*\\]=*\\]) .*--gtest_filter=([^] ]+)")
    set(name "${CMAKE_MATCH_1}")
    set(test "${CMAKE_MATCH_2}")
    if(NOT DEFINED "file_of_${test}")
      message(FATAL_ERROR "${EXE}: no source file listed for ${test}")
    endif()
    string(APPEND script "set_tests_properties(${name} PROPERTIES LABELS \"${file_of_${test}}\")\n")
  endif()
endforeach()
file(WRITE ${OUT} "${script}")
